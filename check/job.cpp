#include "job.h"

#include "beside.h"
#include "detached.h"
#include "messages.h"
#include "program_signature.h"
#include "text.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>
#include <thread>
#include <filesystem>

struct TFingerprintJob::TState {
    std::string Path;
    std::function<void()> Finished;
    std::optional<TFileStamp> Unless;
    TDigestKinds Kinds;
    TFileReader ReadFile;
    TJobWork Work = TJobWork::Fingerprint;
    std::string ClearSigned;
    std::atomic<bool> Cancelled{false};
    std::mutex FinishLock; // Cancel and the call of Finished
    std::atomic<std::uint64_t> DoneBytes{0};
    std::atomic<std::uint64_t> TotalBytes{0};
    const std::chrono::steady_clock::time_point Started = std::chrono::steady_clock::now();
    TReadOutcome Outcome;

    void Run();
    void Read(const TReadProgress& progress);
};

TFingerprintJob::TFingerprintJob(std::string path, std::function<void()> finished,
                                 std::optional<TFileStamp> unless, TDigestKinds kinds, TFileReader read,
                                 TJobWork work, std::string clearSigned)
    : State(std::make_shared<TState>())
{
    State->Work = work;
    State->ClearSigned = std::move(clearSigned);
    State->Path = std::move(path);
    State->Finished = std::move(finished);
    State->Unless = unless;
    State->Kinds = kinds;
    State->ReadFile = std::move(read);
    // The thread keeps the state alive for as long as it runs: nobody waits
    // for it, not the window's thread above all.
    StartDetached([state = State] { state->Run(); });
}

TFingerprintJob::~TFingerprintJob()
{
    Cancel();
}

void TFingerprintJob::Cancel()
{
    std::lock_guard lock(State->FinishLock);
    State->Cancelled.store(true, std::memory_order_relaxed);
}

std::uint64_t TFingerprintJob::BytesRead() const
{
    return State->DoneBytes.load(std::memory_order_relaxed);
}

std::uint64_t TFingerprintJob::Total() const
{
    return State->TotalBytes.load(std::memory_order_relaxed);
}

const TReadOutcome& TFingerprintJob::Result() const
{
    return State->Outcome;
}

std::optional<unsigned> PercentOf(std::uint64_t done, std::uint64_t total)
{
    if (total == 0)
        return std::nullopt;
    // In floating point: done * 100 overflows past 2^64 / 100 bytes.
    done = std::min(done, total);
    return done == total ? 100u : std::min(99u, unsigned(double(done) * 100 / double(total)));
}

std::optional<TPace> PaceOf(std::uint64_t done, std::uint64_t total, std::chrono::steady_clock::duration elapsed)
{
    const double seconds = std::chrono::duration<double>(elapsed).count();
    if (seconds < 2 || done == 0 || total == 0)
        return std::nullopt;
    const double rate = double(done) / seconds;
    const double left = done >= total ? 0 : double(total - done) / rate;
    return TPace{std::uint64_t(rate), std::uint64_t(std::ceil(left))};
}

namespace {

// "420 Mo/s", "850 ko/s".
std::u16string Speed(std::uint64_t bytesPerSecond)
{
    if (bytesPerSecond >= 1000000)
        return Filled(MegabytesPerSecond, {{u"count", Number((bytesPerSecond + 500000) / 1000000)}});
    return Filled(KilobytesPerSecond, {{u"count", Number((bytesPerSecond + 500) / 1000)}});
}

// "12 s", "2 min 05 s", "1 h 07 min".
std::u16string Duration(std::uint64_t seconds)
{
    const auto twoDigits = [](std::uint64_t n) { return (n < 10 ? u"0" : u"") + Number(n); };
    if (seconds < 60)
        return Filled(Seconds, {{u"seconds", Number(seconds)}});
    if (seconds < 3600)
        return Filled(MinutesSeconds, {{u"minutes", Number(seconds / 60)}, {u"seconds", twoDigits(seconds % 60)}});
    return Filled(HoursMinutes, {{u"hours", Number(seconds / 3600)}, {u"minutes", twoDigits(seconds / 60 % 60)}});
}

} // namespace

std::u16string ReadingText(std::optional<unsigned> percent, std::optional<TPace> pace)
{
    // Escape is said where the eyes are.
    if (!percent)
        return std::u16string(Reading);
    if (pace)
        return Filled(ReadingPace, {{u"percent", Number(*percent)},
                                    {u"speed", Speed(pace->BytesPerSecond)},
                                    {u"left", Duration(pace->SecondsLeft)}});
    return Filled(ReadingPercent, {{u"percent", Number(*percent)}});
}

std::optional<unsigned> TFingerprintJob::Percent() const
{
    return PercentOf(BytesRead(), Total());
}

std::u16string TFingerprintJob::ProgressText() const
{
    return ReadingText(Percent(), PaceOf(BytesRead(), Total(), std::chrono::steady_clock::now() - State->Started));
}

void TFingerprintJob::TState::Run()
{
    const TReadProgress progress = [this](std::uint64_t done, std::uint64_t total) {
        DoneBytes.store(done, std::memory_order_relaxed);
        TotalBytes.store(total, std::memory_order_relaxed);
        return !Cancelled.load(std::memory_order_relaxed);
    };
    // Nothing may leave a thread's function: a failure the reader did not
    // expect (memory, most likely) is a read that failed.
    try {
        if (Work == TJobWork::HandedList) {
            Outcome.List = ReadHandedList(Path);
        } else if (Unless && FileStampNow(Path) == Unless) {
            Outcome.Unchanged = true;
        } else {
            // Looked for first: the read then computes the kind found,
            // and only it, where nothing else was asked for.
            if (Work == TJobWork::FingerprintBeside) {
                Outcome.Found = FindBeside(Path);
                TDigestKinds found = 0;
                if (Outcome.Found) {
                    found = Needed({Outcome.Found->Line.Hash, Outcome.Found->Line, Outcome.Found->Status, false});
                    for (const TFound::TOther& other : Outcome.Found->Others)
                        found |= Needed({other.Line.Hash, other.Line, TPick::Picked, false});
                }
                if (found != 0)
                    Kinds = Kinds == UnknownReferenceKinds ? found : Kinds | found;
            }
            Read(progress);
        }
        // After the read: a verdict is only ever given on both.
        if (!ClearSigned.empty() && !Cancelled.load(std::memory_order_relaxed) &&
            (Outcome.Unchanged || Outcome.Fingerprint.Ok()))
        {
            Outcome.CheckedText = ClearSigned;
            Outcome.TextSignature = CheckClearSigned(ClearSigned, &Outcome.SignedText);
        }
    } catch (const std::exception&) {
        Outcome = {};
        Outcome.Fingerprint.Failure = TFileFailure::ReadFault;
    }
    // Under the lock: once Cancel has returned, the window this reaches
    // may be gone.
    std::lock_guard lock(FinishLock);
    if (!Cancelled.load(std::memory_order_relaxed) && Finished)
        Finished();
}

// The fingerprint is of the bytes that the path names once the read is
// over: a file rewritten during the read, or replaced by another (a rename
// over it, a copy onto it), is read again.
//
// The download's own signature beside it ("x.iso.sig") is checked over
// the same bytes, as they are read; a Windows program's, inside it, by
// Windows once the read is over.
void TFingerprintJob::TState::Read(const TReadProgress& progress)
{
    constexpr int Tries = 3;
    const TStopAsked stopped = [this] { return Cancelled.load(std::memory_order_relaxed); };
    TFileFingerprint& read = Outcome.Fingerprint;
    // A browser's second copy ("x (1).iso") is the same download: where no
    // signature is named after it, the one named after the first stands.
    const std::filesystem::path native = NativePath(Path);
    const auto original = OriginalOfNumbered(FromUtf8(BytesOf(native.filename())));
    const std::string named = original ? BytesOf(native.parent_path() / NativePath(ToUtf8(*original))) : "";
    for (int i = 0; i < Tries; ++i) {
        TDownloadSignature own(Path, named);
        const TFeed also = [&](const std::uint8_t* bytes, std::uint32_t length) { own.Feed(bytes, length, stopped); };
        read = ReadFile(Path, progress, Kinds, also);
        if (!read.Ok() || FileStampNow(Path) == read.Stamp) {
            Outcome.UnfinishedDownload = read.Ok() && (read.Length == 0 || IsPartialDownload(Path) ||
                                                       PartialDownloadBeside(Path) || BeingWritten(Path));
            if (read.Ok() && !stopped()) {
                Outcome.FileSignature = own.Close(stopped);
                // Windows reads the program again to check it: a program
                // changed since the read gets no word from its signature.
                if (!Outcome.FileSignature) {
                    Outcome.FileSignature = ProgramSignature(Path);
                    if (Outcome.FileSignature && FileStampNow(Path) != read.Stamp)
                        Outcome.FileSignature->State = TSignatureState::Unusable;
                }
                // Stopped while gpgv answered: no verdict from half an answer.
                if (stopped())
                    Outcome.FileSignature.reset();
            }
            return;
        }
    }
    read = {TFileFailure::Changing, {}, 0, {}, {}};
}

void TReader::Start(std::string path, std::function<void(unsigned serial)> finished,
                    std::optional<TFileStamp> unless, TDigestKinds kinds, TJobWork work, std::string clearSigned)
{
    Job.reset();
    const unsigned serial = ++Serial;
    Job = std::make_unique<TFingerprintJob>(
        std::move(path), [finished = std::move(finished), serial] { finished(serial); }, unless,
        kinds, ReadFile, work, std::move(clearSigned));
}

std::optional<TReadOutcome> TReader::Take(unsigned serial)
{
    if (!Job || serial != Serial)
        return std::nullopt;
    TReadOutcome read = Job->Result();
    Job.reset();
    return read;
}

namespace {

// Firefox, Chromium, Safari, and several download managers.
constexpr const char* PartialSuffixes[] = {".part", ".crdownload", ".download", ".partial"};

} // namespace

bool IsPartialDownload(std::string_view path)
{
    for (std::string_view suffix : PartialSuffixes) {
        if (path.size() < suffix.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < suffix.size(); ++i) {
            char c = path[path.size() - suffix.size() + i];
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
            same = same && c == suffix[i];
        }
        if (same)
            return true;
    }
    return false;
}

bool PartialDownloadBeside(const std::string& path)
{
    for (const char* suffix : PartialSuffixes) {
        std::error_code error;
        if (std::filesystem::exists(NativePath(path + suffix), error))
            return true;
    }
    return false;
}
