// BLAKE2b (RFC 7693), unkeyed, 64 bytes of digest.
#include "blake2b_blocks.h"
#include "block_buffer.h"
#include "cpu.h"
#include "engines.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace {

inline void Mix(std::uint64_t& a, std::uint64_t& b, std::uint64_t& c, std::uint64_t& d, std::uint64_t x,
                std::uint64_t y)
{
    a = a + b + x;
    d = std::rotr(d ^ a, 32);
    c = c + d;
    b = std::rotr(b ^ c, 24);
    a = a + b + y;
    d = std::rotr(d ^ a, 16);
    c = c + d;
    b = std::rotr(b ^ c, 63);
}

// One round; the message words it takes are known while compiling.
template <std::size_t R>
inline void Round(std::uint64_t (&v)[16], const std::uint64_t (&m)[16])
{
    constexpr const std::uint8_t* s = Blake2bSigma[R];
    Mix(v[0], v[4], v[8], v[12], m[s[0]], m[s[1]]);
    Mix(v[1], v[5], v[9], v[13], m[s[2]], m[s[3]]);
    Mix(v[2], v[6], v[10], v[14], m[s[4]], m[s[5]]);
    Mix(v[3], v[7], v[11], v[15], m[s[6]], m[s[7]]);
    Mix(v[0], v[5], v[10], v[15], m[s[8]], m[s[9]]);
    Mix(v[1], v[6], v[11], v[12], m[s[10]], m[s[11]]);
    Mix(v[2], v[7], v[8], v[13], m[s[12]], m[s[13]]);
    Mix(v[3], v[4], v[9], v[14], m[s[14]], m[s[15]]);
}

template <std::size_t... R>
inline void Rounds(std::uint64_t (&v)[16], const std::uint64_t (&m)[16], std::index_sequence<R...>)
{
    (Round<R>(v, m), ...);
}

void Compress(TBlake2bWork& work, const std::uint8_t* block, bool last, [[maybe_unused]] bool vector)
{
#ifdef ORVENNE_BLAKE2B_AVX2
    if (vector)
        return Blake2bCompressAvx2(work.Chain, block, work.Count[0], work.Count[1], last);
#endif
    std::uint64_t m[16];
    for (std::size_t i = 0; i < 16; ++i)
        m[i] = LoadLe64(block + 8 * i);
    std::uint64_t v[16];
    std::copy(work.Chain.begin(), work.Chain.end(), v);
    std::copy(Blake2bIv.begin(), Blake2bIv.end(), v + 8);
    v[12] ^= work.Count[0];
    v[13] ^= work.Count[1];
    if (last)
        v[14] = ~v[14];
    Rounds(v, m, std::make_index_sequence<12>());
    for (std::size_t i = 0; i < 8; ++i)
        work.Chain[i] ^= v[i] ^ v[i + 8];
}

bool VectorPath()
{
    return EnginePath(TDigestKind::Blake2b) == TEnginePath::Avx2;
}

void Count(TBlake2bWork& work, std::uint64_t bytes)
{
    work.Count[0] += bytes;
    if (work.Count[0] < bytes)
        ++work.Count[1];
}

} // namespace

void Blake2bStart(TBlake2bWork& work)
{
    work.Chain = Blake2bIv;
    // Parameter block: digest length 64, no key, fanout 1, depth 1.
    work.Chain[0] ^= 0x01010000 | 64;
    work.Count = {0, 0};
    work.Held = 0;
}

// The last block is compressed differently: a full buffer waits until more
// bytes come, or Close.
void Blake2bFeed(TBlake2bWork& work, const void* input, std::size_t length)
{
    const auto* bytes = static_cast<const std::uint8_t*>(input);
    if (length == 0)
        return;
    const bool vector = VectorPath();
    if (work.Held + length <= 128) {
        std::memcpy(work.Pending.data() + work.Held, bytes, length);
        work.Held += length;
        return;
    }
    if (work.Held != 0) {
        const std::size_t taken = 128 - work.Held;
        std::memcpy(work.Pending.data() + work.Held, bytes, taken);
        bytes += taken;
        length -= taken;
        Count(work, 128);
        Compress(work, work.Pending.data(), false, vector);
        work.Held = 0;
    }
    while (length > 128) {
        Count(work, 128);
        Compress(work, bytes, false, vector);
        bytes += 128;
        length -= 128;
    }
    std::memcpy(work.Pending.data(), bytes, length);
    work.Held = length;
}

void Blake2bClose(TBlake2bWork& work, TBlake2bDigest& digest)
{
    Count(work, work.Held);
    std::fill(work.Pending.begin() + std::ptrdiff_t(work.Held), work.Pending.end(), std::uint8_t(0));
    Compress(work, work.Pending.data(), true, VectorPath());
    for (std::size_t i = 0; i < 8; ++i)
        StoreLe64(digest.data() + 8 * i, work.Chain[i]);
    work = TBlake2bWork{};
}

TBlake2bDigest Blake2bSum(const void* input, std::size_t length)
{
    return SumOf(Blake2bStart, Blake2bFeed, Blake2bClose, input, length);
}
