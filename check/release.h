// A whole release at once: every file that a list handed over names in its
// own folder, each read once against its line, two at a time, and the
// tally of what they are.
#pragma once

#include "check.h"
#include "job.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>


// The release read under way for a window, at most one: its files read two
// at a time (one where the machine has one processor), each on a thread
// of its own; the progress counts the bytes of all of them. Stopping, or
// starting another, stops every read at once, and waits for none.
class TReleaseReader {
public:
    explicit TReleaseReader(TFileReader read = FileFingerprint, unsigned firstSerial = 0)
        : ReadFile(std::move(read))
        , Serial(firstSerial)
    {
    }
    ~TReleaseReader() { Stop(); }
    TReleaseReader(const TReleaseReader&) = delete;
    TReleaseReader& operator=(const TReleaseReader&) = delete;

    // `finished` runs on a reading thread with the serial, once every file
    // is read, unless stopped first.
    void Start(TRelease release, std::function<void(unsigned serial)> finished);
    void Stop();
    bool Reading() const { return State != nullptr; }
    std::optional<unsigned> ProgressPercent() const;
    std::u16string ProgressText() const;

    // The tally of the release `serial`, once; none if stopped since.
    std::optional<TMessage> Take(unsigned serial);

    // Never more than this many reads at once.
    static unsigned ReadsAtOnce();

    struct TState; // shared with the reading threads, which may outlive it

private:
    TFileReader ReadFile;
    std::shared_ptr<TState> State;
    unsigned Serial = 0;
};
