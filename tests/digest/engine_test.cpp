/*
 * Runs the MD5 engine over fixed messages, random ones and one longer than 512 MiB, and requires
 * the same digest however the bytes are handed over. A record goes through Md5Start, then Md5Feed
 * as often as needed, then Md5Close, which writes the fingerprint and wipes the record.
 * DigestInPieces takes this path for a message and a list of cuts. Expected values come from the
 * table or from md5sum, asked through the oracle.
 */
#include "digest.h"
#include "oracle.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// The message is input written repeat times, so the row with "1234567890" and 8 stands for 80
// bytes.
struct DigestRow {
    const char* input;
    std::size_t repeat;
    const char* expected;
};

// RFC 1321, appendix A.5, then padding edges and long messages; the values
// of the rows after the RFC's come from coreutils' md5sum.
const DigestRow Rows[] = {
    {"", 1, "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", 1, "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", 1, "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", 1, "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", 1, "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 1,
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"1234567890", 8, "57edf4a22be3c955ac49da2e2107b67a"},
    {"a", 55, "ef1772b6dff9a122358552954ad0df65"},
    {"a", 56, "3b0c8ac703f828b04c6c197006d17218"},
    {"a", 63, "b06521f39153d618550606be297466d5"},
    {"a", 64, "014842d480b571495a4a0363793f7367"},
    {"a", 119, "8a7bd0732ed6a28ce75f6dabc90e1613"},
    {"a", 120, "5f61c0ccad4cac44c75ff505e1f1e537"},
    {"0123456789abcdef", 1000, "e6389face79fda24a75daad2c3b1542e"},
    {"a", 1000000, "7707d6ae4e027c70eea2a935c2296f21"},
};

std::string Message(const DigestRow& row)
{
    std::string message;
    for (std::size_t i = 0; i < row.repeat; ++i)
        message += row.input;
    return message;
}

std::string RowName(const DigestRow& row)
{
    std::string name = "\"";
    // append with a count doesn't stop at the terminating zero, so the count must not pass strlen.
    // A row of 62 characters is named by its first 20.
    name.append(row.input, std::min<std::size_t>(std::strlen(row.input), 20));
    name += "\" x ";
    name += std::to_string(row.repeat);
    return name;
}

// Feeds `message` in pieces ending at `cuts` (ascending), then the rest.
std::string DigestInPieces(const std::string& message, const std::vector<std::size_t>& cuts)
{
    TMd5Work work;
    Md5Start(work);
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        // The subtraction is unsigned: a cut below the one before it would wrap to a huge length,
        // hence the ascending order. Equal cuts give an empty feed. Cuts {60, 70, 190} feed 60, 10
        // and 120 bytes, then the rest.
        Md5Feed(work, message.data() + from, cut - from);
        from = cut;
    }
    Md5Feed(work, message.data() + from, message.size() - from);
    TFingerprint fingerprint;
    Md5Close(work, fingerprint);
    return FingerprintText(fingerprint);
}

TEST(Md5Engine, DigestTable)
{
    for (const DigestRow& row : Rows) {
        SCOPED_TRACE(RowName(row));
        const std::string message = Message(row);
        const std::size_t n = message.size();

        EXPECT_EQ(DigestInPieces(message, {}), row.expected) << "whole";

        TMd5Work work;
        Md5Start(work);
        for (char byte : message)
            Md5Feed(work, &byte, 1);
        TFingerprint fingerprint;
        Md5Close(work, fingerprint);
        EXPECT_EQ(FingerprintText(fingerprint), row.expected) << "byte by byte";

        // Cuts on a block boundary, on either side of it, an empty piece,
        // and three pieces that straddle two boundaries.
        const std::vector<std::vector<std::size_t>> cutSets = {
            {0}, {1}, {63}, {64}, {65}, {n / 2, n / 2}, {n / 3, 2 * n / 3}, {n - 1},
            {1, 64, 128}, {60, 70, 190}};
        for (const auto& cuts : cutSets) {
            // Cuts ascend, so checking the last one is enough to skip a set that doesn't fit. For
            // n = 0, n - 1 wraps to the largest size_t and is skipped, while {0} and {n / 2, n /
            // 2} still run as empty feeds.
            if (!cuts.empty() && cuts.back() > n)
                continue;
            EXPECT_EQ(DigestInPieces(message, cuts), row.expected)
                << "cut at " << testing::PrintToString(cuts);
        }

        // These offsets put the message at addresses that aren't multiples of eight, so an engine
        // that loads whole words must accept unaligned input.
        for (std::size_t offset = 1; offset < 8; ++offset) {
            std::vector<char> buffer(n + offset);
            std::memcpy(buffer.data() + offset, message.data(), n);
            Md5Start(work);
            Md5Feed(work, buffer.data() + offset, n);
            Md5Close(work, fingerprint);
            EXPECT_EQ(FingerprintText(fingerprint), row.expected) << "from offset " << offset;
        }
    }
}

TEST(Md5Engine, EmptyFeedChangesNothingAndCloseWipesTheRecord)
{
    // 48 bytes, less than one 64-byte block, so all of them are still waiting when the empty feed
    // comes.
    const std::string message = "a message that leaves bytes waiting in the block";
    TMd5Work work;
    Md5Start(work);
    Md5Feed(work, message.data(), message.size());
    const TMd5Work before = work;
    Md5Feed(work, message.data(), 0);
    EXPECT_EQ(std::memcmp(&before, &work, sizeof work), 0);

    TFingerprint fingerprint;
    Md5Close(work, fingerprint);
    const TMd5Work zero{};
    // Compares the whole record, so message bytes left behind in the block would fail too.
    EXPECT_EQ(std::memcmp(&work, &zero, sizeof work), 0);
    EXPECT_EQ(FingerprintText(fingerprint), DigestInPieces(message, {}));
}

// The two below ask coreutils' md5sum, which a Windows build under wine
// cannot run: there, the same agreement is checked on files (tests/windows).
#ifndef _WIN32
TEST(Md5Engine, AgreesWithMd5sumOnRandomMessagesAndCuts)
{
    std::mt19937 random(20261215);
    char folder[] = "/tmp/orvenne-md5-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);

    std::vector<std::string> messages, paths;
    for (int i = 0; i < 48; ++i) {
        std::string message(std::uniform_int_distribution<std::size_t>(0, 4096)(random), '\0');
        for (char& byte : message)
            byte = char(random());
        paths.push_back(std::string(folder) + "/m" + std::to_string(i));
        // The temporary stream closes at the end of the statement, so the file is complete before
        // md5sum reads it.
        std::ofstream(paths.back(), std::ios::binary) << message;
        messages.push_back(std::move(message));
    }
    const std::vector<std::string> expected = oracle::Md5sum(paths);
    for (const auto& path : paths)
        std::remove(path.c_str());
    // rmdir takes only an empty folder, so the files go first. Both come before the assertion,
    // which would return and leave them behind.
    rmdir(folder);
    ASSERT_EQ(expected.size(), messages.size()) << "md5sum did not answer";

    for (std::size_t i = 0; i < messages.size(); ++i) {
        const std::string& message = messages[i];
        for (int attempt = 0; attempt < 8; ++attempt) {
            std::vector<std::size_t> cuts(std::uniform_int_distribution<int>(0, 6)(random));
            for (std::size_t& cut : cuts)
                cut = std::uniform_int_distribution<std::size_t>(0, message.size())(random);
            // DigestInPieces needs ascending cuts; duplicates stay and become empty pieces.
            std::sort(cuts.begin(), cuts.end());
            EXPECT_EQ(DigestInPieces(message, cuts), expected[i])
                << "message of " << message.size() << " bytes, " << cuts.size() << " cuts";
        }
    }
}

// 512 MiB and more carry into the high word of the bit count. Zero pages of
// an anonymous mapping cost no memory.
TEST(Md5Engine, HighWordOfTheBitCount)
{
    // 2^29 + 1000 bytes are 2^32 + 8000 bits: the high word becomes 1 and the low word 8000.
    const std::uint64_t length = (std::uint64_t(1) << 29) + 1000;
    void* zeros = mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(zeros, MAP_FAILED);
    const auto* bytes = static_cast<const std::uint8_t*>(zeros);

    TMd5Work whole;
    Md5Start(whole);
    Md5Feed(whole, bytes, length);
    EXPECT_EQ(whole.BitCount[1], 1u);
    EXPECT_EQ(whole.BitCount[0], 8000u);

    // The first piece leaves the low word 56 bits short of wrapping; the
    // second wraps it and must carry.
    TMd5Work pieces;
    Md5Start(pieces);
    const std::uint32_t first = (std::uint32_t(1) << 29) - 7;
    Md5Feed(pieces, bytes, first);
    EXPECT_EQ(pieces.BitCount[1], 0u);
    // Adds 1007 bytes, or 8056 bits: 56 bring the low word to zero with a carry, and 8000 remain.
    Md5Feed(pieces, bytes + first, length - first);
    // Has to come before the closes, which wipe both records.
    EXPECT_EQ(std::memcmp(&whole, &pieces, sizeof whole), 0);

    TFingerprint a, b;
    Md5Close(whole, a);
    Md5Close(pieces, b);
    munmap(zeros, length);
    EXPECT_EQ(FingerprintText(a),
              oracle::Md5sumOfCommand("head -c " + std::to_string(length) + " /dev/zero"));
    EXPECT_EQ(a, b);
}
#endif

} // namespace
