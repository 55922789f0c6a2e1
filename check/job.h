// One file read off the window's thread, with its progress, and a way to
// stop it.
#pragma once

#include "check.h"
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
    // window hands it over to its own thread. With `unless`, a file that
    // still has that stamp is not read again.
    TFingerprintJob(std::string path, std::function<void()> finished, TReadWay way = TReadWay::Read,
                    std::optional<TFileStamp> unless = std::nullopt, TAlgorithms algorithms = Bit(TAlgorithm::Md5));
    // Stops the read and waits for the thread: none outlives its job.
    ~TFingerprintJob();
    TFingerprintJob(const TFingerprintJob&) = delete;
    TFingerprintJob& operator=(const TFingerprintJob&) = delete;

    // Stops the read within one piece; `finished` will not run.
    void Cancel();

    // Bytes read so far, of `Total` (0 while unknown, or for a file that
    // gives no length).
    std::uint64_t BytesRead() const { return DoneBytes.load(std::memory_order_relaxed); }
    std::uint64_t Total() const { return TotalBytes.load(std::memory_order_relaxed); }

    // What the result field shows meanwhile: « Lecture en cours : NN % ».
    std::u16string ProgressText() const;

    // Once `finished` has run.
    const TReadOutcome& Result() const { return Outcome; }

private:
    void Run(TReadWay way);
    void Read(TReadWay way, const TReadProgress& progress);

    const std::string Path;
    const std::function<void()> Finished;
    const std::optional<TFileStamp> Unless;
    const TAlgorithms Algorithms;
    std::atomic<bool> Cancelled{false};
    std::atomic<std::uint64_t> DoneBytes{0};
    std::atomic<std::uint64_t> TotalBytes{0};
    TReadOutcome Outcome;
    std::thread Worker; // last: it starts once everything above exists
};

// The read under way for a window, at most one. Each read has a serial, so
// that the outcome of a read stopped since is told apart and dropped.
class TReader {
public:
    // Stops any read under way and starts reading `path`; `finished` runs
    // on the reading thread with the new read's serial, for the window to
    // hand over to its own thread.
    void Start(std::string path, std::function<void(unsigned serial)> finished,
               std::optional<TFileStamp> unless = std::nullopt, TAlgorithms algorithms = Bit(TAlgorithm::Md5));
    // Stops the read under way, if any; its outcome will be dropped.
    void Stop() { Job.reset(); }
    bool Reading() const { return Job != nullptr; }
    std::u16string ProgressText() const { return Job ? Job->ProgressText() : std::u16string(); }

    // The read `serial` has ended: its outcome, once; none when another
    // read has begun or it was stopped since.
    std::optional<TReadOutcome> Take(unsigned serial);

private:
    std::unique_ptr<TFingerprintJob> Job;
    unsigned Serial = 0;
};

// A browser's partial download beside `path`: "<path>.part" and the like.
bool PartialDownloadBeside(const std::string& path);
// A browser's partial download itself: "x.iso.part", "Unconfirmed 123.crdownload".
bool IsPartialDownload(std::string_view path);
