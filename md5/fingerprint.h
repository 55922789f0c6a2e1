// The fingerprint of a whole file, and its text form.
#pragma once

#include "md5.h"

#include <cstdint>
#include <functional>
#include <string>

// Why a file has no fingerprint. A file that was not read never gets one:
// the fingerprint of zero bytes is reserved for files that are empty.
enum class TFileFailure {
    None,
    NotFound,       // no such file, or the path is empty
    AccessDenied,
    Folder,
    NotRegularFile, // FIFO, socket, device
    CannotMap,
    ReadFault,      // the storage failed, or the file shrank while it was read
};

struct TFileFingerprint {
    TFileFailure Failure = TFileFailure::None;
    TFingerprint Fingerprint{}; // meaningful only without a failure

    bool Ok() const { return Failure == TFileFailure::None; }
};

// Called once while the file is mapped, before it is read: the window hands
// over its pending events there.
using TPendingMessages = std::function<void()>;

// `path` is a byte string as the file system takes it. The file is mapped
// read-only and fed whole; it is never written.
TFileFingerprint FileFingerprint(const std::string& path, const TPendingMessages& handlePendingMessages = {});

// 32 lowercase hexadecimal digits, byte 0 first, high nibble first.
std::string FingerprintText(TFingerprint fingerprint);

// Feeds a run of any length, in pieces that Md5Feed takes.
void Md5FeedWhole(TMd5Work& work, const std::uint8_t* input, std::uint64_t length);
