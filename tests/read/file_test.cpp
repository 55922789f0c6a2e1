#include "cpu.h"
#include "file_fingerprint.h"
#include "refused.h"
#include "oracle.h"
#include "temp_folder.h"
#include "read_guard.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace {

namespace fs = std::filesystem;

class FileFingerprintTest : public TempFolderTest {
protected:
    std::string Write(const std::string& name, std::size_t size)
    {
        std::string bytes(size, '\0');
        std::mt19937 random{unsigned(size)};
        for (char& byte : bytes)
            byte = char(random());
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

const TReadWay Ways[] = {TReadWay::Map, TReadWay::Read};

const char* WayName(TReadWay way)
{
    return way == TReadWay::Map ? "mapped" : "read";
}

TEST_F(FileFingerprintTest, MatchesMd5sumAtEverySizeEitherWay)
{
    std::vector<std::string> paths;
    for (std::size_t size : {0, 1, 63, 64, 65, (1 << 20) + 3, (17 << 20) + 5})
        paths.push_back(Write("size " + std::to_string(size) + " é", size));
    const auto expected = oracle::Md5sum(paths);
    ASSERT_EQ(expected.size(), paths.size());
    for (TReadWay way : Ways)
        for (std::size_t i = 0; i < paths.size(); ++i) {
            SCOPED_TRACE(paths[i] + ", " + WayName(way));
            const std::uint64_t size = fs::file_size(paths[i]);
            std::vector<std::uint64_t> seen;
            const TFileFingerprint result = FileFingerprint(
                paths[i],
                [&](std::uint64_t done, std::uint64_t total) {
                    EXPECT_EQ(total, size);
                    seen.push_back(done);
                    return true;
                },
                way);
            ASSERT_TRUE(result.Ok());
            EXPECT_EQ(FingerprintText(result.Fingerprint), expected[i]);
            EXPECT_EQ(result.Length, size);
            // Told before the first byte, then as it goes, up to the whole.
            ASSERT_FALSE(seen.empty());
            EXPECT_EQ(seen.front(), 0u);
            EXPECT_EQ(seen.back(), size);
            EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        }
}

// Which digest the reading thread computes and which its helper does
// depends on the code each engine runs: every sharing, on either way of
// reading, gives coreutils' fingerprints. Past half the helper's queue, so
// that it works both while the file is read and once it is closed.
TEST_F(FileFingerprintTest, DigestsSharedBetweenThreadsMatchCoreutils)
{
    const std::string path = Write("partagé.iso", (9 << 20) + 77);
    TByKind<std::string> expected;
    for (TDigestKind kind : ComputedKinds) {
        expected[kind] = oracle::Sum(oracle::Tool(kind), path);
        ASSERT_FALSE(expected[kind].empty()) << oracle::Tool(kind);
    }
    const struct {
        const char* name;
        TDigestKinds kinds;
    } sets[] = {
        {"MD5 and SHA-256", Bit(TDigestKind::Md5) | Bit(TDigestKind::Sha256)},
        {"SHA-512 and BLAKE2b", Bit(TDigestKind::Sha512) | Bit(TDigestKind::Blake2b)},
        {"every kind", EveryKind},
    };
    struct TFastestAfter {
        ~TFastestAfter() { UseFastestPaths(); }
    } fastestAfter;
    for (bool portable : {false, true}) {
        if (portable) {
            for (TDigestKind kind : ComputedKinds)
                ASSERT_TRUE(UsePath(kind, TEnginePath::Portable));
        }
        for (TReadWay way : Ways)
            for (const auto& set : sets) {
                SCOPED_TRACE(std::string(set.name) + ", " + WayName(way) + (portable ? ", portable" : ", fastest"));
                const TFileFingerprint result = FileFingerprint(path, {}, way, set.kinds);
                ASSERT_TRUE(result.Ok());
                for (TDigestKind kind : ComputedKinds)
                    EXPECT_EQ(result.Text(kind), Has(set.kinds, kind) ? expected[kind] : "") << oracle::Tool(kind);
                if (Has(set.kinds, TDigestKind::Md5)) {
                    EXPECT_EQ(FingerprintText(result.Fingerprint), expected[TDigestKind::Md5]);
                }
            }
    }
}

TEST_F(FileFingerprintTest, FilesThatCannotBeReadGetNoFingerprint)
{
    const std::string fifo = (folder / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string plain = Write("plain", 10);

    const struct {
        std::string path;
        TFileFailure failure;
    } rows[] = {
        {(folder / "missing").string(), TFileFailure::NotFound},
        {"", TFileFailure::NotFound},
        {plain + "/below-a-file", TFileFailure::NotFound},
        {folder.string(), TFileFailure::Folder},
        {fifo, TFileFailure::NotRegularFile}, // no writer: must not block
        {"/dev/null", TFileFailure::NotRegularFile},
    };
    for (const auto& row : rows)
        ExpectRefused(row.path, row.failure);
}

// /proc files report no length; sysfs files report a page and refuse to be
// mapped. md5sum reads both: so must we.
// A network file system whose server is gone: the network is said, not a
// read error.
TEST(FileFailure, NetworkErrorsSaySo)
{
    for (const int error : {EHOSTDOWN, EHOSTUNREACH, ETIMEDOUT, ESTALE, ENOTCONN, ECONNRESET})
        EXPECT_EQ(FailureOfError(error), TFileFailure::Network) << error;
    EXPECT_EQ(FailureOfError(ENOENT), TFileFailure::NotFound);
    EXPECT_EQ(FailureOfError(EACCES), TFileFailure::AccessDenied);
    EXPECT_EQ(FailureOfError(EIO), TFileFailure::ReadFault);
}

TEST_F(FileFingerprintTest, PseudoFilesAreReadThrough)
{
    for (const char* path : {"/proc/version", "/sys/kernel/mm/transparent_hugepage/enabled",
                             "/sys/devices/system/cpu/online"}) {
        if (!fs::exists(path))
            continue;
        SCOPED_TRACE(path);
        const std::string expected = oracle::Md5sumOfCommand(std::string("cat ") + path);
        const TFileFingerprint result = FileFingerprint(path, {}, TReadWay::Map);
        ASSERT_TRUE(result.Ok());
        EXPECT_NE(FingerprintText(result.Fingerprint), "d41d8cd98f00b204e9800998ecf8427e");
        EXPECT_EQ(FingerprintText(result.Fingerprint), expected);
    }
}

TEST_F(FileFingerprintTest, FileThatShrinksBeforeItIsReadIsAReadFault)
{
    for (TReadWay way : Ways)
        for (std::size_t kept : {0, 100, 5000}) {
            const std::string path = Write("shrinks", 3 * 4096 + 7);
            const TFileFingerprint result = FileFingerprint(
                path,
                [&](std::uint64_t done, std::uint64_t) {
                    if (done == 0) {
                        EXPECT_EQ(truncate(path.c_str(), off_t(kept)), 0);
                    }
                    return true;
                },
                way);
            EXPECT_EQ(result.Failure, TFileFailure::ReadFault) << "kept " << kept << ", " << WayName(way);
        }
}

TEST_F(FileFingerprintTest, FileThatGrowsIsReadAsItWasOpened)
{
    for (TReadWay way : Ways) {
        const std::string path = Write("grows", 10000);
        const std::string before = oracle::Md5sum({path}).at(0);
        const TFileFingerprint result = FileFingerprint(
            path,
            [&](std::uint64_t done, std::uint64_t) {
                if (done == 0)
                    std::ofstream(path, std::ios::binary | std::ios::app) << std::string(5000, 'x');
                return true;
            },
            way);
        ASSERT_TRUE(result.Ok()) << WayName(way);
        EXPECT_EQ(FingerprintText(result.Fingerprint), before) << WayName(way);
        EXPECT_EQ(fs::file_size(path), 15000u);
    }
}

// A sparse file reads fast; a cancel must stop it at once, either way.
TEST_F(FileFingerprintTest, CancelStopsTheReadWithNoFingerprint)
{
    const std::string path = (folder / "sparse").string();
    const std::uint64_t length = std::uint64_t(256) << 20;
    {
        std::ofstream(path, std::ios::binary) << "début";
        ASSERT_EQ(truncate(path.c_str(), off_t(length)), 0);
    }
    for (TReadWay way : Ways)
        for (std::uint64_t stopAt : {std::uint64_t(0), std::uint64_t(1) << 20}) {
            SCOPED_TRACE(std::string(WayName(way)) + ", stop at " + std::to_string(stopAt));
            std::uint64_t last = 0;
            int toldAfterNo = 0;
            bool stopped = false;
            const TFileFingerprint result = FileFingerprint(
                path,
                [&](std::uint64_t done, std::uint64_t) {
                    toldAfterNo += stopped;
                    last = done;
                    stopped = stopped || done >= stopAt;
                    return !stopped;
                },
                way);
            EXPECT_EQ(result.Failure, TFileFailure::Cancelled);
            EXPECT_EQ(result.Fingerprint, TFingerprint{});
            EXPECT_EQ(toldAfterNo, 0);
            EXPECT_LT(last, length / 8);
        }
}

// A mapping whose file was cut short faults (SIGBUS) past the last page.
struct ShrunkMapping {
    explicit ShrunkMapping(const std::string& path)
    {
        std::ofstream(path, std::ios::binary) << std::string(Length, 'm');
        descriptor = open(path.c_str(), O_RDONLY);
        base = static_cast<const std::uint8_t*>(mmap(nullptr, Length, PROT_READ, MAP_SHARED, descriptor, 0));
        truncated = truncate(path.c_str(), 0) == 0;
    }
    ~ShrunkMapping()
    {
        munmap(const_cast<std::uint8_t*>(base), Length);
        close(descriptor);
    }
    static constexpr std::size_t Length = 8 * 4096;
    int descriptor;
    const std::uint8_t* base;
    bool truncated;
};

TEST_F(FileFingerprintTest, GuardTurnsEveryReadFaultIntoAResult)
{
    // On this thread, and on another: files are read off the window's.
    for (bool elsewhere : {false, true}) {
        const auto faults = [&] {
            for (int fault = 0; fault < 3; ++fault) {
                ShrunkMapping mapping((folder / "cut").string());
                ASSERT_NE(mapping.base, MAP_FAILED);
                ASSERT_TRUE(mapping.truncated);
                TMd5Work work;
                Md5Start(work);
                const TFeed feed = [&](const std::uint8_t* bytes, std::uint32_t n) { Md5Feed(work, bytes, n); };
                EXPECT_FALSE(FeedGuarded(feed, mapping.base, mapping.Length))
                    << "fault " << fault << (elsewhere ? " on another thread" : "");
            }
        };
        if (elsewhere)
            std::thread(faults).join();
        else
            faults();
    }
    // And a sound mapping still reads through.
    const std::string path = Write("sound", 100000);
    TMd5Work work;
    Md5Start(work);
    const int descriptor = open(path.c_str(), O_RDONLY);
    void* base = mmap(nullptr, 100000, PROT_READ, MAP_SHARED, descriptor, 0);
    const TFeed feed = [&](const std::uint8_t* bytes, std::uint32_t n) { Md5Feed(work, bytes, n); };
    EXPECT_TRUE(FeedGuarded(feed, static_cast<const std::uint8_t*>(base), 100000));
    TFingerprint fingerprint;
    Md5Close(work, fingerprint);
    munmap(base, 100000);
    close(descriptor);
    EXPECT_EQ(FingerprintText(fingerprint), oracle::Md5sum({path}).at(0));
}

TEST_F(FileFingerprintTest, SigbusOutsideAGuardedReadStillEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = (folder / "unguarded").string();
    EXPECT_EXIT(
        {
            FileFingerprint(Write("any", 10), {}, TReadWay::Map); // the guard is installed by now
            ShrunkMapping mapping(path);
            volatile std::uint8_t byte = mapping.base[mapping.Length - 1];
            (void)byte;
            std::exit(0);
        },
        testing::KilledBySignal(SIGBUS), "");
}

TEST(FingerprintText, Digits)
{
    TFingerprint counting;
    for (std::size_t i = 0; i < counting.size(); ++i)
        counting[i] = std::uint8_t(i);
    TFingerprint ff;
    ff.fill(0xff);
    TFingerprint mixed = {0xd4, 0x1d, 0x8c, 0xd9, 0x8f, 0x00, 0xb2, 0x04,
                          0xe9, 0x80, 0x09, 0x98, 0xec, 0xf8, 0x42, 0x7e};
    const struct {
        TFingerprint fingerprint;
        const char* text;
    } rows[] = {
        {TFingerprint{}, "00000000000000000000000000000000"},
        {counting, "000102030405060708090a0b0c0d0e0f"},
        {ff, "ffffffffffffffffffffffffffffffff"},
        {mixed, "d41d8cd98f00b204e9800998ecf8427e"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FingerprintText(row.fingerprint), row.text);
}

} // namespace
