// One file read off the window's thread, with its progress, and a way to
// stop it.
#pragma once

#include "check.h"
#include "file_fingerprint.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// How a file is read: FileFingerprint, or what a test puts in its place.
using TFileReader = std::function<TFileFingerprint(const std::string& path, const TReadProgress& progress,
                                                   TDigestKinds kinds, const TFeed& also)>;

// What a job does besides reading the file.
enum class TJobWork {
    Fingerprint,       // the file's fingerprints
    FingerprintBeside, // and the fingerprint for it in the checksum files beside it
    HandedList,        // none: the file is a list handed over, read as such
};

class TFingerprintJob {
public:
    // Starts reading `path` at once on a thread of its own, then checks the
    // signature of `clearSigned`, a text pasted, if there is one. `finished` runs
    // on that thread when the read has ended, unless it was cancelled; the
    // window hands it over to its own thread, and it must not block. With
    // `unless`, a file that still has that stamp is not read again.
    TFingerprintJob(std::string path, std::function<void()> finished,
                    std::optional<TFileStamp> unless = std::nullopt, TDigestKinds kinds = Bit(TDigestKind::Md5),
                    TFileReader read = FileFingerprint, TJobWork work = TJobWork::Fingerprint,
                    std::string clearSigned = {});
    // Cancels, and returns at once: a read stuck in the kernel (a dead
    // network share, a stalled FUSE file system) ends on its own, later,
    // and its outcome goes with it.
    ~TFingerprintJob();
    TFingerprintJob(const TFingerprintJob&) = delete;
    TFingerprintJob& operator=(const TFingerprintJob&) = delete;

    // Stops the read within one piece, if it is reading at all; from here
    // on `finished` will not run. Waits for nothing but a `finished` that
    // has already begun.
    void Cancel();

    // Bytes read so far, of `Total` (0 while unknown, or for a file that
    // gives no length).
    std::uint64_t BytesRead() const;
    std::uint64_t Total() const;

    // How far the read is, 0 to 100; none while the length is unknown.
    std::optional<unsigned> Percent() const;
    // What the result field shows meanwhile: « Lecture en cours : NN % —
    // Échap pour arrêter ».
    std::u16string ProgressText() const;

    // Once `finished` has run.
    const TReadOutcome& Result() const;

private:
    struct TState; // shared with the reading thread, which may outlive the job
    std::shared_ptr<TState> State;
};

// The read under way for a window, at most one. Each read has a serial, so
// that the outcome of a read stopped since is told apart and dropped.
class TReader {
public:
    // Serials start past `firstSerial`: two readers of one window tell
    // their reads apart.
    explicit TReader(TFileReader read = FileFingerprint, unsigned firstSerial = 0)
        : ReadFile(std::move(read))
        , Serial(firstSerial)
    {
    }

    // Stops any read under way and starts reading `path`; `finished` runs
    // on the reading thread with the new read's serial, for the window to
    // hand over to its own thread. A `clearSigned` text has its signature
    // checked once the file is read.
    void Start(std::string path, std::function<void(unsigned serial)> finished,
               std::optional<TFileStamp> unless = std::nullopt, TDigestKinds kinds = Bit(TDigestKind::Md5),
               TJobWork work = TJobWork::Fingerprint, std::string clearSigned = {});
    // Stops the read under way, if any, at once; its outcome will be dropped.
    void Stop() { Job.reset(); }
    bool Reading() const { return Job != nullptr; }
    std::u16string ProgressText() const { return Job ? Job->ProgressText() : std::u16string(); }
    std::optional<unsigned> ProgressPercent() const { return Job ? Job->Percent() : std::nullopt; }

    // The read `serial` has ended: its outcome, once; none when another
    // read has begun or it was stopped since.
    std::optional<TReadOutcome> Take(unsigned serial);

private:
    TFileReader ReadFile;
    std::unique_ptr<TFingerprintJob> Job;
    unsigned Serial = 0;
};

// How far a read is, 0 to 100, 100 only once done; none while the length
// is unknown.
std::optional<unsigned> PercentOf(std::uint64_t done, std::uint64_t total);
// How fast a read goes, once it has gone on long enough to tell (two
// seconds): bytes a second, and the seconds it still needs.
struct TPace {
    std::uint64_t BytesPerSecond = 0;
    std::uint64_t SecondsLeft = 0;
};
std::optional<TPace> PaceOf(std::uint64_t done, std::uint64_t total, std::chrono::steady_clock::duration elapsed);
// What the result field shows while a read runs, screen readers' too:
// « Lecture en cours : NN % — Échap pour arrêter », with how fast and how
// long it still needs once that is known.
std::u16string ReadingText(std::optional<unsigned> percent, std::optional<TPace> pace = std::nullopt);

// A browser's partial download beside `path`: "<path>.part" and the like.
bool PartialDownloadBeside(const std::string& path);
// A browser's partial download itself: "x.iso.part", "Unconfirmed 123.crdownload".
bool IsPartialDownload(std::string_view path);
