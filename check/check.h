// The check's rules, whatever window shows them: which file is being read,
// what the reference field holds, and the one answer a check gives. The
// driver forwards the window's events here and carries out the actions it
// is given; nothing here knows a window.
#pragma once

#include "file_fingerprint.h"
#include "reference.h"
#include "signature.h"

#include <array>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TAnswer {
    Match,         // "Vous pouvez installer le logiciel"
    Modified,      // a fingerprint for this file that differs from the file's
    OtherKind,     // a kind of fingerprint that Orvenne does not compute (MD4, XXH128, ...)
    WrongLength,   // hexadecimal, but of no length a fingerprint has (or not its kind's)
    NotHex,        // characters that are no hexadecimal digits
    NoLineForFile, // several fingerprints, none given for the chosen file
    Disagree,      // lines for the chosen file that give different fingerprints
    OtherFile,     // a line given for another file, whose fingerprint differs
    TooLong,       // more text than any list of fingerprints
    Unreadable,    // the file could not be read
    NeedFile,      // nothing to fingerprint yet
    NeedReference, // nothing to compare with yet
    Refused,       // a drop of several files, of a remote address, of no list
    StaleClipboard, // a bare fingerprint taken from the clipboard, not this file's
    PreviousFile,   // a bare fingerprint that matched the file chosen before, not this one
    BadSignature,   // the list was changed after it was signed
    RevokedKey,     // the list is signed by a key its owner revoked
    // The download's own signature, given alone, proves nothing here: an
    // unknown key, an expired or weak signature, one Orvenne cannot check.
    UnprovenSignature,
};

// For test failures and traces: the answer's name.
std::ostream& operator<<(std::ostream& out, TAnswer answer);

struct TMessage {
    TAnswer Answer;
    std::u16string Text;
    bool Warning; // shown with the warning icon
    // The verdict in a few words, kept in sight once the box is closed
    // ("conforme, signée par Debian"); empty for a reason.
    std::u16string Summary = {};
    // Nothing was compared (a release's tally, a download's own signature
    // alone): the summary takes the result field's place, where no
    // fingerprint would say what was decided.
    bool SummaryIsResult = false;
};

// What the driver does after an event, in this order: stop or start a read,
// set the result field, set the reference field, show the message.
struct TActions {
    bool StopRead = false;
    std::optional<std::u16string> Read; // start reading this path (after stopping any read)
    std::optional<TFileStamp> Unless;   // with Read: not if the file still has this stamp
    TDigestKinds Kinds = Bit(TDigestKind::Md5); // with Read: what to compute
    bool LookBeside = false; // with Read: look for the file's fingerprint beside it, too
    std::string CheckSigned; // with Read: a clear-signed text pasted, whose signature gpgv checks then
    std::optional<std::u16string> File; // the file field, written as the path it names
    // The kind of fingerprint the window now speaks of, when it changed: its
    // captions and hints name it, and the result field shows it.
    std::optional<TDigestKind> Kind;
    std::optional<std::u16string> Result;
    std::optional<std::u16string> Reference;
    // With Reference: it counts as pasted by the person, once written.
    bool Pasted = false;
    std::optional<TMessage> Message;
};

// A fingerprint for a file found in the checksum files beside it.
struct TFound {
    TPick::TStatus Status = TPick::Picked; // Disagree: files that give it differently
    TEntry Line;                           // with Picked: the fingerprint, its kind
    std::u16string Source;                 // the checksum file's name
    TSignature Signature;                  // the checksum file's
    // The other checksum files beside it that name the file, each by its
    // strongest line: a list signed by a key that counts decides over
    // them, and where none is, one that disagrees is heard. Their kinds are
    // computed in the same read.
    struct TOther {
        TEntry Line;
        std::u16string Source;
        bool Signed = false; // by a key that counts
    };
    std::vector<TOther> Others;
};

// A file the list names that lies in its folder.
struct TReleaseFile {
    std::string Path;       // as the file system takes it
    std::u16string Name;    // as the list names it
    TEntry Line;            // the line of the strongest kind the list gives it
    TDigestKinds Kinds = 0; // what its read computes: the line's kind (or kinds, for digits alone)
    bool Disagree = false;  // lines of that kind give it different fingerprints
};

struct TRelease {
    std::u16string List; // the list's file name
    TSignature Signature;
    std::vector<TReleaseFile> Files;     // present, in the list's order
    std::size_t Absent = 0;              // named, but not there
    std::vector<std::u16string> Refused; // names that lead out of the list's folder, never read
};

// What one file's read gave.
struct TReleaseRead {
    TFileFailure Failure = TFileFailure::None;
    bool Match = false;
};

// A list of fingerprints handed over whole, as read.
struct THandedList {
    std::string Path;                 // as handed over
    bool List = false;                // text small enough to be a list; else the file is a download
    std::u16string Text;              // with List
    TDigestKind Kind = TDigestKind::Untold; // what its name tells
    std::optional<TMessage> Refusal;  // why it could not be read
    // A signature handed over stands for what it signs, beside it: that
    // file's path, handed over in its place.
    std::string Signs;
    std::vector<std::string> Present; // the files it names that lie in its folder, by path
    TRelease Release;                 // with List: what it names in its folder
    TSignature Signature;             // with List: the list's; its Text is then what was signed
};

// How a read ended, as the reader hands it over.
struct TReadOutcome {
    TFileFingerprint Fingerprint;
    bool UnfinishedDownload = false; // empty, partial, or a partial one beside it
    bool Unchanged = false;          // the file still had the stamp given: not read again
    std::optional<TFound> Found;     // what was found beside the file, when looked for
    std::optional<THandedList> List; // for a list handed over: no file was read
    std::optional<TSignature> FileSignature; // the file's own, where one lies beside it ("x.iso.sig")
    // The clear-signed text the read was asked to check, as gpgv found it,
    // and what gpgv says was signed.
    std::string CheckedText;
    std::optional<TSignature> TextSignature;
    std::string SignedText;
};

// The most text the reference takes: a list of fingerprints longer than
// this is none that people publish.
inline constexpr std::size_t LargestReference = 1 << 20;

// What the reference gave for the chosen file.
struct TReference {
    std::u16string Text;  // the fingerprint as compared
    TEntry Line;          // the line it came from (name and kind), if any
    TPick::TStatus Status = TPick::Picked;
    bool TooLong = false;
    // Its digits came as whole fingerprints side by side: joined, they
    // may match; apart, they are no evidence that the file was modified.
    bool Several = false;
};

// The file's fingerprints as text, by kind; empty where not computed.
using TTexts = TByKind<std::u16string>;

// What a read computes while nothing tells which kind the author gives:
// MD5, which the window names first, and SHA-256, which most download
// pages publish; each on a thread of its own, a later paste of either is
// answered at once.
inline constexpr TDigestKinds UnknownReferenceKinds = Bit(TDigestKind::Md5) | Bit(TDigestKind::Sha256);

// What a reference needs computed to be judged: its kind's algorithm; a
// bare 128 digits is SHA-512 or BLAKE2b. None for a reference that gives a
// reason instead.
TDigestKinds Needed(const TReference& reference);

// The verdict on a reference for a file whose fingerprints are `texts`,
// those that the reference needs among them. A match is only ever every
// digit of a fingerprint of the reference's kind equal to the file's,
// letter case aside; everything else is "modified" or a reason.
TMessage Verdict(const TReference& reference, const TTexts& texts, std::u16string_view chosenName,
                 bool unfinishedDownload);

// The kind a window names while this reference stands: MD5 for none, or
// for one that gives a reason; for a bare 128 digits, BLAKE2b where that
// is what matched.
TDigestKind ShownKind(const TReference& reference, const TTexts& texts);

TMessage UnreadableMessage(TFileFailure failure);
// Why a file could not be read, in a sentence.
std::u16string UnreadableReason(TFileFailure failure);

// A release's tally: every file present matches its line, which ones do
// not, which could not be read, how many are absent or refused, and what
// the list's signature says; the summary kept in sight.
TMessage ReleaseTally(const TRelease& release, const std::vector<TReleaseRead>& reads);
// A list too long for the reference field, none of whose files is here.
TMessage ReleaseNoneHere(const TRelease& release);

// The error box's text for a failure nobody expected to stop an event,
// when the library that failed says nothing.
inline constexpr char16_t UnexpectedError[] = u"Erreur inattendue.";

class TCheck {
public:
    // A file chosen in the dialog, dropped, or given at start.
    TActions FileChosen(std::u16string_view path);
    // The user typed into the file field.
    TActions FileFieldEdited(std::u16string_view text);
    // "Verifier", with the file field as it stands.
    TActions VerifyPressed(std::u16string_view fileField);
    // Every change of the reference field, the program's own included.
    TActions ReferenceChanged(std::u16string_view text);
    // The change just made was a paste: a reference pasted whole for the
    // file read gets its verdict at once. Typing waits for "Verifier".
    // `byThePerson` false: the clipboard's own list, put in as if pasted.
    TActions ReferencePasted(bool byThePerson = true);
    // A list file is about to fill the reference field: the kind its name
    // tells holds for its lines that tell none.
    // `list`: its file's name; `signature`: what its signature says.
    void ListNamed(std::u16string_view text, TDigestKind kind, std::u16string_view list = {},
                   const TSignature& signature = {});
    // The clipboard's text, when the window opens or comes to the front:
    // a fingerprint, or a line or list naming the chosen file, new since
    // the last time, fills an empty reference field.
    TActions ClipboardOffered(std::u16string_view text);
    // A list handed over stands for the file chosen: it names it.
    bool ListNamesChosenFile() const;
    // The read started last has ended.
    TActions ReadFinished(const TReadOutcome& read);
    // Escape: stops the read under way, with no verdict.
    TActions Cancel();

    bool Reading() const { return Phase == TPhase::Reading; }
    // The file chosen last, as its field gave it; empty when none.
    const std::u16string& Chosen() const { return Path; }

private:
    enum class TPhase { Idle, Reading, Read };

    TActions StartRead(std::u16string_view path, bool verdictWanted);
    // The fingerprint the clipboard put in the field becomes the person's,
    // once they paste it there themselves or ask for the verdict on it.
    void AdoptClipboard();
    // "Verifier" for a path already as the file system names it.
    TActions Verify(std::u16string_view fileField);
    // The file read looked at again: read again only if it changed since,
    // then the verdict.
    void Recheck(TActions& actions);
    // The list's line for the file now chosen, shown in the field.
    void PickLine(TActions& actions);
    TMessage VerdictNow() const;
    // The download's own signature gives a verdict with nothing to compare.
    bool SignatureDecides() const;
    // The verdict on the reference alone, and where it came from.
    TMessage ReferenceVerdict() const;
    // A match against a fingerprint copied from a page, typed, pasted or
    // taken from the clipboard: what it proves, and what it does not.
    TMessage Copied(TMessage message) const;
    // The verdict now, remembering the file a bare fingerprint matched.
    TMessage Judge();
    // The field holds a bare fingerprint known to be another file's: it
    // matched the file chosen before `path`.
    // Not when `path` bears the same name: another copy of the same download.
    bool CarriedTo(std::u16string_view path) const
    {
        return !MatchedFile.empty() && MatchedFile != path &&
               NameMatch(BaseName(MatchedFile), BaseName(path)) == TNameMatch::No;
    }
    // The kind the window names: the reference's, else one the read computed.
    TDigestKind KindToShow() const;
    // The kind the window names, and the result field with it.
    void Present(TActions& actions);
    // What a read now computes: what the reference needs; with none known
    // yet, UnknownReferenceKinds.
    TDigestKinds ToCompute() const;
    // A fingerprint Orvenne took itself fills the field.
    void Take(TActions& actions, const TReference& reference, std::u16string_view field);

    TPhase Phase = TPhase::Idle;
    std::u16string Path;          // the file read, or being read
    TTexts Texts;                 // its fingerprints, once read
    TDigestKinds Computed = 0;     // which of them
    TDigestKinds Computing = 0;    // what the read under way computes
    TDigestKind Speaking = TDigestKind::Md5; // the kind the window names
    TFileStamp Stamp;             // the file as it stood when read
    bool Unfinished = false;      // its download may not be finished
    std::optional<TSignature> FileSignature; // its own signature, where one lies beside it
    bool VerdictWanted = false;   // "Verifier" was pressed during the read
    bool Rechecking = false;      // the read only looks whether the file changed

    // The reference field's text as the person gave it, and what it gives.
    std::u16string Given;
    std::vector<TEntry> List;     // its lines, when it is a checksum line or list
    TReference Reference;
    // What Orvenne wrote into the field in place of the list: the line picked.
    std::optional<std::u16string> Written;
    // A list file's text and the kind its name tells, its name and its
    // signature.
    std::u16string NamedText;
    TDigestKind NamedKind = TDigestKind::Untold;
    std::u16string NamedList;
    TSignature NamedSignature;
    // The reference field holds that list file's text: its signature counts.
    bool FromNamedList = false;
    // A clear-signed text the person gave: its signature once gpgv has
    // checked it, along with a read. Only what gpgv says was signed counts.
    std::optional<TSignature> PastedSignature;
    // The clear-signed text the person gave, as gpgv is to check it; empty
    // for any other reference, or once checked.
    std::string SignatureToCheck() const;
    // gpgv's word on the text given: its lines are then those it signed.
    void PastedChecked(const TSignature& signature, const std::string& signedText, TActions& actions);

    // A reference Orvenne took itself, not the person: it may give way to
    // another, and its verdict says where it came from.
    struct TTaken {
        enum TOrigin { Beside, Clipboard } Origin;
        std::u16string Source; // Beside: the checksum file's name
        std::u16string For;    // Beside: the file it was found for
        bool Named = false;    // Clipboard: a line naming the file, not a bare fingerprint
        std::u16string Field;  // what it wrote into the field
        TSignature Signature;  // Beside: the checksum file's
        std::vector<TFound::TOther> Others; // Beside: the other lists that name the file
    };
    std::optional<TTaken> Taken;
    // What the other lists beside the file say against the verdict on the
    // one taken: a disagreement where none decides; where a signed one
    // does, the message as it is and, in `overruled`, what they said.
    TMessage HearOthers(TMessage message, std::u16string& overruled) const;
    // The file that the bare fingerprint the person gave matched last;
    // empty while it matched none.
    std::u16string MatchedFile;
    // A clear-signed list the clipboard is putting in the field, and
    // whether the field holds one: checked as if pasted, a fingerprint
    // that differs is still the clipboard's, until the person makes it
    // theirs.
    std::u16string ClipboardSigned;
    bool SignedFromClipboard = false;
    // The field's clear-signed text came from the clipboard, not a paste,
    // whoever has made it theirs since: said to be the clipboard's.
    bool SignedTextCopied = false;
    // The clipboard's text when last offered: a text is taken once at
    // most, when first seen, so that what the person pasted or took out
    // of the field never comes back on its own.
    std::u16string Offered;
};
