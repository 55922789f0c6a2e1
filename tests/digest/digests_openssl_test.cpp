// Random bytes of random lengths, fed in random cuts from random offsets:
// every engine equals OpenSSL's on the same bytes, by every path the
// processor runs.
#include "digest.h"
#include "engine_paths.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

namespace {

const EVP_MD* OpenSslKind(TDigestKind kind)
{
    switch (kind) {
    case TDigestKind::Md5:
        return EVP_md5();
    case TDigestKind::Sha1:
        return EVP_sha1();
    case TDigestKind::Sha256:
        return EVP_sha256();
    case TDigestKind::Sha512:
        return EVP_sha512();
    default:
        return EVP_blake2b512();
    }
}

std::vector<std::uint8_t> OpenSsl(TDigestKind kind, const std::uint8_t* bytes, std::size_t length)
{
    std::vector<std::uint8_t> digest(EVP_MAX_MD_SIZE);
    unsigned size = 0;
    EVP_Digest(bytes, length, digest.data(), &size, OpenSslKind(kind), nullptr);
    digest.resize(size);
    return digest;
}

std::vector<std::uint8_t> Ours(TDigestKind kind, const std::uint8_t* bytes, std::size_t length, std::mt19937& random)
{
    const TDigestInfo& info = DigestInfo(kind);
    TDigestWork work;
    info.Start(work);
    for (std::size_t done = 0; done < length;) {
        const std::size_t piece = std::min<std::size_t>(length - done, random() % 3000);
        info.Feed(work, bytes + done, piece);
        done += piece;
    }
    std::vector<std::uint8_t> digest(info.Size);
    info.Close(work, digest.data());
    return digest;
}

class DigestsAgainstOpenSsl : public TEnginePathTest {};

TEST_P(DigestsAgainstOpenSsl, RandomBytesCutsAndOffsets)
{
    const TDigestKind kind = GetParam().Kind;
    std::mt19937 random(180);
    std::vector<std::uint8_t> buffer(1 << 20);
    for (auto& byte : buffer)
        byte = std::uint8_t(random());
    for (int round = 0; round < 200; ++round) {
        const std::size_t offset = random() % 64;
        const std::size_t length = round < 100 ? random() % 600 : random() % (buffer.size() - 64);
        const std::uint8_t* bytes = buffer.data() + offset;
        SCOPED_TRACE(std::to_string(length) + " bytes at offset " + std::to_string(offset));
        ASSERT_EQ(Ours(kind, bytes, length, random), OpenSsl(kind, bytes, length));
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, DigestsAgainstOpenSsl, testing::ValuesIn(EveryEnginePath()), EnginePathName);

} // namespace
