// The digests one read computes: the quickest on the reading thread, the
// others on a thread of their own over the same blocks, so that a second
// digest costs no second read and little time. A digest alone runs on the
// reading thread, with no helper.
#pragma once

#include "blocks.h"
#include "file_fingerprint.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class TDigestSet {
public:
    explicit TDigestSet(TDigestKinds kinds);
    ~TDigestSet();
    TDigestSet(const TDigestSet&) = delete;
    TDigestSet& operator=(const TDigestSet&) = delete;

    // More than one digest is asked for: a helper thread computes the others.
    static bool Helped(TDigestKinds kinds);

    // Every digest takes the block: the reading thread's own before this
    // returns, the others up to BlocksKept blocks later.
    void Feed(const std::uint8_t* bytes, std::uint32_t length);
    // Once every block is fed: the digests' texts, and MD5's bytes when it
    // was asked for.
    void Close(TFileFingerprint& result);

private:
    void FeedOwn(const std::uint8_t* bytes, std::uint32_t length);
    void FeedOthers(const std::uint8_t* bytes, std::uint32_t length);
    void Help();

    const TDigestKinds Kinds;
    const TDigestKinds Own; // the reading thread's
    // By kind; only those in Kinds are started.
    TByKind<TDigestWork> Works;

    // The blocks handed over and not yet done, and how many were handed and
    // are done: all under the lock. A side is woken only when it sleeps,
    // the helper once half the queue is there and the reading thread once
    // half is free (or all is done, when it closes): a wake-up costs more
    // than hashing a block with SHA-256. (C++20's atomic waits hang under
    // mingw's library.)
    struct TBlock {
        const std::uint8_t* Bytes;
        std::uint32_t Length;
    };
    std::mutex Lock;
    std::condition_variable HelperMoved, ReaderMoved;
    std::array<TBlock, BlocksKept> Queue{};
    std::uint64_t Posted = 0;
    std::uint64_t Done = 0;
    bool HelperWaiting = false;
    bool ReaderWaiting = false;
    bool Closing = false;
    bool Stop = false;
    std::thread Helper;   // last: it starts once everything above exists
};
