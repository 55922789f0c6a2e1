#include "engines.h"

#include "block_buffer.h"

#include <bit>
#include <cstring>

namespace {

inline std::uint32_t LoadLe32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

inline void StoreLe32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}

// An empty asm that claims to change `v`: the compiler must finish `v` here
// and cannot fold later additions into it. Without it, g++ -march=native and
// clang move the message word and the constant back onto the critical path.
inline void Settle(std::uint32_t& v)
{
#if defined(__GNUC__)
    asm("" : "+r"(v));
#endif
}

constexpr std::array<std::uint32_t, 4> InitialChain = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

void Md5BytesToWords(const void* source, std::uint32_t* words, std::size_t byteCount)
{
    const auto* bytes = static_cast<const std::uint8_t*>(source);
    for (std::size_t k = 0; k < byteCount / 4; ++k)
        words[k] = LoadLe32(bytes + 4 * k);
}

void Md5WordsToBytes(const std::uint32_t* words, void* destination, std::size_t wordCount)
{
    auto* bytes = static_cast<std::uint8_t*>(destination);
    for (std::size_t k = 0; k < wordCount; ++k)
        StoreLe32(bytes + 4 * k, words[k]);
}

void Md5Rotate(std::uint32_t& word, std::uint8_t count)
{
    word = std::rotl(word, count);
}

std::uint32_t Md5F(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    // (x & y) | (~x & z), with y ^ z ready before x arrives.
    return z ^ (x & (y ^ z));
}

std::uint32_t Md5G(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    // (x & z) | (y & ~z): the two terms share no bit, so OR is a sum, and the
    // step can add y & ~z before x, the newest word, is known. Settled so that
    // clang does not turn the sum back into a three-deep select.
    std::uint32_t older = y & ~z;
    Settle(older);
    return (x & z) + older;
}

std::uint32_t Md5H(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return x ^ y ^ z;
}

std::uint32_t Md5I(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return y ^ (x | ~z);
}

// In every step the message word and the constant are added to `a` first:
// they do not depend on the previous step, so they stay off the chain.
template <std::uint32_t (*Round)(std::uint32_t, std::uint32_t, std::uint32_t)>
inline void Step(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x,
                 std::uint8_t s, std::uint32_t t)
{
    a += x + t;
    Settle(a);
    a += Round(b, c, d);
    Md5Rotate(a, s);
    a += b;
}

void Md5StepF(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x,
              std::uint8_t s, std::uint32_t t)
{
    Step<Md5F>(a, b, c, d, x, s, t);
}

void Md5StepG(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x,
              std::uint8_t s, std::uint32_t t)
{
    Step<Md5G>(a, b, c, d, x, s, t);
}

void Md5StepH(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x,
              std::uint8_t s, std::uint32_t t)
{
    Step<Md5H>(a, b, c, d, x, s, t);
}

void Md5StepI(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x,
              std::uint8_t s, std::uint32_t t)
{
    Step<Md5I>(a, b, c, d, x, s, t);
}

// Compresses `count` blocks in a row. The chaining values stay in registers
// from one block to the next: a trip through the record between blocks would
// put a store and a load on the chain of every block.
void Md5Blocks(TMd5Work& work, const std::uint8_t* blocks, std::size_t count)
{
    std::uint32_t A = work.Chain[0];
    std::uint32_t B = work.Chain[1];
    std::uint32_t C = work.Chain[2];
    std::uint32_t D = work.Chain[3];

    for (; count != 0; --count, blocks += 64) {
        std::uint32_t X[16];
        Md5BytesToWords(blocks, X, 64);
        std::uint32_t a = A, b = B, c = C, d = D;

        // Round 1: F, message words in order.
        Md5StepF(a, b, c, d, X[ 0],  7, 0xd76aa478);
        Md5StepF(d, a, b, c, X[ 1], 12, 0xe8c7b756);
        Md5StepF(c, d, a, b, X[ 2], 17, 0x242070db);
        Md5StepF(b, c, d, a, X[ 3], 22, 0xc1bdceee);
        Md5StepF(a, b, c, d, X[ 4],  7, 0xf57c0faf);
        Md5StepF(d, a, b, c, X[ 5], 12, 0x4787c62a);
        Md5StepF(c, d, a, b, X[ 6], 17, 0xa8304613);
        Md5StepF(b, c, d, a, X[ 7], 22, 0xfd469501);
        Md5StepF(a, b, c, d, X[ 8],  7, 0x698098d8);
        Md5StepF(d, a, b, c, X[ 9], 12, 0x8b44f7af);
        Md5StepF(c, d, a, b, X[10], 17, 0xffff5bb1);
        Md5StepF(b, c, d, a, X[11], 22, 0x895cd7be);
        Md5StepF(a, b, c, d, X[12],  7, 0x6b901122);
        Md5StepF(d, a, b, c, X[13], 12, 0xfd987193);
        Md5StepF(c, d, a, b, X[14], 17, 0xa679438e);
        Md5StepF(b, c, d, a, X[15], 22, 0x49b40821);

        // Round 2: G, words 1, 6, 11, ... (5i + 1 mod 16).
        Md5StepG(a, b, c, d, X[ 1],  5, 0xf61e2562);
        Md5StepG(d, a, b, c, X[ 6],  9, 0xc040b340);
        Md5StepG(c, d, a, b, X[11], 14, 0x265e5a51);
        Md5StepG(b, c, d, a, X[ 0], 20, 0xe9b6c7aa);
        Md5StepG(a, b, c, d, X[ 5],  5, 0xd62f105d);
        Md5StepG(d, a, b, c, X[10],  9, 0x02441453);
        Md5StepG(c, d, a, b, X[15], 14, 0xd8a1e681);
        Md5StepG(b, c, d, a, X[ 4], 20, 0xe7d3fbc8);
        Md5StepG(a, b, c, d, X[ 9],  5, 0x21e1cde6);
        Md5StepG(d, a, b, c, X[14],  9, 0xc33707d6);
        Md5StepG(c, d, a, b, X[ 3], 14, 0xf4d50d87);
        Md5StepG(b, c, d, a, X[ 8], 20, 0x455a14ed);
        Md5StepG(a, b, c, d, X[13],  5, 0xa9e3e905);
        Md5StepG(d, a, b, c, X[ 2],  9, 0xfcefa3f8);
        Md5StepG(c, d, a, b, X[ 7], 14, 0x676f02d9);
        Md5StepG(b, c, d, a, X[12], 20, 0x8d2a4c8a);

        // Round 3: H, words 5, 8, 11, ... (3i + 5 mod 16).
        Md5StepH(a, b, c, d, X[ 5],  4, 0xfffa3942);
        Md5StepH(d, a, b, c, X[ 8], 11, 0x8771f681);
        Md5StepH(c, d, a, b, X[11], 16, 0x6d9d6122);
        Md5StepH(b, c, d, a, X[14], 23, 0xfde5380c);
        Md5StepH(a, b, c, d, X[ 1],  4, 0xa4beea44);
        Md5StepH(d, a, b, c, X[ 4], 11, 0x4bdecfa9);
        Md5StepH(c, d, a, b, X[ 7], 16, 0xf6bb4b60);
        Md5StepH(b, c, d, a, X[10], 23, 0xbebfbc70);
        Md5StepH(a, b, c, d, X[13],  4, 0x289b7ec6);
        Md5StepH(d, a, b, c, X[ 0], 11, 0xeaa127fa);
        Md5StepH(c, d, a, b, X[ 3], 16, 0xd4ef3085);
        Md5StepH(b, c, d, a, X[ 6], 23, 0x04881d05);
        Md5StepH(a, b, c, d, X[ 9],  4, 0xd9d4d039);
        Md5StepH(d, a, b, c, X[12], 11, 0xe6db99e5);
        Md5StepH(c, d, a, b, X[15], 16, 0x1fa27cf8);
        Md5StepH(b, c, d, a, X[ 2], 23, 0xc4ac5665);

        // Round 4: I, words 0, 7, 14, ... (7i mod 16).
        Md5StepI(a, b, c, d, X[ 0],  6, 0xf4292244);
        Md5StepI(d, a, b, c, X[ 7], 10, 0x432aff97);
        Md5StepI(c, d, a, b, X[14], 15, 0xab9423a7);
        Md5StepI(b, c, d, a, X[ 5], 21, 0xfc93a039);
        Md5StepI(a, b, c, d, X[12],  6, 0x655b59c3);
        Md5StepI(d, a, b, c, X[ 3], 10, 0x8f0ccc92);
        Md5StepI(c, d, a, b, X[10], 15, 0xffeff47d);
        Md5StepI(b, c, d, a, X[ 1], 21, 0x85845dd1);
        Md5StepI(a, b, c, d, X[ 8],  6, 0x6fa87e4f);
        Md5StepI(d, a, b, c, X[15], 10, 0xfe2ce6e0);
        Md5StepI(c, d, a, b, X[ 6], 15, 0xa3014314);
        Md5StepI(b, c, d, a, X[13], 21, 0x4e0811a1);
        Md5StepI(a, b, c, d, X[ 4],  6, 0xf7537e82);
        Md5StepI(d, a, b, c, X[11], 10, 0xbd3af235);
        Md5StepI(c, d, a, b, X[ 2], 15, 0x2ad7d2bb);
        Md5StepI(b, c, d, a, X[ 9], 21, 0xeb86d391);
        A += a;
        B += b;
        C += c;
        D += d;
    }

    work.Chain = {A, B, C, D};
}

} // namespace

void Md5Start(TMd5Work& work)
{
    work.Chain = InitialChain;
    work.BitCount = {0, 0};
    work.Pending = {};
}

void Md5Feed(TMd5Work& work, const void* input, std::size_t length)
{
    const std::size_t held = (work.BitCount[0] >> 3) & 63;
    const std::uint64_t bits = (std::uint64_t(work.BitCount[1]) << 32 | work.BitCount[0]) + (std::uint64_t(length) << 3);
    work.BitCount = {std::uint32_t(bits), std::uint32_t(bits >> 32)};
    FeedBlocks(work.Pending, held, input, length,
               [&](const std::uint8_t* data, std::size_t count) { Md5Blocks(work, data, count); });
}

void Md5Close(TMd5Work& work, TFingerprint& fingerprint)
{
    const std::uint64_t bits = std::uint64_t(work.BitCount[1]) << 32 | work.BitCount[0];
    PadBlocks<64, 8, std::endian::little>(work.Pending, bits >> 3, [&](const std::uint8_t* data, std::size_t count) {
        Md5Blocks(work, data, count);
    });
    Md5WordsToBytes(work.Chain.data(), fingerprint.data(), 4);
    work = TMd5Work{};
}

TFingerprint Md5Sum(const void* input, std::size_t length)
{
    return SumOf(Md5Start, Md5Feed, Md5Close, input, length);
}
