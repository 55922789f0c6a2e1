// The digests one read computes: MD5 on the reading thread, the others on a
// thread of their own over the same blocks, so that a second digest costs
// no second read and little time.
#pragma once

#include "file_read.h"
#include "fingerprint.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class TDigestSet {
public:
    // `guard`: how the helper reads the blocks it is handed, where a plain
    // read could fault.
    TDigestSet(TAlgorithms algorithms, TFileBlocks::TGuard guard);
    ~TDigestSet();
    TDigestSet(const TDigestSet&) = delete;
    TDigestSet& operator=(const TDigestSet&) = delete;

    // Every digest takes the block; back when all have. False when the
    // helper's reading of it faulted.
    bool Feed(const std::uint8_t* bytes, std::uint32_t length);
    // The digests' texts, and MD5's bytes.
    void Close(TFileFingerprint& result);

private:
    void FeedOthers(const std::uint8_t* bytes, std::uint32_t length);
    void Help();

    const TAlgorithms Algorithms;
    const TFileBlocks::TGuard Guard;
    TMd5Work Md5;
    TSha1Work Sha1;
    TSha256Work Sha256;
    TSha512Work Sha512;
    TBlake2bWork Blake2b;

    // The block handed over, and how many blocks were handed and are done:
    // all under the lock. (C++20's atomic waits hang under mingw's library.)
    std::mutex Lock;
    std::condition_variable Moved;
    const std::uint8_t* Bytes = nullptr;
    std::uint32_t Length = 0;
    std::uint64_t Posted = 0;
    std::uint64_t Done = 0;
    bool Stop = false;
    bool Faulted = false;
    std::thread Helper;   // last: it starts once everything above exists
};
