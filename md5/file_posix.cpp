// FileFingerprint on POSIX systems: open, then read the file in large blocks
// or feed a read-only mapping of it piece by piece; a file that cannot be
// mapped is read.
#include "fingerprint.h"
#include "read_guard.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A whole number of blocks, so that no piece leaves bytes waiting in
// Pending; small enough that a cancel is seen within milliseconds.
constexpr std::uint32_t Piece = 8 << 20;
// How far ahead of the engine the pages are brought in, and in what steps.
constexpr std::uint64_t ReadAhead = 8 * std::uint64_t(Piece);
constexpr std::uint64_t ReadAheadStep = 2 << 20;
// The buffer of the reading path: it stays in the processor's cache.
constexpr std::size_t ReadBuffer = 256 << 10;

TFileFailure FailureOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return TFileFailure::NotFound;
    case EACCES:
    case EPERM:
        return TFileFailure::AccessDenied;
    default:
        return TFileFailure::ReadFault;
    }
}

TFileFailure KindFailure(const struct stat& status)
{
    if (S_ISDIR(status.st_mode))
        return TFileFailure::Folder;
    if (!S_ISREG(status.st_mode))
        return TFileFailure::NotRegularFile;
    return TFileFailure::None;
}

// Released last, after the mapping.
class TFile {
public:
    explicit TFile(const std::string& path)
        // O_NONBLOCK: a FIFO without a writer must not hold the read.
        : Descriptor(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC))
    {
    }
    ~TFile()
    {
        if (Descriptor >= 0)
            close(Descriptor);
    }
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;

    const int Descriptor;
};

class TView {
public:
    TView(int descriptor, std::uint64_t length)
        : Length(length), Base(mmap(nullptr, length, PROT_READ, MAP_SHARED, descriptor, 0))
    {
        // A hint only: its refusal changes nothing. (MADV_HUGEPAGE was
        // tried: it slows the first read of a file in the cache.)
        if (Base != MAP_FAILED)
            madvise(Base, Length, MADV_SEQUENTIAL);
    }
    ~TView()
    {
        if (Base != MAP_FAILED)
            munmap(Base, Length);
    }
    TView(const TView&) = delete;
    TView& operator=(const TView&) = delete;

    bool Made() const { return Base != MAP_FAILED; }
    const std::uint8_t* Bytes() const { return static_cast<const std::uint8_t*>(Base); }

    const std::uint64_t Length;

private:
    void* const Base;
};

// With a cold cache, reading and hashing would take turns: the engine waits
// for the disk, then the disk for the engine. A thread of its own brings the
// pages in ahead of the engine, so that the engine finds them there: into the
// mapping's page tables where it can (no fault then reaches the engine, and
// a page past a shrunk end is refused, not a SIGBUS), else into the cache.
class TReadAhead {
public:
    TReadAhead(int descriptor, const std::uint8_t* mapping, std::uint64_t length)
        : Descriptor(descriptor), Mapping(mapping), Length(length)
    {
        if (length <= 2 * std::uint64_t(Piece))
            return;
        try {
            Worker = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            // No thread to be had: the engine reads without help.
        }
    }
    ~TReadAhead()
    {
        {
            std::lock_guard lock(Mutex);
            Stop = true;
        }
        Moved.notify_one();
        if (Worker.joinable())
            Worker.join();
    }
    TReadAhead(const TReadAhead&) = delete;
    TReadAhead& operator=(const TReadAhead&) = delete;

    // The engine has taken the first `done` bytes.
    void Hashed(std::uint64_t done)
    {
        {
            std::lock_guard lock(Mutex);
            Consumed = done;
        }
        Moved.notify_one();
    }

private:
    void Run()
    {
        std::unique_ptr<std::uint8_t[]> scratch;
        bool populate = Mapping != nullptr;
        for (std::uint64_t ahead = 0; ahead < Length;) {
            {
                std::unique_lock lock(Mutex);
                Moved.wait(lock, [&] { return Stop || ahead < Consumed + ReadAhead; });
                if (Stop)
                    return;
                // Behind a warm engine: nothing to bring in there.
                ahead = std::max(ahead, Consumed / ReadAheadStep * ReadAheadStep);
            }
            const std::uint64_t step = std::min(ReadAheadStep, Length - ahead);
            if (populate && madvise(const_cast<std::uint8_t*>(Mapping) + ahead, step, MADV_POPULATE_READ) != 0)
                populate = errno == EINTR || errno == EAGAIN; // an older kernel, or the file shrank
            if (!populate && !BringIntoCache(ahead, step, scratch))
                return;
            ahead += step;
        }
    }

    bool BringIntoCache(std::uint64_t from, std::uint64_t length, std::unique_ptr<std::uint8_t[]>& scratch)
    {
        if (!scratch)
            scratch.reset(new std::uint8_t[ReadAheadStep]);
        while (length > 0) {
            const ssize_t got = pread(Descriptor, scratch.get(), length, off_t(from));
            if (got <= 0)
                return got < 0 && errno == EINTR;
            from += std::uint64_t(got);
            length -= std::uint64_t(got);
        }
        return true;
    }

    const int Descriptor;
    const std::uint8_t* const Mapping;
    const std::uint64_t Length;
    std::mutex Mutex;
    std::condition_variable Moved;
    std::uint64_t Consumed = 0;
    bool Stop = false;
    std::thread Worker; // last: it starts once everything above exists
};

std::int64_t SizeNow(int descriptor)
{
    struct stat status;
    return fstat(descriptor, &status) == 0 ? status.st_size : -1;
}

bool Continue(const TReadProgress& progress, std::uint64_t done, std::uint64_t total)
{
    return !progress || progress(done, total);
}

// Bytes past the end of a shrunk file read as zeros up to the page's end and
// fault beyond it: either way they are not the file's. A file that grew is
// fed as mapped.
TFileFailure FeedMapped(TMd5Work& work, const TView& view, int descriptor, const TReadProgress& progress)
{
    const std::uint64_t length = view.Length;
    if (!Continue(progress, 0, length))
        return TFileFailure::Cancelled;
    if (SizeNow(descriptor) < std::int64_t(length))
        return TFileFailure::ReadFault;
    TReadAhead ahead(descriptor, view.Bytes(), length);
    for (std::uint64_t done = 0; done < length;) {
        const auto piece = std::uint32_t(std::min<std::uint64_t>(Piece, length - done));
        if (!Md5FeedGuarded(work, view.Bytes() + done, piece))
            return TFileFailure::ReadFault;
        done += piece;
        ahead.Hashed(done);
        if (!Continue(progress, done, length))
            return TFileFailure::Cancelled;
    }
    if (SizeNow(descriptor) < std::int64_t(length))
        return TFileFailure::ReadFault;
    return TFileFailure::None;
}

// For files that cannot be mapped (pseudo-files, some network and FUSE file
// systems) and files that report no length, though they have bytes (those
// under /proc). `length` is the size the file reported, 0 for none: no more
// is read, as with a mapping, and a file that ends early and is now shorter
// than that has shrunk.
TFileFailure FeedByReading(TMd5Work& work, int descriptor, std::uint64_t length, const TReadProgress& progress,
                           std::uint64_t& done)
{
    posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
    const std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[ReadBuffer]);
    if (!Continue(progress, 0, length))
        return TFileFailure::Cancelled;
    TReadAhead ahead(descriptor, nullptr, length);
    for (;;) {
        std::size_t wanted = ReadBuffer;
        if (length != 0)
            wanted = std::size_t(std::min<std::uint64_t>(wanted, length - done));
        if (wanted == 0)
            return TFileFailure::None;
        const ssize_t got = read(descriptor, buffer.get(), wanted);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return TFileFailure::ReadFault;
        }
        Md5Feed(work, buffer.get(), std::uint32_t(got));
        done += std::uint64_t(got);
        if (done % Piece < std::uint64_t(got))
            ahead.Hashed(done);
        if (!Continue(progress, done, length))
            return TFileFailure::Cancelled;
    }
    if (length != 0 && done < length && SizeNow(descriptor) < std::int64_t(length))
        return TFileFailure::ReadFault;
    return TFileFailure::None;
}

TFileFailure FeedFile(TMd5Work& work, const std::string& path, const TReadProgress& progress, TReadWay way,
                      std::uint64_t& done)
{
    // Looked at before it is opened: opening a device can act on it.
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return FailureOf(errno);
    if (TFileFailure failure = KindFailure(status); failure != TFileFailure::None)
        return failure;

    TFile file(path);
    if (file.Descriptor < 0)
        return FailureOf(errno);
    // It may have been replaced between the two looks.
    if (fstat(file.Descriptor, &status) != 0)
        return FailureOf(errno);
    if (TFileFailure failure = KindFailure(status); failure != TFileFailure::None)
        return failure;
    // Reads block from here on, as they do for every regular file.
    fcntl(file.Descriptor, F_SETFL, fcntl(file.Descriptor, F_GETFL) & ~O_NONBLOCK);

    const auto length = std::uint64_t(status.st_size);
    if (length != 0 && way == TReadWay::Map) {
        TView view(file.Descriptor, length);
        if (view.Made()) {
            const TFileFailure failure = FeedMapped(work, view, file.Descriptor, progress);
            done = failure == TFileFailure::None ? length : 0;
            return failure;
        }
    }
    return FeedByReading(work, file.Descriptor, length, progress, done);
}

} // namespace

TFileFingerprint FileFingerprint(const std::string& path, const TReadProgress& progress, TReadWay way)
{
    TMd5Work work;
    Md5Start(work);
    TFileFingerprint result;
    result.Failure = FeedFile(work, path, progress, way, result.Length);
    Md5Close(work, result.Fingerprint);
    if (!result.Ok())
        result = {result.Failure, {}, 0};
    return result;
}
