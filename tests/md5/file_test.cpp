/*
 * Checks FileFingerprint on real files: against md5sum, on paths it must refuse, and on files
 * whose size changes before they are read. Its callback runs once a file is mapped and before its
 * bytes are read, so tests count the calls or use that moment to truncate or extend the file.
 * Other tests go below it to Md5FeedGuarded, which turns a SIGBUS during its read into false, and
 * to FingerprintText.
 */
#include "fingerprint.h"
#include "oracle.h"
#include "read_guard.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;

class FileFingerprintTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/orvenne-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    // The size seeds the generator, so the same size gives the same bytes again. An existing file
    // of that name is replaced at full length.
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

    fs::path folder;
};

TEST_F(FileFingerprintTest, MatchesMd5sumAtEverySize)
{
    std::vector<std::string> paths;
    // The empty file, sizes around the 64-byte block and one just past 1 MiB. The space and the
    // non-ASCII letter in the names must survive the trip to md5sum.
    for (std::size_t size : {0, 1, 63, 64, 65, (1 << 20) + 3})
        paths.push_back(Write("size " + std::to_string(size) + " é", size));
    const auto expected = oracle::Md5sum(paths);
    ASSERT_EQ(expected.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        int pending = 0;
        const TFileFingerprint result = FileFingerprint(paths[i], [&] { ++pending; });
        ASSERT_TRUE(result.Ok()) << paths[i];
        EXPECT_EQ(FingerprintText(result.Fingerprint), expected[i]) << paths[i];
        // Only a mapped file hands over pending messages, and only once.
        EXPECT_EQ(pending, fs::file_size(paths[i]) == 0 ? 0 : 1) << paths[i];
    }
}

TEST_F(FileFingerprintTest, FilesThatCannotBeReadGetNoFingerprint)
{
    const std::string fifo = (folder / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string plain = Write("plain", 10);

    // A path that runs through a plain file fails with ENOTDIR, not ENOENT, yet has to count as
    // NotFound as well.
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
    for (const auto& row : rows) {
        int pending = 0;
        const TFileFingerprint result = FileFingerprint(row.path, [&] { ++pending; });
        EXPECT_EQ(result.Failure, row.failure) << "'" << row.path << "'";
        EXPECT_FALSE(result.Ok());
        EXPECT_EQ(result.Fingerprint, TFingerprint{}) << "'" << row.path << "'";
        EXPECT_EQ(pending, 0);
    }
}

TEST_F(FileFingerprintTest, FileWithoutLengthThatHasBytes)
{
    const std::string expected = oracle::Md5sumOfCommand("cat /proc/version");
    const TFileFingerprint result = FileFingerprint("/proc/version");
    ASSERT_TRUE(result.Ok());
    // /proc/version reports size 0 but has text. This is the digest of no bytes, which trusting
    // the size would give.
    EXPECT_NE(FingerprintText(result.Fingerprint), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(FingerprintText(result.Fingerprint), expected);
}

TEST_F(FileFingerprintTest, FileThatShrinksBeforeItIsReadIsAReadFault)
{
    // The file's 12295 bytes span four pages of 4096. Keeping 0 bytes leaves no page to read, 100
    // leaves the first and 5000 the first two, so each size has a page that faults. The rest of a
    // page that is partly kept reads as zeros without a fault, so cutting within the last page
    // would not do.
    for (std::size_t kept : {0, 100, 5000}) {
        const std::string path = Write("shrinks", 3 * 4096 + 7);
        const TFileFingerprint result =
            FileFingerprint(path, [&] { ASSERT_EQ(truncate(path.c_str(), off_t(kept)), 0); });
        EXPECT_EQ(result.Failure, TFileFailure::ReadFault) << "kept " << kept;
    }
}

TEST_F(FileFingerprintTest, FileThatGrowsIsReadAsMapped)
{
    const std::string path = Write("grows", 10000);
    const std::string before = oracle::Md5sum({path}).at(0);
    const TFileFingerprint result = FileFingerprint(path, [&] {
        std::ofstream(path, std::ios::binary | std::ios::app) << std::string(5000, 'x');
    });
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(FingerprintText(result.Fingerprint), before);
    // Proves that the append took place, so the equal digest means the 5000 new bytes were left
    // out.
    EXPECT_EQ(fs::file_size(path), 15000u);
}

// A mapping whose file was cut short faults (SIGBUS) past the last page.
struct ShrunkMapping {
    explicit ShrunkMapping(const std::string& path)
    {
        std::ofstream(path, std::ios::binary) << std::string(Length, 'm');
        descriptor = open(path.c_str(), O_RDONLY);
        // Mapped at full length first and cut to zero afterwards: the mapping stays, but its eight
        // pages have no file behind them any more. The outcome goes into a field because a
        // constructor can't use ASSERT_TRUE.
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
    // Faults several times in a row: if the first left SIGBUS blocked or its handler gone, the
    // next would end the process instead of returning false.
    for (int fault = 0; fault < 3; ++fault) {
        ShrunkMapping mapping((folder / "cut").string());
        ASSERT_NE(mapping.base, MAP_FAILED);
        ASSERT_TRUE(mapping.truncated);
        TMd5Work work;
        Md5Start(work);
        EXPECT_FALSE(Md5FeedGuarded(work, mapping.base, mapping.Length)) << "fault " << fault;
    }
    // And a sound mapping still reads through.
    const std::string path = Write("sound", 100000);
    TMd5Work work;
    Md5Start(work);
    const int descriptor = open(path.c_str(), O_RDONLY);
    void* base = mmap(nullptr, 100000, PROT_READ, MAP_SHARED, descriptor, 0);
    EXPECT_TRUE(Md5FeedGuarded(work, static_cast<const std::uint8_t*>(base), 100000));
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
    // The fingerprint call comes first so that the handler is in place when an unguarded read
    // faults. volatile keeps the compiler from dropping that read. Surviving it would reach
    // exit(0) and fail the test.
    EXPECT_EXIT(
        {
            FileFingerprint(Write("any", 10)); // the guard is installed by now
            ShrunkMapping mapping(path);
            volatile std::uint8_t byte = mapping.base[mapping.Length - 1];
            (void)byte;
            std::exit(0);
        },
        testing::KilledBySignal(SIGBUS), "");
}

// Each byte becomes two lowercase digits, high half first: 0x0f keeps its leading zero as 0f, and
// 0xff must not be widened as a negative number.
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
