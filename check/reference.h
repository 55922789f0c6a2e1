// What people paste as the author's fingerprint: a bare fingerprint, perhaps
// in groups of digits, with stray blanks and invisible characters; a
// checksum line as md5sum or BSD tools write it; a label and a fingerprint
// copied from a download page; a whole checksum list.
//
// Texts are UTF-16, as both windows hold them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One fingerprint that a pasted text gives, with the file name it was given
// for (empty when the line named none).
struct TEntry {
    std::u16string Hash;
    std::u16string Name;

    bool operator==(const TEntry&) const = default;
};

// Every white space and invisible character removed; letter case kept.
std::u16string RemoveBlanks(std::u16string_view text);

// The checksum lines in `text`, in order. Empty when the text is not a
// checksum line or list: a plain fingerprint (grouped or not), or anything
// that is none of these.
std::vector<TEntry> ReadEntries(std::u16string_view text);

// The entry that stands for the file called `chosenName`: the only MD5
// fingerprint given, or else the one line that names that file. None when
// no line does, or lines that name it disagree: never a guess.
std::optional<TEntry> PickEntry(const std::vector<TEntry>& entries, std::u16string_view chosenName);

// The last component of a path.
std::u16string_view BaseName(std::u16string_view path);

// Whole texts equal, ASCII letter case aside.
bool SameIgnoringCase(std::u16string_view a, std::u16string_view b);
