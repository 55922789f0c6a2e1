// One file read off the window's thread, with its progress, and a way to
// stop it.
#pragma once

#include "fingerprint.h"

#include <atomic>
#include <functional>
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

// A browser's partial download beside `path`: "<path>.part" and the like.
bool PartialDownloadBeside(const std::string& path);
