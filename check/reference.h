// What people paste as the author's fingerprint: a bare fingerprint, perhaps
// in groups of digits, with stray blanks and invisible characters; a
// checksum line as md5sum or BSD tools write it; a label and a fingerprint
// copied from a download page; a whole checksum list.
//
// Texts are UTF-16, as both windows hold them.
#pragma once

#include "kind.h"
#include "text.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One fingerprint that a pasted text gives, with the file name it was given
// for (empty when the line named none) and the kind its tag or label said.
struct TEntry {
    std::u16string Hash;
    std::u16string Name;
    TDigestKind Kind = TDigestKind::Untold;
    std::u16string Tag; // the tag as written, for an Other kind
    // md5sum's kind of line: the blanks between the fingerprint and the
    // name, which tell a size column right-aligned before the names.
    std::size_t Blanks = 0;
    // The name as sha256sum -c reads the line, where it reads it: every
    // blank and character kept, its escapes undone; empty otherwise. A
    // list's file is that one first: Name is read as people paste names.
    std::u16string ExactName = {};

    // The same fingerprint for the same name, however it was laid out.
    bool operator==(const TEntry& other) const
    {
        return Hash == other.Hash && Name == other.Name && Kind == other.Kind && Tag == other.Tag;
    }
};

// The kind a fingerprint is of: its tag's, or else its length's.
TDigestKind KindOf(const TEntry& entry);

bool IsHexDigit(char16_t c);
bool AllHexDigits(std::u16string_view text);

// Every white space and invisible character removed; letter case kept.
std::u16string RemoveBlanks(std::u16string_view text);

// Two runs of digits or more on one line, each as long as a whole
// fingerprint ("<md5>  <md5>"): one fingerprint cut in halves, or several
// given side by side, which no reading can tell apart.
bool SeveralFingerprints(std::u16string_view text);

// The checksum lines in `text`, in order. Empty when the text is not a
// checksum line or list: a plain fingerprint (grouped or not), or anything
// that is none of these.
std::vector<TEntry> ReadEntries(std::u16string_view text);

// Which line of a list stands for the file called `chosenName` (empty:
// none chosen yet). When lines name that file, only they count. Never a
// guess: no line, or lines that disagree, pick nothing.
struct TPick {
    enum TStatus {
        Picked,   // `Entry` stands for the file
        NoLine,   // several fingerprints, none for this file (or no file yet)
        Disagree, // lines for this file give different fingerprints
    } Status;
    TEntry Entry;
};
TPick PickEntry(const std::vector<TEntry>& entries, std::u16string_view chosenName);

// A name in a list names the file called `chosenName`: the same name,
// letter case aside and white space folded; or the name a browser gave a
// second copy of it ("x (1).iso", "x(1).iso", "x-1.iso" for "x.iso").
enum class TNameMatch { No, Exact, Folded, Copy };
TNameMatch NameMatch(std::u16string_view listed, std::u16string_view chosenName);

// The name a browser numbered into its second copy: "x.iso" for
// "x (1).iso" or "x(1).iso"; none for any other name.
std::optional<std::u16string> OriginalOfNumbered(std::u16string_view name);

// The last component of a path.
std::u16string_view BaseName(std::u16string_view path);

// A whole fingerprint for eyes that compare it: groups of four digits,
// eight groups a line; empty for any other text.
std::u16string FingerprintInGroups(std::u16string_view text);
