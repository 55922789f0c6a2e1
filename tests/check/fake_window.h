// Stands in for a window: holds the fields' texts and does what the driver
// asks, as both real windows do, the reference field's change event
// included. The driver, the reader and the reads are the ones that ship;
// the files are real, in a folder of the test's own.
#pragma once

#include "driver.h"
#include "test_files.h"
#include "text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

// md5("a") and md5("b"): files that hold "a" and "b".
inline const std::string A = "0cc175b9c0f1b6a831c399e269772661";
inline const std::string B = "92eb5ffee6ae2fec3ad71c777531578f";

// The fingerprints of "a", the chosen file's bytes, and of "b".
inline const std::u16string Md5A = u"0cc175b9c0f1b6a831c399e269772661";
inline const std::u16string Md5B = u"92eb5ffee6ae2fec3ad71c777531578f";
inline const std::u16string Sha1A = u"86f7e437faa5a7fce15d1ddcb9eaeaea377667b8";
inline const std::u16string Sha256A = u"ca978112ca1bbdcafac231b39a23dc4da786eff8147c4e72b9807785afee48bb";
inline const std::u16string Sha256B = u"3e23e8160039594a33894f6564e1b1348bbd7a0088d42c4acb73eeaed59c009d";
inline const std::u16string Sha512A = u"1f40fc92da241694750979ee6cf582f2d5d7d28e18335de05abc54d0560e0f53"
                               u"02860c652bf08d560252aa5e74210546f369fbbbce8c12cfc7957b2652fe9a75";
inline const std::u16string Sha512B = u"5267768822ee624d48fce15ec5ca79cbd602cb7f4c2157a516556991f22ef8c7"
                               u"b5ef7b18d1ff41c59370efb0858651d44a936c11b7b144c48fe04df3c6a3e8da";
inline const std::u16string Blake2bA = u"333fcb4ee1aa7c115355ec66ceac917c8bfd815bf7587d325aec1864edd24e34"
                                u"d5abe2c6b1b5ee3face62fed78dbef802f2a85cb91d455a8f5249d330853cb3c";

class FakeWindow : public TWindow {
public:
    std::u16string file, result, reference;
    std::vector<TMessage> messages;
    std::optional<std::string> dialogFolder; // where the open dialog was opened
    bool busy = false;
    bool stopShown = false; // "Verifier" shows as the stop button
    // The progress told on the last tick while the stop button shows.
    static constexpr unsigned Unknown = 1000;
    std::optional<unsigned> progress;
    bool ticking = false;
    std::u16string verdict; // kept in sight: the title's words
    std::u16string verdictSaid; // and whole, in the result field's tool tip
    TDigestKind kind = TDigestKind::Md5; // what the captions name

    // Typed, or set all at once: the field changes, no verdict comes.
    void Paste(const std::u16string& text)
    {
        reference = text;
        driver.ReferenceChanged(text);
    }
    // Pasted with Ctrl+V: the field changes, then the paste is told.
    void CtrlV(const std::u16string& text)
    {
        Paste(text);
        driver.ReferencePasted();
    }
    void Choose(const std::u16string& path)
    {
        file = path;
        driver.FileChosen(path);
    }
    void Type(const std::u16string& path)
    {
        file = path;
        driver.FileFieldEdited(path);
    }
    void Verify() { driver.VerifyPressed(file); }
    // The window comes to the front with this in the clipboard.
    void Activate(const std::u16string& clipboard) { driver.ClipboardOffered(clipboard); }
    void Escape() { driver.Cancel(); }
    bool Reading() const { return driver.Reading(); }

    // Lets the read under way end, handing each call of the reading thread
    // to the driver as a window's own thread would. False if it never ends.
    bool Finish()
    {
        while (driver.Reading()) {
            std::unique_lock lock(Mutex);
            if (!Posted.wait_for(lock, std::chrono::seconds(30), [this] { return !Serials.empty(); }))
                return false;
            const unsigned serial = Serials.front();
            Serials.pop_front();
            lock.unlock();
            driver.ReadEnded(serial);
        }
        return true;
    }

    // Hands the driver one read's end, if one comes within `wait`.
    void PumpOnce(std::chrono::milliseconds wait)
    {
        std::unique_lock lock(Mutex);
        if (!Posted.wait_for(lock, wait, [this] { return !Serials.empty(); }))
            return;
        const unsigned serial = Serials.front();
        Serials.pop_front();
        lock.unlock();
        driver.ReadEnded(serial);
    }

    // The one message shown since the last call, or none.
    std::optional<TMessage> TakeMessage()
    {
        std::optional<TMessage> only;
        if (messages.size() == 1)
            only = messages[0];
        else if (!messages.empty())
            ADD_FAILURE() << messages.size() << " messages at once";
        messages.clear();
        return only;
    }
    // The answer of the one message shown since, or none.
    std::optional<TAnswer> TakeAnswer()
    {
        const auto message = TakeMessage();
        return message ? std::optional(message->Answer) : std::nullopt;
    }

private:
    void SetResult(std::u16string_view text) override { result = text; }
    void SetKind(TDigestKind now) override { kind = now; }
    void SetFile(std::u16string_view text) override { file = text; }
    void SetReference(std::u16string_view text) override
    {
        if (text == reference)
            return;
        reference = text;
        driver.ReferenceChanged(reference);
    }
    void OpenFile(const std::string& path) override { Choose(FromUtf8(path)); }
    void ChooseFileIn(const std::string& folder) override { dialogFolder = folder; }
    void ShowMessage(const TMessage& message) override { messages.push_back(message); }
    void PostReadEnded(unsigned serial) override
    {
        {
            std::lock_guard lock(Mutex);
            Serials.push_back(serial);
        }
        Posted.notify_one();
    }
    void StartTick() override { ticking = true; }
    void StopTick() override { ticking = false; }
    void SetBusy(bool now) override { busy = now; }
    void ShowStop(bool shown) override
    {
        stopShown = shown;
        if (!shown)
            progress.reset();
    }
    void ShowProgress(std::optional<unsigned> percent) override
    {
        EXPECT_TRUE(stopShown) << "progress without the stop button";
        progress = percent.value_or(Unknown);
    }
    void ShowVerdict(std::u16string_view summary, std::u16string_view said) override
    {
        verdict = summary;
        verdictSaid = said;
    }
    std::string NativePath(std::u16string_view path) override { return ToUtf8(path); }

    std::mutex Mutex;
    std::condition_variable Posted;
    std::deque<unsigned> Serials;

public:
    TDriver driver{*this}; // last: it stops its read before the rest goes
};
