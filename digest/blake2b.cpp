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

// The bytes absorbed, two words, low first.
void Count(std::uint64_t* counter, std::uint64_t bytes)
{
    counter[0] += bytes;
    if (counter[0] < bytes)
        ++counter[1];
}

// A run of blocks, the counter grown by `bytes` before each: 128, or for
// the last block what it holds. The chain and the counter stay in the
// caller's record, reached through plain pointers. Called a block at a
// time with the record's arrays, GCC copied the chain in with memcpy and
// out with vector xors over the state it had just stored: 0.92 of OpenSSL
// against about 1.0 this way (AMD Zen 3, best of fifteen runs alternating
// with OpenSSL).
__attribute__((noinline, flatten)) void BlocksPortable(std::uint64_t* chain, std::uint64_t* counter,
                                                    const std::uint8_t* blocks, std::size_t count,
                                                    std::uint64_t bytes, bool last)
{
    for (; count > 0; --count, blocks += 128) {
        Count(counter, bytes);
        std::uint64_t m[16];
        for (std::size_t i = 0; i < 16; ++i)
            m[i] = LoadLe64(blocks + 8 * i);
        std::uint64_t v[16];
        std::copy(chain, chain + 8, v);
        std::copy(Blake2bIv.begin(), Blake2bIv.end(), v + 8);
        v[12] ^= counter[0];
        v[13] ^= counter[1];
        if (last)
            v[14] = ~v[14];
        Rounds(v, m, std::make_index_sequence<12>());
        for (std::size_t i = 0; i < 8; ++i)
            chain[i] ^= v[i] ^ v[i + 8];
    }
}

void Compress(TBlake2bWork& work, const std::uint8_t* blocks, std::size_t count, std::uint64_t bytes, bool last)
{
#ifdef ORVENNE_BLAKE2B_AVX2
    if (EnginePath(TDigestKind::Blake2b) == TEnginePath::Avx2) {
        for (; count > 0; --count, blocks += 128) {
            Count(work.Count.data(), bytes);
            Blake2bCompressAvx2(work.Chain, blocks, work.Count[0], work.Count[1], last);
        }
        return;
    }
#endif
    BlocksPortable(work.Chain.data(), work.Count.data(), blocks, count, bytes, last);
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
        Compress(work, work.Pending.data(), 1, 128, false);
        work.Held = 0;
    }
    // Every whole block but the last, which may be the message's last.
    const std::size_t blocks = (length - 1) / 128;
    Compress(work, bytes, blocks, 128, false);
    bytes += 128 * blocks;
    length -= 128 * blocks;
    std::memcpy(work.Pending.data(), bytes, length);
    work.Held = length;
}

void Blake2bClose(TBlake2bWork& work, TBlake2bDigest& digest)
{
    std::fill(work.Pending.begin() + std::ptrdiff_t(work.Held), work.Pending.end(), std::uint8_t(0));
    Compress(work, work.Pending.data(), 1, work.Held, true);
    for (std::size_t i = 0; i < 8; ++i)
        StoreLe64(digest.data() + 8 * i, work.Chain[i]);
    work = TBlake2bWork{};
}

TBlake2bDigest Blake2bSum(const void* input, std::size_t length)
{
    return SumOf(Blake2bStart, Blake2bFeed, Blake2bClose, input, length);
}
