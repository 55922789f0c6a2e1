/*
 * Computes several digests of one stream of blocks: MD5 on the calling thread, the others on a
 * helper thread when any are asked for and a thread can be started. Feed posts each block to a
 * ring that Help empties, and Close waits for the ring to drain before it finishes the digests.
 * Lock guards the counters and flags, not the hashing.
 */
#include "digest_set.h"

#include <system_error>

namespace {

bool Has(TAlgorithms algorithms, TAlgorithm algorithm)
{
    return (algorithms & Bit(algorithm)) != 0;
}

} // namespace

TDigestSet::TDigestSet(TAlgorithms algorithms, TFileBlocks::TGuard guard)
    : Algorithms(algorithms | Bit(TAlgorithm::Md5)), Guard(guard)
{
    Md5Start(Md5);
    Sha1Start(Sha1);
    Sha256Start(Sha256);
    Sha512Start(Sha512);
    Blake2bStart(Blake2b);
    if (!Helped(Algorithms))
        return;
    try {
        Helper = std::thread([this] { Help(); });
    } catch (const std::system_error&) {
        // No thread to be had: this one computes them all, in turn.
    }
}

bool TDigestSet::Helped(TAlgorithms algorithms)
{
    return (algorithms & ~Bit(TAlgorithm::Md5)) != 0;
}

TDigestSet::~TDigestSet()
{
    if (!Helper.joinable())
        return;
    {
        // Set under the lock, so that the helper cannot miss it between testing its condition and
        // going to sleep. Blocks still queued are dropped.
        std::lock_guard lock(Lock);
        Stop = true;
    }
    HelperMoved.notify_one();
    Helper.join();
}

void TDigestSet::FeedOthers(const std::uint8_t* bytes, std::uint32_t length)
{
    if (Has(Algorithms, TAlgorithm::Sha256))
        Sha256Feed(Sha256, bytes, length);
    if (Has(Algorithms, TAlgorithm::Sha1))
        Sha1Feed(Sha1, bytes, length);
    if (Has(Algorithms, TAlgorithm::Sha512))
        Sha512Feed(Sha512, bytes, length);
    if (Has(Algorithms, TAlgorithm::Blake2b))
        Blake2bFeed(Blake2b, bytes, length);
}

void TDigestSet::Help()
{
    const TFeed feed = [this](const std::uint8_t* bytes, std::uint32_t length) { FeedOthers(bytes, length); };
    std::unique_lock lock(Lock);
    for (;;) {
        HelperWaiting = true;
        // Waiting for half a ring saves wake-ups: with a ring of 8, the helper would sleep until 4
        // blocks are posted. Closing lifts that threshold; without it a shorter remainder would
        // never be hashed and Close would wait forever.
        HelperMoved.wait(lock, [&] { return Stop || Posted - Done >= BlocksKept / 2 || (Closing && Posted > Done); });
        HelperWaiting = false;
        // Every block there, and those that come meanwhile.
        while (!Stop && Posted > Done) {
            const TBlock block = Queue[Done % BlocksKept];
            lock.unlock();
            const bool read =
                Guard ? Guard(feed, block.Bytes, block.Length) : (FeedOthers(block.Bytes, block.Length), true);
            lock.lock();
            // A failed block still counts as done, so the reader's waits end; the failure itself
            // is kept for good.
            Faulted = Faulted || !read;
            ++Done;
            if (ReaderWaiting)
                ReaderMoved.notify_one();
        }
        if (Stop)
            return;
    }
}

bool TDigestSet::Feed(const std::uint8_t* bytes, std::uint32_t length)
{
    if (!Helper.joinable()) {
        Md5Feed(Md5, bytes, length);
        FeedOthers(bytes, length);
        return true;
    }
    bool wake;
    {
        std::unique_lock lock(Lock);
        ReaderWaiting = true;
        ReaderMoved.wait(lock, [&] { return Posted - Done < BlocksKept; });
        ReaderWaiting = false;
        // Only the pointer is queued, and the helper may read it after Feed returns: the last
        // BlocksKept blocks fed must stay in place, unchanged, until Close has returned or the
        // object is destroyed.
        Queue[Posted % BlocksKept] = {bytes, length};
        ++Posted;
        wake = HelperWaiting && Posted - Done >= BlocksKept / 2;
    }
    if (wake)
        HelperMoved.notify_one();
    Md5Feed(Md5, bytes, length);
    std::lock_guard lock(Lock);
    // True is provisional: the helper may not have reached this block yet, and a failure then
    // shows in a later Feed or in Close.
    return !Faulted;
}

bool TDigestSet::Close(TFileFingerprint& result)
{
    if (Helper.joinable()) {
        std::unique_lock lock(Lock);
        Closing = true;
        HelperMoved.notify_one();
        ReaderWaiting = true;
        // Once the ring is empty the helper no longer touches the digest states, so this thread
        // may finish them.
        ReaderMoved.wait(lock, [&] { return Done == Posted; });
        ReaderWaiting = false;
        if (Faulted)
            return false;
    }
    Md5Close(Md5, result.Fingerprint);
    result.Texts[std::size_t(TAlgorithm::Md5)] = FingerprintText(result.Fingerprint);
    if (Has(Algorithms, TAlgorithm::Sha1)) {
        TSha1Digest digest;
        Sha1Close(Sha1, digest);
        result.Texts[std::size_t(TAlgorithm::Sha1)] = HexText(digest.data(), digest.size());
    }
    if (Has(Algorithms, TAlgorithm::Sha256)) {
        TSha256Digest digest;
        Sha256Close(Sha256, digest);
        result.Texts[std::size_t(TAlgorithm::Sha256)] = HexText(digest.data(), digest.size());
    }
    if (Has(Algorithms, TAlgorithm::Sha512)) {
        TSha512Digest digest;
        Sha512Close(Sha512, digest);
        result.Texts[std::size_t(TAlgorithm::Sha512)] = HexText(digest.data(), digest.size());
    }
    if (Has(Algorithms, TAlgorithm::Blake2b)) {
        TBlake2bDigest digest;
        Blake2bClose(Blake2b, digest);
        result.Texts[std::size_t(TAlgorithm::Blake2b)] = HexText(digest.data(), digest.size());
    }
    return true;
}
