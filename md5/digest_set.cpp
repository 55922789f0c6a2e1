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
    if (Algorithms == Bit(TAlgorithm::Md5))
        return;
    try {
        Helper = std::thread([this] { Help(); });
    } catch (const std::system_error&) {
        // No thread to be had: this one computes them all, in turn.
    }
}

TDigestSet::~TDigestSet()
{
    if (!Helper.joinable())
        return;
    {
        std::lock_guard lock(Lock);
        Stop = true;
    }
    Moved.notify_all();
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
    for (std::uint64_t taken = 0;;) {
        const std::uint8_t* bytes;
        std::uint32_t length;
        {
            std::unique_lock lock(Lock);
            Moved.wait(lock, [&] { return Stop || Posted != taken; });
            if (Stop)
                return;
            taken = Posted;
            bytes = Bytes;
            length = Length;
        }
        const bool read = Guard ? Guard(feed, bytes, length) : (FeedOthers(bytes, length), true);
        {
            std::lock_guard lock(Lock);
            Faulted = Faulted || !read;
            Done = taken;
        }
        Moved.notify_all();
    }
}

bool TDigestSet::Feed(const std::uint8_t* bytes, std::uint32_t length)
{
    if (!Helper.joinable()) {
        Md5Feed(Md5, bytes, length);
        FeedOthers(bytes, length);
        return true;
    }
    std::uint64_t block;
    {
        std::lock_guard lock(Lock);
        Bytes = bytes;
        Length = length;
        block = ++Posted;
    }
    Moved.notify_all();
    Md5Feed(Md5, bytes, length);
    // The block stays the reader's until the helper is done with it.
    std::unique_lock lock(Lock);
    Moved.wait(lock, [&] { return Done == block; });
    return !Faulted;
}

void TDigestSet::Close(TFileFingerprint& result)
{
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
}
