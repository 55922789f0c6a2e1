// A window that shows nothing, for the benchmarks that time the driver as
// the windows use it.
#pragma once

#include "driver.h"
#include "text.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

// A window that shows nothing: the driver's requests, and the read's end
// handed back to the waiting thread as a window's own thread would.
class TQuietWindow : public TWindow {
public:
    std::optional<TMessage> Message;
    TDriver Driver{*this};

    // Until the read under way has ended and its outcome is judged.
    void Finish()
    {
        while (Driver.Reading()) {
            std::unique_lock lock(Mutex);
            Posted.wait(lock, [this] { return !Serials.empty(); });
            const unsigned serial = Serials.front();
            Serials.pop_front();
            lock.unlock();
            Driver.ReadEnded(serial);
        }
    }

private:
    void SetResult(std::u16string_view) override {}
    void SetKind(TDigestKind) override {}
    void SetFile(std::u16string_view) override {}
    void SetReference(std::u16string_view text) override { Driver.ReferenceChanged(text); }
    void OpenFile(const std::string&) override {}
    void ChooseFileIn(const std::string&) override {}
    void ShowMessage(const TMessage& message) override { Message = message; }
    void PostReadEnded(unsigned serial) override
    {
        {
            std::lock_guard lock(Mutex);
            Serials.push_back(serial);
        }
        Posted.notify_one();
    }
    void StartTick() override {}
    void StopTick() override {}
    void SetBusy(bool) override {}
    void ShowStop(bool) override {}
    void ShowProgress(std::optional<unsigned>) override {}
    void ShowVerdict(std::u16string_view) override {}
    std::string NativePath(std::u16string_view path) override { return ToUtf8(path); }

    std::mutex Mutex;
    std::condition_variable Posted;
    std::deque<unsigned> Serials;
};
