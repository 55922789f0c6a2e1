// A file past 4 GiB is fed whole, in several pieces; sparse, so it costs
// no disk, only the time to read it.
#include "file_fingerprint.h"
#include "oracle.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr off_t Length = (off_t(1) << 32) + 123;

// A sparse file of 4 GiB and more, removed however the test ends, with a
// few marks on either side of the 4 GiB line and at the very end.
class LargeFile : public testing::Test {
protected:
    void SetUp() override
    {
        const int descriptor = mkstemp(path);
        ASSERT_GE(descriptor, 0);
        made = true;
        const char mark[] = "Orvenne";
        for (off_t at : {off_t(1) << 32 >> 1, (off_t(1) << 32) - 3, off_t(1) << 32, Length - 7})
            ASSERT_EQ(pwrite(descriptor, mark, 7, at), 7);
        ASSERT_EQ(ftruncate(descriptor, Length), 0);
        close(descriptor);
    }
    void TearDown() override
    {
        if (made)
            unlink(path);
    }

    char path[32] = "/tmp/orvenne-large-XXXXXX";
    bool made = false;
};

} // namespace

// Every digest in the one read, with the others' thread trailing the
// reader across the whole file, each counting past 4 GiB. The file is always
// the same bytes: its digests, as coreutils' tools gave them (md5sum,
// sha1sum, sha256sum, sha512sum, b2sum) on 18 December 2026, are written
// here, so that the test reads the file once, in some seconds, rather than
// waiting for five tools to read 4 GiB each. The tools' comparison at every
// size is file_test's, over smaller files.
TEST_F(LargeFile, PastFourGibibytesEveryDigestInOneRead)
{
    TByKind<std::string> expected;
    expected[TDigestKind::Md5] = "5a6ebc72158a1d6f52e3dfe62e0ee857";
    expected[TDigestKind::Sha1] = "70ea26c6a38693f40152c24e52df9534d495ba36";
    expected[TDigestKind::Sha256] = "2f0c0be49f0f58878dc3b202723b1d0934c78300a0a3b9371596daac8e149aab";
    expected[TDigestKind::Sha512] = "86832d445b34a8bdff70056a5b3bdbe096c94ac86a583abc8c7fe6ade2f1275779ab8f0d922f16f31994"
                                    "01acdff6528441fe779659eaf4c059f3e1bae448eac9";
    expected[TDigestKind::Blake2b] = "5da01e63d47b227756d10eb71c9ffc072e862d46a4cb1799639ce5349ebe6056be3af1ed16cb9608fe"
                                     "df8bb02abc57c567bca6bcc8a5c68a9b3e96c49274e084";
    const TFileFingerprint result = FileFingerprint(path, {}, EveryKind);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.Length, std::uint64_t(Length));
    for (TDigestKind kind : ComputedKinds)
        EXPECT_EQ(result.Text(kind), expected[kind]) << oracle::Tool(kind);
}
