// BLAKE2b's compression with AVX2: the 4 x 4 state as four rows of four
// lanes, each G run on a whole row at once, the diagonals by rotating rows.
// Compiled for AVX2 whatever the build's flags; called only where the
// processor has it.
#include "blake2b_blocks.h"

#ifdef ORVENNE_BLAKE2B_AVX2

#include <immintrin.h>

#include <cstring>
#include <utility>

namespace {

using V = __m256i;

__attribute__((target("avx2"))) inline V Add(V a, V b)
{
    return _mm256_add_epi64(a, b);
}

__attribute__((target("avx2"))) inline V Xor(V a, V b)
{
    return _mm256_xor_si256(a, b);
}

__attribute__((target("avx2"))) inline V Rotr32(V x)
{
    return _mm256_shuffle_epi32(x, _MM_SHUFFLE(2, 3, 0, 1));
}

__attribute__((target("avx2"))) inline V Rotr24(V x)
{
    const V bytes = _mm256_setr_epi8(3, 4, 5, 6, 7, 0, 1, 2, 11, 12, 13, 14, 15, 8, 9, 10, 3, 4, 5, 6, 7, 0, 1, 2, 11,
                                     12, 13, 14, 15, 8, 9, 10);
    return _mm256_shuffle_epi8(x, bytes);
}

__attribute__((target("avx2"))) inline V Rotr16(V x)
{
    const V bytes = _mm256_setr_epi8(2, 3, 4, 5, 6, 7, 0, 1, 10, 11, 12, 13, 14, 15, 8, 9, 2, 3, 4, 5, 6, 7, 0, 1, 10,
                                     11, 12, 13, 14, 15, 8, 9);
    return _mm256_shuffle_epi8(x, bytes);
}

__attribute__((target("avx2"))) inline V Rotr63(V x)
{
    return _mm256_or_si256(_mm256_srli_epi64(x, 63), _mm256_add_epi64(x, x));
}

// Four G functions side by side, on rows a, b, c, d; x and y the message
// words of each.
__attribute__((target("avx2"))) inline void G(V& a, V& b, V& c, V& d, V x, V y)
{
    a = Add(Add(a, b), x);
    d = Rotr32(Xor(d, a));
    c = Add(c, d);
    b = Rotr24(Xor(b, c));
    a = Add(Add(a, b), y);
    d = Rotr16(Xor(d, a));
    c = Add(c, d);
    b = Rotr63(Xor(b, c));
}

template <std::size_t R>
__attribute__((target("avx2"))) inline void Round(V& a, V& b, V& c, V& d, const std::uint64_t (&m)[16])
{
    constexpr const std::uint8_t* s = Blake2bSigma[R];
    // Lane i of a column step is G number i; set_epi64x takes lanes 3 to 0.
    G(a, b, c, d, _mm256_set_epi64x(m[s[6]], m[s[4]], m[s[2]], m[s[0]]),
      _mm256_set_epi64x(m[s[7]], m[s[5]], m[s[3]], m[s[1]]));
    // The diagonal step keeps row b in place and turns rows a, c and d:
    // b is the last value a G makes and the first the next one needs, so
    // no turn waits on it. Lane i then holds the G that takes v[4 + i]:
    // G number 7, 4, 5, 6.
    // d's halves swap by the same instruction as the other turns: the
    // one made for swapping halves is split into many more operations on
    // some processors (AMD's first Zen: eight).
    a = _mm256_permute4x64_epi64(a, _MM_SHUFFLE(2, 1, 0, 3));
    c = _mm256_permute4x64_epi64(c, _MM_SHUFFLE(0, 3, 2, 1));
    d = _mm256_permute4x64_epi64(d, _MM_SHUFFLE(1, 0, 3, 2));
    G(a, b, c, d, _mm256_set_epi64x(m[s[12]], m[s[10]], m[s[8]], m[s[14]]),
      _mm256_set_epi64x(m[s[13]], m[s[11]], m[s[9]], m[s[15]]));
    a = _mm256_permute4x64_epi64(a, _MM_SHUFFLE(0, 3, 2, 1));
    c = _mm256_permute4x64_epi64(c, _MM_SHUFFLE(2, 1, 0, 3));
    d = _mm256_permute4x64_epi64(d, _MM_SHUFFLE(1, 0, 3, 2));
}

template <std::size_t... R>
__attribute__((target("avx2"))) inline void Rounds(V& a, V& b, V& c, V& d, const std::uint64_t (&m)[16],
                                                   std::index_sequence<R...>)
{
    (Round<R>(a, b, c, d, m), ...);
}

} // namespace

__attribute__((target("avx2"))) void Blake2bCompressAvx2(std::array<std::uint64_t, 8>& chain,
                                                         const std::uint8_t* block, std::uint64_t countLow,
                                                         std::uint64_t countHigh, bool last)
{
    // x86 is little-endian: the block's bytes are the message words.
    std::uint64_t m[16];
    std::memcpy(m, block, sizeof m);
    const V low = _mm256_loadu_si256(reinterpret_cast<const V*>(chain.data()));
    const V high = _mm256_loadu_si256(reinterpret_cast<const V*>(chain.data() + 4));
    V a = low, b = high;
    V c = _mm256_loadu_si256(reinterpret_cast<const V*>(Blake2bIv.data()));
    V d = Xor(_mm256_loadu_si256(reinterpret_cast<const V*>(Blake2bIv.data() + 4)),
              _mm256_set_epi64x(0, last ? -1 : 0, std::int64_t(countHigh), std::int64_t(countLow)));
    Rounds(a, b, c, d, m, std::make_index_sequence<12>());
    _mm256_storeu_si256(reinterpret_cast<V*>(chain.data()), Xor(low, Xor(a, c)));
    _mm256_storeu_si256(reinterpret_cast<V*>(chain.data() + 4), Xor(high, Xor(b, d)));
}

#endif
