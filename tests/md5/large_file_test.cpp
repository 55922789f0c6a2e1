// A file past 4 GiB is fed whole, in several pieces; sparse, so it costs
// no disk, only the time to read it.
#include "fingerprint.h"
#include "oracle.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

TEST(LargeFile, PastFourGibibytesMatchesMd5sum)
{
    char path[] = "/tmp/orvenne-large-XXXXXX";
    const int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    // Removed however the test ends.
    const std::unique_ptr<char, void (*)(char*)> removed(path, [](char* name) { unlink(name); });
    const off_t length = (off_t(1) << 32) + 123;
    // A few marks on either side of the 4 GiB line and at the very end.
    const char mark[] = "Orvenne";
    for (off_t at : {off_t(1) << 32 >> 1, (off_t(1) << 32) - 3, off_t(1) << 32, length - 7})
        ASSERT_EQ(pwrite(descriptor, mark, 7, at), 7);
    ASSERT_EQ(ftruncate(descriptor, length), 0);
    close(descriptor);

    const auto expected = oracle::Md5sum({path});
    ASSERT_EQ(expected.size(), 1u);
    for (TReadWay way : {TReadWay::Read, TReadWay::Map}) {
        const TFileFingerprint result = FileFingerprint(path, {}, way);
        ASSERT_TRUE(result.Ok());
        EXPECT_EQ(result.Length, std::uint64_t(length));
        EXPECT_EQ(FingerprintText(result.Fingerprint), expected[0]) << (way == TReadWay::Map ? "mapped" : "read");
    }
}

// Every digest in the one read, with the others' thread trailing the
// reader across the whole file, each counting past 4 GiB.
TEST(LargeFile, EveryDigestInOneReadMatchesCoreutils)
{
    char path[] = "/tmp/orvenne-large-XXXXXX";
    const int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    const std::unique_ptr<char, void (*)(char*)> removed(path, [](char* name) { unlink(name); });
    const off_t length = (off_t(1) << 32) + 123;
    const char mark[] = "Orvenne";
    for (off_t at : {off_t(1) << 20, (off_t(1) << 32) - 3, length - 7})
        ASSERT_EQ(pwrite(descriptor, mark, 7, at), 7);
    ASSERT_EQ(ftruncate(descriptor, length), 0);
    close(descriptor);

    constexpr const char* Tools[AlgorithmCount] = {"md5sum", "sha1sum", "sha256sum", "sha512sum", "b2sum"};
    const TFileFingerprint result = FileFingerprint(path, {}, TReadWay::Read, (1u << AlgorithmCount) - 1);
    ASSERT_TRUE(result.Ok());
    for (std::size_t algorithm = 0; algorithm < AlgorithmCount; ++algorithm)
        EXPECT_EQ(result.Texts[algorithm], oracle::Sum(Tools[algorithm], path)) << Tools[algorithm];
}
