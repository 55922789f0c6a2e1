// FileFingerprint, the same on every system: the file's blocks, in order,
// to the engine.
#include "digest_set.h"
#include "file_read.h"

namespace {

bool Continue(const TReadProgress& progress, std::uint64_t done, std::uint64_t total)
{
    return !progress || progress(done, total);
}

TFileFailure FeedAll(TDigestSet& digests, TOpenedFile& file, const TReadProgress& progress, const TFeed& also,
                     std::uint64_t& done)
{
    if (!Continue(progress, 0, file.Length))
        return TFileFailure::Cancelled;
    const TFeed feed = [&](const std::uint8_t* bytes, std::uint32_t length) {
        digests.Feed(bytes, length);
        if (also)
            also(bytes, length);
    };
    for (;;) {
        TFileFailure failure = TFileFailure::None;
        const std::uint32_t got = file.Blocks->Next(feed, failure);
        if (failure != TFileFailure::None)
            return failure;
        if (got == 0)
            return file.Blocks->Ended(done);
        done += got;
        if (!Continue(progress, done, file.Length))
            return TFileFailure::Cancelled;
    }
}

} // namespace

TFileFingerprint FileFingerprint(const std::string& path, const TReadProgress& progress, TDigestKinds kinds,
                                 const TFeed& also)
{
    TFileFingerprint result;
    TOpenedFile file = OpenFileBlocks(path, TDigestSet::Helped(kinds) ? BlocksKept : 0);
    result.Failure = file.Failure;
    result.Stamp = file.Stamp;
    if (result.Ok()) {
        // After `file`, so it goes first: its helper thread has stopped
        // before the blocks it may still be reading are freed.
        TDigestSet digests(kinds);
        result.Failure = FeedAll(digests, file, progress, also, result.Length);
        if (result.Ok())
            digests.Close(result);
    }
    if (!result.Ok())
        result = {result.Failure, {}, 0, {}, {}};
    return result;
}
