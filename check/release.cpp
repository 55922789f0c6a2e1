#include "release.h"

#include "detached.h"
#include "text.h"

#include <algorithm>
#include <mutex>
#include <system_error>
#include <thread>

struct TReleaseReader::TState {
    TRelease Release;
    TFileReader ReadFile;
    std::function<void()> Finished;
    std::atomic<bool> Cancelled{false};
    std::mutex FinishLock; // Stop and the call of Finished
    std::vector<std::atomic<std::uint64_t>> Done;
    std::atomic<std::uint64_t> Total{0};
    std::vector<TReleaseRead> Reads;
    std::vector<TFileStamp> Stamps; // each file as it stood when read
    const std::chrono::steady_clock::time_point Started = std::chrono::steady_clock::now();

    std::uint64_t BytesDone() const
    {
        std::uint64_t done = 0;
        for (const auto& bytes : Done)
            done += bytes.load(std::memory_order_relaxed);
        return done;
    }

    // How often a file that keeps changing is read before it is said to.
    static constexpr int Tries = 3;

    void ReadOne(std::size_t i)
    {
        const TReleaseFile& file = Release.Files[i];
        if (file.Disagree)
            return; // nothing to compare it with
        const TReadProgress progress = [this, i](std::uint64_t done, std::uint64_t) {
            Done[i].store(done, std::memory_order_relaxed);
            return !Cancelled.load(std::memory_order_relaxed);
        };
        // Nothing may leave a reading thread: a failure nobody expected
        // (memory, most likely) is a read that failed, this file's alone.
        TFileFingerprint read;
        try {
            read = ReadFile(file.Path, progress, file.Kinds, {});
        } catch (const std::exception&) {
            read.Failure = TFileFailure::ReadFault;
        }
        Reads[i] = {read.Failure, false};
        Stamps[i] = read.Stamp;
        if (!read.Ok())
            return;
        for (TDigestKind kind : ComputedKinds)
            if (Has(file.Kinds, kind) && SameIgnoringCase(file.Line.Hash, FromUtf8(read.Text(kind))))
                Reads[i].Match = true;
    }

    // Reads the files `which` names, `atOnce` at a time.
    void ReadAll(const std::vector<std::size_t>& which, unsigned atOnce)
    {
        std::atomic<std::size_t> next{0};
        const auto work = [this, &which, &next] {
            for (std::size_t i; (i = next.fetch_add(1)) < which.size();) {
                if (Cancelled.load(std::memory_order_relaxed))
                    return;
                ReadOne(which[i]);
            }
        };
        std::vector<std::thread> readers;
        for (unsigned i = 1; i < atOnce && i < which.size(); ++i) {
            try {
                readers.emplace_back(work);
            } catch (const std::system_error&) {
                break; // no thread to be had: the files are read one at a time
            }
        }
        work();
        for (std::thread& reader : readers)
            reader.join();
    }

    // The files read whole that are no longer as they were read: rewritten,
    // replaced or gone since.
    std::vector<std::size_t> ChangedSinceRead() const
    {
        std::vector<std::size_t> changed;
        for (std::size_t i = 0; i < Release.Files.size(); ++i)
            if (!Release.Files[i].Disagree && Reads[i].Failure == TFileFailure::None &&
                FileStampNow(Release.Files[i].Path) != Stamps[i])
                changed.push_back(i);
        return changed;
    }

    void Run(unsigned atOnce)
    {
        std::uint64_t total = 0;
        for (const TReleaseFile& file : Release.Files) {
            std::error_code error;
            const auto size = std::filesystem::file_size(NativePath(file.Path), error);
            total += error ? 0 : size;
        }
        Total.store(total, std::memory_order_relaxed);
        std::vector<std::size_t> every(Release.Files.size());
        for (std::size_t i = 0; i < every.size(); ++i)
            every[i] = i;
        ReadAll(every, atOnce);
        // The tally speaks of the bytes each file holds once every file is
        // read, as the verdict on one file does: a file changed during its
        // read, or while the others were read, is read again; one that
        // keeps changing is said to.
        std::vector<std::size_t> changed = ChangedSinceRead();
        for (int round = 1; round < Tries && !changed.empty(); ++round) {
            ReadAll(changed, atOnce);
            changed = ChangedSinceRead();
        }
        for (std::size_t i : changed)
            Reads[i] = {TFileFailure::Changing, false};
        // Under the lock: once Stop has returned, the window this reaches
        // may be gone.
        std::lock_guard lock(FinishLock);
        if (!Cancelled.load(std::memory_order_relaxed) && Finished)
            Finished();
    }
};

unsigned TReleaseReader::ReadsAtOnce()
{
    return std::clamp(std::thread::hardware_concurrency(), 1u, 2u);
}

void TReleaseReader::Start(TRelease release, std::function<void(unsigned serial)> finished)
{
    Stop();
    const unsigned serial = ++Serial;
    State = std::make_shared<TState>();
    State->Done = std::vector<std::atomic<std::uint64_t>>(release.Files.size());
    State->Reads.resize(release.Files.size());
    State->Stamps.resize(release.Files.size());
    State->Release = std::move(release);
    State->ReadFile = ReadFile;
    State->Finished = [finished = std::move(finished), serial] { finished(serial); };
    StartDetached([state = State, atOnce = ReadsAtOnce()] { state->Run(atOnce); });
}

void TReleaseReader::Stop()
{
    if (!State)
        return;
    {
        std::lock_guard lock(State->FinishLock);
        State->Cancelled.store(true, std::memory_order_relaxed);
    }
    State.reset();
}

std::optional<unsigned> TReleaseReader::ProgressPercent() const
{
    if (!State)
        return std::nullopt;
    return PercentOf(State->BytesDone(), State->Total.load(std::memory_order_relaxed));
}

std::u16string TReleaseReader::ProgressText() const
{
    if (!State)
        return {};
    return ReadingText(ProgressPercent(), PaceOf(State->BytesDone(), State->Total.load(std::memory_order_relaxed),
                                                 std::chrono::steady_clock::now() - State->Started));
}

std::optional<TMessage> TReleaseReader::Take(unsigned serial)
{
    if (!State || serial != Serial)
        return std::nullopt;
    const std::shared_ptr<TState> state = std::move(State);
    return ReleaseTally(state->Release, state->Reads);
}
