// FileFingerprint on POSIX systems: open, map the whole file read-only, feed
// the mapping in one pass.
#include "fingerprint.h"
#include "read_guard.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
        // O_NONBLOCK: a FIFO without a writer must not hold the window.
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
        if (Base != MAP_FAILED) {
            // Hints only: their refusal changes nothing.
            madvise(Base, Length, MADV_SEQUENTIAL);
            madvise(Base, Length, MADV_HUGEPAGE);
        }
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

std::int64_t SizeNow(int descriptor)
{
    struct stat status;
    return fstat(descriptor, &status) == 0 ? status.st_size : -1;
}

// A regular file that reports no length may still have bytes (those under
// /proc do); mmap refuses length 0, so it is read through instead.
TFileFailure FeedByReading(TMd5Work& work, int descriptor)
{
    std::uint8_t buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got == 0)
            return TFileFailure::None;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return TFileFailure::ReadFault;
        }
        Md5Feed(work, buffer, std::uint32_t(got));
    }
}

TFileFailure FeedFile(TMd5Work& work, const std::string& path, const TPendingMessages& handlePendingMessages)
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

    if (status.st_size == 0)
        return FeedByReading(work, file.Descriptor);

    TView view(file.Descriptor, std::uint64_t(status.st_size));
    if (!view.Made())
        return TFileFailure::CannotMap;

    if (handlePendingMessages)
        handlePendingMessages();

    // Bytes past the end of a shrunk file read as zeros up to the page's end
    // and fault beyond it: either way they are not the file's. A file that
    // grew is fed as mapped.
    if (SizeNow(file.Descriptor) < std::int64_t(view.Length))
        return TFileFailure::ReadFault;
    if (!Md5FeedGuarded(work, view.Bytes(), view.Length))
        return TFileFailure::ReadFault;
    if (SizeNow(file.Descriptor) < std::int64_t(view.Length))
        return TFileFailure::ReadFault;
    return TFileFailure::None;
}

} // namespace

TFileFingerprint FileFingerprint(const std::string& path, const TPendingMessages& handlePendingMessages)
{
    TMd5Work work;
    Md5Start(work);
    TFileFingerprint result;
    result.Failure = FeedFile(work, path, handlePendingMessages);
    Md5Close(work, result.Fingerprint);
    if (!result.Ok())
        result.Fingerprint = {};
    return result;
}
