// The fingerprints of a whole file, read once: why a file has none, which
// file was read, and the call that reads it.
#pragma once

#include "blocks.h"
#include "digest.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Why a file has no fingerprint. A file that was not read never gets one:
// the fingerprint of zero bytes is reserved for files that are empty.
enum class TFileFailure {
    None,
    NotFound,       // no such file, or the path is empty
    AccessDenied,
    Folder,
    NotRegularFile, // FIFO, socket, device
    ReadFault,      // the storage failed, or the file shrank while it was read
    Cancelled,      // the caller stopped the read
    Changing,       // it was rewritten or replaced each time it was read
    Network,        // the network share that holds it does not answer, or is not there
    InUse,          // another program holds it, a browser still downloading it most likely
};

// What a system error met while opening or reading a file stands for
// (errno on POSIX systems, GetLastError() on Windows).
TFileFailure FailureOfError(long error);

// Which file a path named, and as it stood. A file replaced, rewritten,
// grown or shrunk since has another stamp, its dates set back included.
struct TFileStamp {
    std::uint64_t Device = 0;
    std::uint64_t Identity = 0; // the inode, or Windows' file index
    std::uint64_t Length = 0;
    std::int64_t Modified = 0;  // the content's last change
    std::int64_t Changed = 0;   // the file's last change, which no program can set back

    bool operator==(const TFileStamp&) const = default;
};

struct TFileFingerprint {
    TFileFailure Failure = TFileFailure::None;
    std::uint64_t Length = 0; // bytes read
    TFileStamp Stamp;         // the file read, as it stood when opened
    // Each kind's digest as lowercase hexadecimal digits, by kind; empty
    // for those not asked for, and for every kind after a failure.
    TByKind<std::string> Texts;

    bool Ok() const { return Failure == TFileFailure::None; }
    const std::string& Text(TDigestKind kind) const { return Texts[kind]; }
};

// Called once the file is open, before its first byte is read, then after
// every piece: `done` bytes of `total` (0 when the file gives no length).
// Answering false stops the read: the result is then Cancelled.
using TReadProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;


// `path` is a byte string as the file system takes it (UTF-8 on Windows).
// The file is read in one pass, start to end; it is never written. Each
// kind in `kinds` is computed over the same blocks: the first on the
// reading thread, the others on a thread of their own. `also` takes every
// block too, on the reading thread, before the next is read (a signature's
// checker, which must see the very bytes the digests see).
TFileFingerprint FileFingerprint(const std::string& path, const TReadProgress& progress = {},
                                 TDigestKinds kinds = Bit(TDigestKind::Md5), const TFeed& also = {});

// The stamp of the file that `path` names now; none when it cannot be looked at.
std::optional<TFileStamp> FileStampNow(const std::string& path);

// Another program holds the file open for writing (a browser still
// downloading it, stalled or idle), or wrote it in the last seconds: a
// download perhaps not finished. Linux looks at the person's processes
// in /proc; on Windows, always false: Windows refuses the read of a file
// held for writing instead.
bool BeingWritten(const std::string& path);
