#include "digest_set.h"

#include "cpu.h"

#include <algorithm>
#include <system_error>

namespace {

// None asked: MD5.
TDigestKinds Asked(TDigestKinds kinds)
{
    return kinds != 0 ? kinds : Bit(TDigestKind::Md5);
}

// The reading thread hands the blocks out besides (and on POSIX systems
// copies them in), so it takes the quickest digest and the helper the
// slower ones: SHA-256 with the SHA extensions beside MD5 went from 0.93 of
// MD5 alone to 0.98 (Zen 5, two processors).
TDigestKinds OwnKinds(TDigestKinds kinds)
{
    TDigestKind quickest = TDigestKind::Untold;
    for (TDigestKind kind : ComputedKinds)
        if (Has(Asked(kinds), kind) &&
            (quickest == TDigestKind::Untold || CostAgainstMd5(kind) < CostAgainstMd5(quickest)))
            quickest = kind;
    return Bit(quickest);
}

} // namespace

TDigestSet::TDigestSet(TDigestKinds kinds)
    : Kinds(Asked(kinds)), Own(OwnKinds(kinds))
{
    for (const TDigestInfo& info : DigestKinds)
        if (Has(Kinds, info.Kind))
            info.Start(Works[info.Kind]);
    if (!Helped(Kinds))
        return;
    try {
        Helper = std::thread([this] { Help(); });
    } catch (const std::system_error&) {
        // No thread to be had: this one computes them all, in turn.
    }
}

bool TDigestSet::Helped(TDigestKinds kinds)
{
    return (Asked(kinds) & ~OwnKinds(kinds)) != 0;
}

TDigestSet::~TDigestSet()
{
    if (!Helper.joinable())
        return;
    {
        std::lock_guard lock(Lock);
        Stop = true;
    }
    HelperMoved.notify_one();
    Helper.join();
}

void TDigestSet::FeedOthers(const std::uint8_t* bytes, std::uint32_t length)
{
    for (const TDigestInfo& info : DigestKinds)
        if (Has(Kinds & ~Own, info.Kind))
            info.Feed(Works[info.Kind], bytes, length);
}

void TDigestSet::Help()
{
    const TFeed feed = [this](const std::uint8_t* bytes, std::uint32_t length) { FeedOthers(bytes, length); };
    std::unique_lock lock(Lock);
    for (;;) {
        HelperWaiting = true;
        HelperMoved.wait(lock, [&] { return Stop || Posted - Done >= BlocksKept / 2 || (Closing && Posted > Done); });
        HelperWaiting = false;
        // Every block there, and those that come meanwhile.
        while (!Stop && Posted > Done) {
            const TBlock block = Queue[Done % BlocksKept];
            lock.unlock();
            FeedOthers(block.Bytes, block.Length);
            lock.lock();
            ++Done;
            if (ReaderWaiting && (Closing ? Done == Posted : Posted - Done <= BlocksKept / 2))
                ReaderMoved.notify_one();
        }
        if (Stop)
            return;
    }
}

void TDigestSet::Feed(const std::uint8_t* bytes, std::uint32_t length)
{
    if (!Helper.joinable()) {
        FeedOwn(bytes, length);
        FeedOthers(bytes, length);
        return;
    }
    bool wake;
    {
        std::unique_lock lock(Lock);
        ReaderWaiting = true;
        ReaderMoved.wait(lock, [&] { return Posted - Done < BlocksKept; });
        ReaderWaiting = false;
        Queue[Posted % BlocksKept] = {bytes, length};
        ++Posted;
        wake = HelperWaiting && Posted - Done >= BlocksKept / 2;
    }
    if (wake)
        HelperMoved.notify_one();
    FeedOwn(bytes, length);
}

void TDigestSet::Close(TFileFingerprint& result)
{
    if (Helper.joinable()) {
        std::unique_lock lock(Lock);
        Closing = true;
        HelperMoved.notify_one();
        ReaderWaiting = true;
        ReaderMoved.wait(lock, [&] { return Done == Posted; });
        ReaderWaiting = false;
    }
    for (const TDigestInfo& info : DigestKinds) {
        if (!Has(Kinds, info.Kind))
            continue;
        std::uint8_t digest[LargestDigest];
        info.Close(Works[info.Kind], digest);
        result.Texts[info.Kind] = HexText(digest, info.Size);
    }
}

void TDigestSet::FeedOwn(const std::uint8_t* bytes, std::uint32_t length)
{
    for (const TDigestInfo& info : DigestKinds)
        if (Has(Own, info.Kind))
            info.Feed(Works[info.Kind], bytes, length);
}
