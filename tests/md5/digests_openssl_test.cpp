// Random bytes of random lengths, fed in random cuts from random offsets:
// every engine equals OpenSSL's on the same bytes, by both block functions.
#include "digests.h"
#include "md5.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The buffer starts at the largest digest size and is cut to what OpenSSL reports, 16 bytes for
// MD5 and 64 for SHA-512, so comparing the vectors also checks the length.
std::vector<std::uint8_t> OpenSsl(const EVP_MD* kind, const std::uint8_t* bytes, std::size_t length)
{
    std::vector<std::uint8_t> digest(EVP_MAX_MD_SIZE);
    unsigned size = 0;
    EVP_Digest(bytes, length, digest.data(), &size, kind, nullptr);
    digest.resize(size);
    return digest;
}

// The engine comes in as template arguments, so one body drives all five through start, feeds and
// close. Cuts are drawn from the caller's generator, which moves on with every call.
template <typename Work, typename Digest, auto Start, auto Feed, auto Close>
std::vector<std::uint8_t> Ours(const std::uint8_t* bytes, std::size_t length, std::mt19937& random)
{
    Work work;
    Start(work);
    for (std::size_t done = 0; done < length;) {
        // A piece is 0 to 2999 bytes, or what is left if that is less. A zero doesn't move done;
        // it tries an empty feed before the next draw.
        const std::size_t piece = std::min<std::size_t>(length - done, random() % 3000);
        Feed(work, bytes + done, piece);
        done += piece;
    }
    Digest digest;
    Close(work, digest);
    return {digest.begin(), digest.end()};
}

void Md5FeedAny(TMd5Work& work, const void* input, std::size_t length)
{
    // The cast to 32 bits loses nothing here, as Ours passes at most 2999 bytes.
    Md5Feed(work, input, std::uint32_t(length));
}

TEST(DigestsAgainstOpenSsl, RandomBytesCutsAndOffsets)
{
    std::mt19937 random(180);
    std::vector<std::uint8_t> buffer(1 << 20);
    for (auto& byte : buffer)
        byte = std::uint8_t(random());
    for (bool extensions : {true, false}) {
        UseShaExtensions(extensions);
        for (int round = 0; round < 200; ++round) {
            const std::size_t offset = random() % 64;
            // The first 100 rounds stay below 600 bytes; the rest go up to 1 MiB - 65. With an
            // offset of at most 63 the read still ends inside the buffer.
            const std::size_t length = round < 100 ? random() % 600 : random() % (buffer.size() - 64);
            const std::uint8_t* bytes = buffer.data() + offset;
            SCOPED_TRACE(std::to_string(length) + " bytes at offset " + std::to_string(offset) +
                         (extensions ? ", extensions" : ", portable"));
            // The extra parentheses keep the macro from splitting its argument at the template's
            // commas.
            EXPECT_EQ((Ours<TSha1Work, TSha1Digest, Sha1Start, Sha1Feed, Sha1Close>(bytes, length, random)),
                      OpenSsl(EVP_sha1(), bytes, length));
            EXPECT_EQ((Ours<TSha256Work, TSha256Digest, Sha256Start, Sha256Feed, Sha256Close>(bytes, length, random)),
                      OpenSsl(EVP_sha256(), bytes, length));
            EXPECT_EQ((Ours<TSha512Work, TSha512Digest, Sha512Start, Sha512Feed, Sha512Close>(bytes, length, random)),
                      OpenSsl(EVP_sha512(), bytes, length));
            EXPECT_EQ(
                (Ours<TBlake2bWork, TBlake2bDigest, Blake2bStart, Blake2bFeed, Blake2bClose>(bytes, length, random)),
                OpenSsl(EVP_blake2b512(), bytes, length));
            EXPECT_EQ((Ours<TMd5Work, TFingerprint, Md5Start, Md5FeedAny, Md5Close>(bytes, length, random)),
                      OpenSsl(EVP_md5(), bytes, length));
        }
    }
    // The last pass switched the extensions off; without this they would stay off after the test.
    UseShaExtensions(true);
}

} // namespace
