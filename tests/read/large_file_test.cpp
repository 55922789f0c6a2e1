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

TEST_F(LargeFile, PastFourGibibytesMatchesMd5sum)
{
    const off_t length = Length;

    const auto expected = oracle::Md5sum({path});
    ASSERT_EQ(expected.size(), 1u);
    const TFileFingerprint result = FileFingerprint(path);
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.Length, std::uint64_t(length));
    EXPECT_EQ(FingerprintText(result.Fingerprint), expected[0]);
}

// Every digest in the one read, with the others' thread trailing the
// reader across the whole file, each counting past 4 GiB.
TEST_F(LargeFile, EveryDigestInOneReadMatchesCoreutils)
{
    const TFileFingerprint result = FileFingerprint(path, {}, EveryKind);
    ASSERT_TRUE(result.Ok());
    for (TDigestKind kind : ComputedKinds)
        EXPECT_EQ(result.Text(kind), oracle::Sum(oracle::Tool(kind), path)) << oracle::Tool(kind);
}
