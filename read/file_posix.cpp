// FileFingerprint on POSIX systems: open, then read the file in large
// blocks, a thread bringing the next ones into the cache meanwhile.
#include "file_read.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <ctime>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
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
static_assert(BlocksHeld(BlocksKept) * ReadBuffer <= 20 << 20, "a read keeps at most 20 MiB of blocks");

TFileFailure FailureOf(int error)
{
    return FailureOfError(error);
}

TFileFailure KindFailure(const struct stat& status)
{
    if (S_ISDIR(status.st_mode))
        return TFileFailure::Folder;
    if (!S_ISREG(status.st_mode))
        return TFileFailure::NotRegularFile;
    return TFileFailure::None;
}

// Closed once its blocks are read.
class TFile {
public:
    explicit TFile(const std::string& path)
        // O_NONBLOCK: a FIFO without a writer must not hold the read.
        : Descriptor(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC))
    {
    }
    TFile(TFile&& other) noexcept
        : Descriptor(std::exchange(other.Descriptor, -1))
    {
    }
    ~TFile()
    {
        if (Descriptor >= 0)
            close(Descriptor);
    }
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;
    TFile& operator=(TFile&& other) noexcept
    {
        std::swap(Descriptor, other.Descriptor);
        return *this;
    }

    int Descriptor;
};

// With a cold cache, reading and hashing would take turns: the engine waits
// for the disk, then the disk for the engine. A thread of its own brings the
// pages into the cache ahead of the engine, so that the engine finds them
// there.
class TReadAhead {
public:
    TReadAhead(int descriptor, std::uint64_t length)
        : Descriptor(descriptor), Length(length)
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
            if (!BringIntoCache(ahead, step, scratch))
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

TFileStamp StampOf(const struct stat& status)
{
    const auto nanoseconds = [](const struct timespec& time) {
        return std::int64_t(time.tv_sec) * 1000000000 + time.tv_nsec;
    };
    return {std::uint64_t(status.st_dev), std::uint64_t(status.st_ino), std::uint64_t(status.st_size),
            nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
}

// Every file, those that report no length though they have bytes (under
// /proc) included. `length` is the size the file reported, 0 for none: no
// more is read, and a file that ends early and is now shorter than that has
// shrunk.
//
// The blocks' memory is mapped on its own, so that it goes back to the
// system when the read ends: taken from the heap, the 16 MiB of each read
// stopped while stalled stayed with its thread's arena once it ended.
class TBlockMemory {
public:
    explicit TBlockMemory(std::size_t length)
        : Length(length), Base(mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))
    {
        if (Base == MAP_FAILED)
            throw std::bad_alloc();
    }
    ~TBlockMemory() { munmap(Base, Length); }
    TBlockMemory(const TBlockMemory&) = delete;
    TBlockMemory& operator=(const TBlockMemory&) = delete;

    std::uint8_t* Bytes() const { return static_cast<std::uint8_t*>(Base); }

private:
    const std::size_t Length;
    void* const Base;
};

class TReadBlocks : public TFileBlocks {
public:
    TReadBlocks(TFile&& file, std::uint64_t length, std::size_t trailing)
        : File(std::move(file)), Length(length), Slots(BlocksHeld(trailing)), Buffer(Slots * ReadBuffer)
    {
        posix_fadvise(File.Descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
    }

    std::uint32_t Next(const TFeed& feed, TFileFailure& failure) override
    {
        if (!Ahead)
            Ahead = std::make_unique<TReadAhead>(File.Descriptor, Length);
        std::size_t wanted = ReadBuffer;
        if (Length != 0)
            wanted = std::size_t(std::min<std::uint64_t>(wanted, Length - Done));
        if (wanted == 0)
            return 0;
        // Buffers in turn: a block stays while the next ones are fed.
        Turn = (Turn + 1) % Slots;
        std::uint8_t* const buffer = Buffer.Bytes() + Turn * ReadBuffer;
        ssize_t got;
        do
            got = read(File.Descriptor, buffer, wanted);
        while (got < 0 && errno == EINTR);
        if (got < 0) {
            failure = FailureOf(errno) == TFileFailure::Network ? TFileFailure::Network : TFileFailure::ReadFault;
            return 0;
        }
        if (got == 0)
            return 0;
        feed(buffer, std::uint32_t(got));
        Done += std::uint64_t(got);
        if (Done % Piece < std::uint64_t(got))
            Ahead->Hashed(Done);
        return std::uint32_t(got);
    }

    TFileFailure Ended(std::uint64_t done) override
    {
        if (Length != 0 && done < Length && SizeNow(File.Descriptor) < std::int64_t(Length))
            return TFileFailure::ReadFault;
        return TFileFailure::None;
    }

private:
    TFile File;
    const std::uint64_t Length;
    const std::size_t Slots;
    const TBlockMemory Buffer;
    std::size_t Turn = 0;
    std::unique_ptr<TReadAhead> Ahead;
    std::uint64_t Done = 0;
};

} // namespace

TOpenedFile OpenFileBlocks(const std::string& path, std::size_t trailing)
{
    TOpenedFile opened;
    // Looked at before it is opened: opening a device can act on it.
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        opened.Failure = FailureOf(errno);
        return opened;
    }
    if ((opened.Failure = KindFailure(status)) != TFileFailure::None)
        return opened;

    TFile file(path);
    if (file.Descriptor < 0) {
        opened.Failure = FailureOf(errno);
        return opened;
    }
    // It may have been replaced between the two looks.
    if (fstat(file.Descriptor, &status) != 0) {
        opened.Failure = FailureOf(errno);
        return opened;
    }
    if ((opened.Failure = KindFailure(status)) != TFileFailure::None)
        return opened;
    // Reads block from here on, as they do for every regular file.
    fcntl(file.Descriptor, F_SETFL, fcntl(file.Descriptor, F_GETFL) & ~O_NONBLOCK);

    opened.Length = std::uint64_t(status.st_size);
    opened.Stamp = StampOf(status);
    opened.Blocks = std::make_unique<TReadBlocks>(std::move(file), opened.Length, trailing);
    return opened;
}

std::optional<TFileStamp> FileStampNow(const std::string& path)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return StampOf(status);
}

bool BeingWritten(const std::string& path)
{
    struct stat file;
    if (stat(path.c_str(), &file) != 0)
        return false;
    // A writer between two of its writes.
    constexpr time_t Lately = 3;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec - file.st_mtim.tv_sec < Lately)
        return true;
    // Each process's open files, those of the person's that /proc lets
    // us see: the file among them, opened to write.
    DIR* processes = opendir("/proc");
    if (!processes)
        return false;
    bool held = false;
    while (const dirent* process = held ? nullptr : readdir(processes)) {
        const std::string pid = process->d_name;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string folder = "/proc/" + pid + "/fd";
        DIR* descriptors = opendir(folder.c_str());
        if (!descriptors)
            continue;
        while (const dirent* descriptor = held ? nullptr : readdir(descriptors)) {
            if (descriptor->d_name[0] == '.')
                continue;
            struct stat target;
            if (stat((folder + "/" + descriptor->d_name).c_str(), &target) != 0 || target.st_dev != file.st_dev ||
                target.st_ino != file.st_ino)
                continue;
            std::ifstream info("/proc/" + pid + "/fdinfo/" + descriptor->d_name);
            for (std::string key; info >> key;) {
                if (key != "flags:")
                    continue;
                unsigned long flags = 0;
                info >> std::oct >> flags;
                held = (flags & O_ACCMODE) != O_RDONLY;
                break;
            }
        }
        closedir(descriptors);
    }
    closedir(processes);
    return held;
}

TFileFailure FailureOfError(long error)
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
    // A network file system (NFS, SMB, sshfs) whose server is gone.
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ENETRESET:
    case ECONNABORTED:
    case ECONNRESET:
    case ECONNREFUSED:
    case ETIMEDOUT:
    case ENOTCONN:
    case ESTALE:
    case ECOMM:
    case EREMOTEIO:
        return TFileFailure::Network;
    default:
        return TFileFailure::ReadFault;
    }
}
