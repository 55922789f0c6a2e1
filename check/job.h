// One file read off the window's thread, with its progress, and a way to
// stop it.
#pragma once

#include "fingerprint.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

class TFingerprintJob {
public:
    // Starts reading `path` at once on a thread of its own. `finished` runs
    // on that thread when the read has ended, unless it was cancelled; the
    // window hands it over to its own thread.
    TFingerprintJob(std::string path, std::function<void()> finished, TReadWay way = TReadWay::Read);
    // Stops the read and waits for the thread: none outlives its job.
    ~TFingerprintJob();
    TFingerprintJob(const TFingerprintJob&) = delete;
    TFingerprintJob& operator=(const TFingerprintJob&) = delete;

    // Stops the read within one piece; `finished` will not run.
    void Cancel();

    // Bytes read so far, of `Total` (0 while unknown, or for a file that
    // gives no length).
    std::uint64_t Done() const { return DoneBytes.load(std::memory_order_relaxed); }
    std::uint64_t Total() const { return TotalBytes.load(std::memory_order_relaxed); }

    // What the result field shows meanwhile: « Lecture en cours : NN % ».
    std::u16string ProgressText() const;

    // Once `finished` has run.
    const TFileFingerprint& Result() const { return Outcome; }
    // The file is empty, or a partial download of it lies beside it.
    bool UnfinishedDownload() const { return Unfinished; }

private:
    void Run(TReadWay way);

    const std::string Path;
    const std::function<void()> Finished;
    std::atomic<bool> Cancelled{false};
    std::atomic<std::uint64_t> DoneBytes{0};
    std::atomic<std::uint64_t> TotalBytes{0};
    TFileFingerprint Outcome;
    bool Unfinished = false;
    std::thread Worker; // last: it starts once everything above exists
};

// The read under way for a window, at most one. Each read has a serial, so
// that the word of a read stopped since is told apart and dropped.
class TReader {
public:
    // Stops any read under way and starts reading `path`; `finished` runs
    // on the reading thread with the new read's serial, for the window to
    // hand over to its own thread.
    void Start(std::string path, std::function<void(unsigned serial)> finished);
    // Stops the read under way, if any; its word will be dropped.
    void Stop() { Job.reset(); }
    bool Running() const { return Job != nullptr; }
    std::u16string ProgressText() const { return Job ? Job->ProgressText() : std::u16string(); }

    struct TRead {
        TFileFingerprint Fingerprint;
        bool UnfinishedDownload;
    };
    // The read `serial` has ended: its outcome, once; none when another
    // read has begun or it was stopped since.
    std::optional<TRead> Take(unsigned serial);

private:
    std::unique_ptr<TFingerprintJob> Job;
    unsigned Serial = 0;
};

// A browser's partial download beside `path`: "<path>.part" and the like.
bool PartialDownloadBeside(const std::string& path);
