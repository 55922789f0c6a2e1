/*
 * Compares FileFingerprint with what coreutils computes for the same bytes, over many sizes,
 * sharings of the digests between threads, and pseudo files, then checks the failure given when a
 * file cannot be read. The progress callback is also the tests' way into a running read: its first
 * call comes with 0 bytes done, when the file's length is already known, so a test can shrink,
 * extend or cancel at a known moment. Returning true lets the read go on, false stops it. The last
 * test covers the conversion of a fingerprint to text alone.
 */
#include "cpu.h"
#include "file_fingerprint.h"
#include "refused.h"
#include "oracle.h"
#include "temp_folder.h"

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
    // Creates the file in the test's temporary folder and returns its path. The generator is
    // seeded with the size, so a given size yields the same bytes on each run and a failure can be
    // repeated.
    std::string Write(const std::string& name, std::size_t size)
    {
        std::string bytes(size, '\0');
        std::mt19937 random{unsigned(size)};
        for (char& byte : bytes)
            byte = char(random());
        const std::string path = (folder / name).string();
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // a reader gets the path.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(FileFingerprintTest, MatchesMd5sumAtEverySize)
{
    std::vector<std::string> paths;
    // 63, 64 and 65 lie around MD5's 64-byte block, where padding changes shape. The two large
    // sizes, 1048579 and 17825797 bytes, end a little past a whole MiB. The space and the accent
    // put unusual names to the test as well.
    for (std::size_t size : {0, 1, 63, 64, 65, (1 << 20) + 3, (17 << 20) + 5})
        paths.push_back(Write("size " + std::to_string(size) + " é", size));
    const auto expected = oracle::Md5sum(paths);
    // Without one digest per path, expected[i] below could read past the end.
    ASSERT_EQ(expected.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
            SCOPED_TRACE(paths[i]);
            const std::uint64_t size = fs::file_size(paths[i]);
            std::vector<std::uint64_t> seen;
            const TFileFingerprint result = FileFingerprint(
                paths[i],
                [&](std::uint64_t done, std::uint64_t total) {
                    EXPECT_EQ(total, size);
                    seen.push_back(done);
                    return true;
                });
            ASSERT_TRUE(result.Ok());
            EXPECT_EQ(result.Text(TDigestKind::Md5), expected[i]);
            EXPECT_EQ(result.Length, size);
            // Told before the first byte, then as it goes, up to the whole.
            ASSERT_FALSE(seen.empty());
            // For the empty file 0 is both the start and the whole, so a single call satisfies
            // both checks.
            EXPECT_EQ(seen.front(), 0u);
            EXPECT_EQ(seen.back(), size);
            // Sorted means never going back; the same count may be told twice.
            EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        }
}

// Which digest the reading thread computes and which its helper does
// depends on the code each engine runs: every sharing gives coreutils'
// fingerprints. Past half the helper's queue, so
// that it works both while the file is read and once it is closed.
TEST_F(FileFingerprintTest, DigestsSharedBetweenThreadsMatchCoreutils)
{
    const std::string path = Write("partagé.iso", (9 << 20) + 77);
    // Filled for each computed kind, whichever set is asked for later, so the sets can share one
    // run of the tools.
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
    // A failed ASSERT returns from the test at once. Restoring the engines in a destructor covers
    // that exit too, so that later tests do not run on the portable ones.
    struct TFastestAfter {
        ~TFastestAfter() { UseFastestPaths(); }
    } fastestAfter;
    // The order matters: the first round uses the engines as they stand, and the second switches
    // them all to portable code.
    for (bool portable : {false, true}) {
        if (portable) {
            for (TDigestKind kind : ComputedKinds)
                ASSERT_TRUE(UsePath(kind, TEnginePath::Portable));
        }
        for (const auto& set : sets) {
                SCOPED_TRACE(std::string(set.name) + (portable ? ", portable" : ", fastest"));
                const TFileFingerprint result = FileFingerprint(path, {}, set.kinds);
                ASSERT_TRUE(result.Ok());
                // A kind that was not asked for must have an empty text, not a digest computed for
                // nothing.
                for (TDigestKind kind : ComputedKinds)
                    EXPECT_EQ(result.Text(kind), Has(set.kinds, kind) ? expected[kind] : "") << oracle::Tool(kind);
            }
    }
}

TEST_F(FileFingerprintTest, FilesThatCannotBeReadGetNoFingerprint)
{
    const std::string fifo = (folder / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string plain = Write("plain", 10);

    // A path below a plain file fails in the system with ENOTDIR rather than ENOENT; both are
    // expected to come out as NotFound.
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
    // The errno values are handed straight to FailureOfError, so no network or server is needed.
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
        // These files depend on the kernel and its configuration; one that is absent is passed
        // over, not failed.
        if (!fs::exists(path))
            continue;
        SCOPED_TRACE(path);
        // cat reads until the end of the data, whatever length the file reports, so it gives the
        // bytes to match.
        const std::string expected = oracle::Md5sumOfCommand(std::string("cat ") + path);
        const TFileFingerprint result = FileFingerprint(path);
        ASSERT_TRUE(result.Ok());
        EXPECT_NE(result.Text(TDigestKind::Md5), "d41d8cd98f00b204e9800998ecf8427e");
        EXPECT_EQ(result.Text(TDigestKind::Md5), expected);
    }
}

TEST_F(FileFingerprintTest, FileThatShrinksBeforeItIsReadIsAReadFault)
{
    // Out of 12295 bytes, the cuts leave nothing, part of the first 4096-byte page, or 904 bytes
    // of the second page.
    for (std::size_t kept : {0, 100, 5000}) {
            // The same name is written again in each round, which brings the file back to its full
            // length.
            const std::string path = Write("shrinks", 3 * 4096 + 7);
            const TFileFingerprint result = FileFingerprint(
                path,
                [&](std::uint64_t done, std::uint64_t) {
                    // Cutting only on the first call puts the change after the length was taken
                    // and before any byte was read.
                    if (done == 0) {
                        EXPECT_EQ(truncate(path.c_str(), off_t(kept)), 0);
                    }
                    // The read is told to continue, so the failure comes from the missing bytes
                    // and not from a cancel.
                    return true;
                });
            EXPECT_EQ(result.Failure, TFileFailure::ReadFault) << "kept " << kept;
        }
}

TEST_F(FileFingerprintTest, FileThatGrowsIsReadAsItWasOpened)
{
    {
        const std::string path = Write("grows", 10000);
        // Taken while the file still has its 10000 bytes; the 5000 appended during the read must
        // leave no trace in the result.
        const std::string before = oracle::Md5sum({path}).at(0);
        const TFileFingerprint result = FileFingerprint(
            path,
            [&](std::uint64_t done, std::uint64_t) {
                if (done == 0)
                    std::ofstream(path, std::ios::binary | std::ios::app) << std::string(5000, 'x');
                return true;
            });
        ASSERT_TRUE(result.Ok());
        EXPECT_EQ(result.Text(TDigestKind::Md5), before);
        // Proves that the append took place: without it the digests would agree for no good
        // reason.
        EXPECT_EQ(fs::file_size(path), 15000u);
    }
}

// A sparse file reads fast; a cancel must stop it at once.
TEST_F(FileFingerprintTest, CancelStopsTheReadWithNoFingerprint)
{
    const std::string path = (folder / "sparse").string();
    const std::uint64_t length = std::uint64_t(256) << 20;
    {
        std::ofstream(path, std::ios::binary) << "début";
        // truncate() lengthens the file here: the few bytes written are followed by a hole up to
        // 256 MiB, which takes almost no disk space.
        ASSERT_EQ(truncate(path.c_str(), off_t(length)), 0);
    }
    // The first value refuses at the opening call, before any byte; the second lets the read run
    // until at least 1048576 bytes are done.
    for (std::uint64_t stopAt : {std::uint64_t(0), std::uint64_t(1) << 20}) {
            SCOPED_TRACE("stop at " + std::to_string(stopAt));
            std::uint64_t last = 0;
            int toldAfterNo = 0;
            bool stopped = false;
            const TFileFingerprint result = FileFingerprint(
                path,
                [&](std::uint64_t done, std::uint64_t) {
                    // Must come before the update of stopped: it counts calls made after an
                    // earlier one had already answered false, not the refusing call itself.
                    toldAfterNo += stopped;
                    last = done;
                    stopped = stopped || done >= stopAt;
                    return !stopped;
                });
            EXPECT_EQ(result.Failure, TFileFailure::Cancelled);
            EXPECT_EQ(result.Texts, TByKind<std::string>{});
            EXPECT_EQ(toldAfterNo, 0);
            // The last count told must stay under 32 MiB, so progress has to be reported in steps
            // fine enough for a cancel to act early.
            EXPECT_LT(last, length / 8);
        }
}

// Each byte becomes two lowercase hexadecimal digits, high half first, in array order. Zeros are
// kept: 0x09 gives "09" and 0x00 gives "00", so 16 bytes make 32 digits.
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
