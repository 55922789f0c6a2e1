// Stands in for a window: holds the fields' texts and carries out the
// check's actions as both real windows do, the reference field's change
// event included.
#pragma once

#include "check.h"

#include <optional>
#include <string>
#include <vector>

struct FakeWindow {
    TCheck check;
    std::u16string file, result, reference;
    std::optional<std::u16string> reading; // the read under way
    std::vector<TMessage> messages;

    void Apply(const TActions& actions)
    {
        if (actions.StopRead)
            reading.reset();
        if (actions.Read)
            reading = *actions.Read;
        if (actions.Result)
            result = *actions.Result;
        if (actions.Reference && *actions.Reference != reference) {
            reference = *actions.Reference;
            Apply(check.ReferenceChanged(reference));
        }
        if (actions.Message)
            messages.push_back(*actions.Message);
    }

    void Paste(const std::u16string& text)
    {
        reference = text;
        Apply(check.ReferenceChanged(text));
    }
    void Choose(const std::u16string& path)
    {
        file = path;
        Apply(check.FileChosen(path));
    }
    void Type(const std::u16string& path)
    {
        file = path;
        Apply(check.FileFieldEdited(path));
    }
    void Verify() { Apply(check.VerifyPressed(file)); }
    void Escape() { Apply(check.Cancel()); }

    // The read under way ends with `read`.
    void Finish(const TFileFingerprint& read, bool unfinished = false)
    {
        reading.reset();
        Apply(check.ReadFinished(read, unfinished));
    }

    // The one message shown since the last call, or none.
    std::optional<TMessage> TakeMessage()
    {
        std::optional<TMessage> only;
        if (messages.size() == 1)
            only = messages[0];
        else if (!messages.empty())
            only = TMessage{TAnswer::Unreadable, u"several messages", true};
        messages.clear();
        return only;
    }
};

// A read that gave `hex` (32 lowercase digits).
inline TFileFingerprint ReadGiving(const std::string& hex, std::uint64_t length = 1)
{
    TFileFingerprint read;
    for (std::size_t i = 0; i < 16; ++i)
        read.Fingerprint[i] = std::uint8_t(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    read.Length = length;
    return read;
}
