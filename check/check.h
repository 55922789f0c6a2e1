// The check's rules, whatever window shows them: which file is being read,
// what the reference field holds, and the one answer a check gives. The
// window forwards its events here and carries out the actions it is given;
// it decides nothing itself.
#pragma once

#include "fingerprint.h"
#include "reference.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TAnswer {
    Match,         // "Vous pouvez installer le logiciel"
    Modified,      // 32 digits that differ from the file's
    NotMd5,        // a SHA-1, SHA-256 or SHA-512 fingerprint
    WrongLength,   // hexadecimal, but not 32 digits
    NotHex,        // characters that are no hexadecimal digits
    NoLineForFile, // several fingerprints, none given for the chosen file
    OtherFile,     // a line given for another file, whose fingerprint differs
    Unreadable,    // the file could not be read
    NeedFile,      // nothing to fingerprint yet
    NeedReference, // nothing to compare with yet
    Refused,       // a drop of several files, or of a remote address
};

struct TMessage {
    TAnswer Answer;
    std::u16string Text;
    bool Warning; // shown with the warning icon
};

// What the window does after an event, in this order: stop or start a read,
// set the result field, set the reference field, show the message.
struct TActions {
    bool StopRead = false;
    std::optional<std::u16string> Read; // start reading this path (after stopping any read)
    std::optional<std::u16string> Result;
    std::optional<std::u16string> Reference;
    std::optional<TMessage> Message;
};

// The verdict on a reference for a file whose fingerprint is `result` (32
// lowercase digits). A match is only ever 32 hexadecimal digits equal to
// the result, letter case aside; everything else is "modified" or a reason.
TMessage Verdict(std::u16string_view reference, std::u16string_view referenceName,
                 const std::vector<TEntry>& unpickedList, std::u16string_view result,
                 std::u16string_view chosenName, bool unfinishedDownload);

TMessage UnreadableMessage(TFileFailure failure);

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
    // The read started last has ended. `unfinishedDownload`: the file is
    // empty or a partial download of it lies beside it.
    TActions ReadFinished(const TFileFingerprint& read, bool unfinishedDownload);
    // Escape: stops the read under way, with no verdict.
    TActions Cancel();

    bool Reading() const { return Phase == TPhase::Reading; }

private:
    enum class TPhase { Idle, Reading, Read };

    TActions StartRead(std::u16string_view path, bool verdictWanted);
    TMessage VerdictNow() const;

    TPhase Phase = TPhase::Idle;
    std::u16string Path;          // the file read, or being read
    std::u16string Fingerprint;   // its text, once read
    bool Unfinished = false;      // its download may not be finished
    bool VerdictWanted = false;   // "Verifier" was pressed during the read

    std::u16string Reference;     // the reference field's text
    std::u16string PickedHash;    // the fingerprint taken from a checksum line
    std::u16string ReferenceName; // the file that line named
    std::vector<TEntry> List;     // the field holds a list with no line picked yet
};
