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
    std::atomic<std::size_t> Next{0};
    std::vector<TReleaseRead> Reads;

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
        Reads[i].Failure = read.Failure;
        if (!read.Ok())
            return;
        for (TDigestKind kind : ComputedKinds)
            if (Has(file.Kinds, kind) && SameIgnoringCase(file.Line.Hash, FromUtf8(read.Text(kind))))
                Reads[i].Match = true;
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
        const auto work = [this] {
            for (std::size_t i; (i = Next.fetch_add(1)) < Release.Files.size();) {
                if (Cancelled.load(std::memory_order_relaxed))
                    return;
                ReadOne(i);
            }
        };
        std::vector<std::thread> readers;
        for (unsigned i = 1; i < atOnce; ++i) {
            try {
                readers.emplace_back(work);
            } catch (const std::system_error&) {
                break; // no thread to be had: the files are read one at a time
            }
        }
        work();
        for (std::thread& reader : readers)
            reader.join();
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
    std::uint64_t done = 0;
    for (const auto& bytes : State->Done)
        done += bytes.load(std::memory_order_relaxed);
    return PercentOf(done, State->Total.load(std::memory_order_relaxed));
}

std::u16string TReleaseReader::ProgressText() const
{
    return State ? ReadingText(ProgressPercent()) : std::u16string();
}

std::optional<TMessage> TReleaseReader::Take(unsigned serial)
{
    if (!State || serial != Serial)
        return std::nullopt;
    const std::shared_ptr<TState> state = std::move(State);
    return ReleaseTally(state->Release, state->Reads);
}
