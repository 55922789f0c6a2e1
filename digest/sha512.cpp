#include "block_buffer.h"
#include "cpu.h"
#include "engines.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <bit>

namespace {

constexpr std::array<std::uint64_t, 8> Sha512Initial = {
    0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b, 0xa54ff53a5f1d36f1,
    0x510e527fade682d1, 0x9b05688c2b3e6c1f, 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179,
};

alignas(64) constexpr std::uint64_t Sha512Constants[80] = {
    0x428a2f98d728ae22, 0x7137449123ef65cd, 0xb5c0fbcfec4d3b2f, 0xe9b5dba58189dbbc, 0x3956c25bf348b538,
    0x59f111f1b605d019, 0x923f82a4af194f9b, 0xab1c5ed5da6d8118, 0xd807aa98a3030242, 0x12835b0145706fbe,
    0x243185be4ee4b28c, 0x550c7dc3d5ffb4e2, 0x72be5d74f27b896f, 0x80deb1fe3b1696b1, 0x9bdc06a725c71235,
    0xc19bf174cf692694, 0xe49b69c19ef14ad2, 0xefbe4786384f25e3, 0x0fc19dc68b8cd5b5, 0x240ca1cc77ac9c65,
    0x2de92c6f592b0275, 0x4a7484aa6ea6e483, 0x5cb0a9dcbd41fbd4, 0x76f988da831153b5, 0x983e5152ee66dfab,
    0xa831c66d2db43210, 0xb00327c898fb213f, 0xbf597fc7beef0ee4, 0xc6e00bf33da88fc2, 0xd5a79147930aa725,
    0x06ca6351e003826f, 0x142929670a0e6e70, 0x27b70a8546d22ffc, 0x2e1b21385c26c926, 0x4d2c6dfc5ac42aed,
    0x53380d139d95b3df, 0x650a73548baf63de, 0x766a0abb3c77b2a8, 0x81c2c92e47edaee6, 0x92722c851482353b,
    0xa2bfe8a14cf10364, 0xa81a664bbc423001, 0xc24b8b70d0f89791, 0xc76c51a30654be30, 0xd192e819d6ef5218,
    0xd69906245565a910, 0xf40e35855771202a, 0x106aa07032bbd1b8, 0x19a4c116b8d2d0c8, 0x1e376c085141ab53,
    0x2748774cdf8eeb99, 0x34b0bcb5e19b48a8, 0x391c0cb3c5c95a63, 0x4ed8aa4ae3418acb, 0x5b9cca4f7763e373,
    0x682e6ff3d6b2b8a3, 0x748f82ee5defb2fc, 0x78a5636f43172f60, 0x84c87814a1f0ab72, 0x8cc702081a6439ec,
    0x90befffa23631e28, 0xa4506cebde82bde9, 0xbef9a3f7b2c67915, 0xc67178f2e372532b, 0xca273eceea26619c,
    0xd186b8c721c0c207, 0xeada7dd6cde0eb1e, 0xf57d4f7fee6ed178, 0x06f067aa72176fba, 0x0a637dc5a2c898a6,
    0x113f9804bef90dae, 0x1b710b35131c471b, 0x28db77f523047d84, 0x32caab7b40c72493, 0x3c9ebe0a15c9bebc,
    0x431d67c49c100d4c, 0x4cc5d4becb3e42b6, 0x597f299cfc657e2a, 0x5fcb6fab3ad6faec, 0x6c44198c4a475817,
};

// One round, with the eight working variables named by where they stand:
// the callers rotate the names instead of moving the values. Ch's two
// halves share no bit, so they are added apart; Maj reuses b ^ c, which is
// the round before's a ^ b (carried in `bc`).
inline void Round(std::uint64_t a, std::uint64_t b, std::uint64_t, std::uint64_t& d, std::uint64_t e,
                  std::uint64_t f, std::uint64_t g, std::uint64_t& h, std::uint64_t kw, std::uint64_t& bc)
{
    const std::uint64_t t1 =
        h + kw + (std::rotr(e, 14) ^ std::rotr(e, 18) ^ std::rotr(e, 41)) + (e & f) + (~e & g);
    d += t1;
    const std::uint64_t ab = a ^ b;
    h = t1 + (std::rotr(a, 28) ^ std::rotr(a, 34) ^ std::rotr(a, 39)) + ((ab & bc) ^ b);
    bc = ab;
}

// The message schedule, made sixteen words ahead of the rounds that use
// them, two words to a vector where the processor has 128-bit vectors
// (every x86-64 does): W[t] and W[t+1] need only words from before W[t].
// The sixteen newest words stay in registers; only the words with their
// constants added go through memory, to the rounds.
struct TSchedule {
#ifdef __SSE2__
    __m128i X[8]; // W[t] and W[t + 1] in X[t / 2 % 8]
#else
    std::uint64_t W[16]; // W[t] in W[t % 16]
#endif
    std::uint64_t* Kw; // the words with their constants added, eighty

    __attribute__((always_inline)) void Load(const std::uint8_t* block)
    {
#ifdef __SSE2__
        for (std::size_t j = 0; j < 8; ++j) {
            X[j] = _mm_set_epi64x(std::int64_t(LoadBe64(block + 16 * j + 8)), std::int64_t(LoadBe64(block + 16 * j)));
            StoreKw(2 * j, X[j]);
        }
#else
        for (std::size_t i = 0; i < 16; ++i) {
            W[i] = LoadBe64(block + 8 * i);
            Kw[i] = W[i] + Sha512Constants[i];
        }
#endif
    }

    // W[t + 16] and W[t + 17] in place of W[t] and W[t + 1], J being
    // t / 2 % 8, and their constants added.
    template <std::size_t J>
    __attribute__((always_inline)) void Make(std::size_t t)
    {
#ifdef __SSE2__
        const auto rotr = [](__m128i x, int n) { return _mm_or_si128(_mm_srli_epi64(x, n), _mm_slli_epi64(x, 64 - n)); };
        // The two words that straddle two vectors.
        const auto straddling = [](__m128i low, __m128i high) {
            return _mm_castpd_si128(_mm_shuffle_pd(_mm_castsi128_pd(low), _mm_castsi128_pd(high), 1));
        };
        const __m128i w1 = straddling(X[J], X[(J + 1) % 8]);
        const __m128i w9 = straddling(X[(J + 4) % 8], X[(J + 5) % 8]);
        const __m128i w14 = X[(J + 7) % 8];
        const __m128i s0 = _mm_xor_si128(_mm_xor_si128(rotr(w1, 1), rotr(w1, 8)), _mm_srli_epi64(w1, 7));
        const __m128i s1 = _mm_xor_si128(_mm_xor_si128(rotr(w14, 19), rotr(w14, 61)), _mm_srli_epi64(w14, 6));
        X[J] = _mm_add_epi64(_mm_add_epi64(X[J], s0), _mm_add_epi64(w9, s1));
        StoreKw(t + 16, X[J]);
#else
        for (std::size_t u = t; u < t + 2; ++u) {
            const std::uint64_t w1 = W[(u + 1) % 16], w14 = W[(u + 14) % 16];
            const std::uint64_t s0 = std::rotr(w1, 1) ^ std::rotr(w1, 8) ^ (w1 >> 7);
            const std::uint64_t s1 = std::rotr(w14, 19) ^ std::rotr(w14, 61) ^ (w14 >> 6);
            W[u % 16] += s0 + W[(u + 9) % 16] + s1;
            Kw[u + 16] = W[u % 16] + Sha512Constants[u + 16];
        }
#endif
    }

#ifdef __SSE2__
    __attribute__((always_inline)) void StoreKw(std::size_t t, __m128i words)
    {
        const __m128i constants = _mm_load_si128(reinterpret_cast<const __m128i*>(Sha512Constants + t));
        _mm_store_si128(reinterpret_cast<__m128i*>(Kw + t), _mm_add_epi64(words, constants));
    }
#endif
};

#if defined(__x86_64__)
// The same schedule where the processor has AVX-512VL: a rotation is one
// instruction, three-way xor another, and the words that straddle two
// vectors come out of one; a third of the vector work goes.
struct TScheduleAvx512 : TSchedule {
    template <std::size_t J>
    __attribute__((target("avx512f,avx512vl,avx,bmi,bmi2"))) void Make(std::size_t t)
    {
        const __m128i w1 = _mm_alignr_epi64(X[(J + 1) % 8], X[J], 1);
        const __m128i w9 = _mm_alignr_epi64(X[(J + 5) % 8], X[(J + 4) % 8], 1);
        const __m128i w14 = X[(J + 7) % 8];
        constexpr int Xor3 = 0x96;
        const __m128i s0 =
            _mm_ternarylogic_epi64(_mm_ror_epi64(w1, 1), _mm_ror_epi64(w1, 8), _mm_srli_epi64(w1, 7), Xor3);
        const __m128i s1 =
            _mm_ternarylogic_epi64(_mm_ror_epi64(w14, 19), _mm_ror_epi64(w14, 61), _mm_srli_epi64(w14, 6), Xor3);
        X[J] = _mm_add_epi64(_mm_add_epi64(X[J], s0), _mm_add_epi64(w9, s1));
        StoreKw(t + 16, X[J]);
    }
};
#endif

#if defined(__x86_64__)
// Two blocks' schedules at once where the processor has AVX2, four words to
// a vector (as OpenSSL's AVX2 code does): half the vector work per block.
// Not always_inline, which GCC refuses across targets: BlocksVex is
// flattened instead.
struct TSchedulePair {
    // W[t] and W[t + 1] in Y[t / 2 % 8], the first block's in the low half
    // and the second's in the high, and again in Y[t / 2 % 8 + 8]: a step
    // reaches its seven neighbours from any of the first eight without
    // wrapping, so one copy of the steps serves both halves of the ring.
    __m256i* Y; // sixteen
    std::uint64_t* Kw; // the first block's words with their constants added, eighty, then the second block's

    __attribute__((target("avx2"))) static __m256i Rotr(__m256i x, int n)
    {
        return _mm256_or_si256(_mm256_srli_epi64(x, n), _mm256_slli_epi64(x, 64 - n));
    }

    __attribute__((target("avx2"))) void Load(const std::uint8_t* blocks)
    {
        const __m256i byteSwap = _mm256_set_epi64x(0x08090a0b0c0d0e0f, 0x0001020304050607, 0x08090a0b0c0d0e0f,
                                                   0x0001020304050607);
        for (std::size_t j = 0; j < 8; ++j) {
            const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * j));
            const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 128 + 16 * j));
            Y[j] = _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1), byteSwap);
            Y[j + 8] = Y[j];
            StoreKw(2 * j, Y[j]);
        }
    }

    // The step from y[J], y being Y or Y + 4.
    template <std::size_t J>
    __attribute__((target("avx2"))) void Make(__m256i* y, std::size_t t)
    {
        static_assert(J < 4);
#ifdef _WIN32
        // mingw-w64 cannot align the stack to 32 bytes, so the vectors GCC
        // keeps in registers spill unaligned, across cache lines; reached
        // through a pointer it cannot follow, they stay in the aligned room
        // (BlocksVex's 256-bit stack accesses 29 -> 16; under wine 0.90 of
        // OpenSSL -> 0.91). On Linux, whose stack GCC aligns, no gain.
        asm("" : "+r"(y));
#endif
        // Within each half, the two words that straddle two vectors.
        const __m256i w1 = _mm256_alignr_epi8(y[J + 1], y[J], 8);
        const __m256i w9 = _mm256_alignr_epi8(y[J + 5], y[J + 4], 8);
        const __m256i w14 = y[J + 7];
        const __m256i s0 = _mm256_xor_si256(_mm256_xor_si256(Rotr(w1, 1), Rotr(w1, 8)), _mm256_srli_epi64(w1, 7));
        const __m256i s1 =
            _mm256_xor_si256(_mm256_xor_si256(Rotr(w14, 19), Rotr(w14, 61)), _mm256_srli_epi64(w14, 6));
        y[J] = _mm256_add_epi64(_mm256_add_epi64(y[J], s0), _mm256_add_epi64(w9, s1));
        y[J + 8] = y[J];
        StoreKw(t + 16, y[J]);
    }

    __attribute__((target("avx2"))) void StoreKw(std::size_t t, __m256i words)
    {
        const __m256i constants =
            _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(Sha512Constants + t)));
        const __m256i sum = _mm256_add_epi64(words, constants);
        _mm_store_si128(reinterpret_cast<__m128i*>(Kw + t), _mm256_castsi256_si128(sum));
        _mm_store_si128(reinterpret_cast<__m128i*>(Kw + 80 + t), _mm256_extracti128_si256(sum, 1));
    }
};
#endif

// Words already made, with their constants added.
struct TWordsMade {
    const std::uint64_t* Kw;
};

// Eight rounds from round t, each pair making the two words sixteen
// rounds ahead of it while there are any to make (J counting the pairs
// from the last multiple of sixteen). After them the names stand where
// they started.
template <bool MakeWords, std::size_t J, typename TWords>
__attribute__((always_inline)) inline void EightRounds(TWords& s, std::size_t t, std::uint64_t& a,
                                                       std::uint64_t& b, std::uint64_t& c, std::uint64_t& d,
                                                       std::uint64_t& e, std::uint64_t& f, std::uint64_t& g,
                                                       std::uint64_t& h, std::uint64_t& bc)
{
    const std::uint64_t* kw = s.Kw + t;
    Round(a, b, c, d, e, f, g, h, kw[0], bc);
    Round(h, a, b, c, d, e, f, g, kw[1], bc);
    if constexpr (MakeWords)
        s.template Make<J + 0>(t + 0);
    Round(g, h, a, b, c, d, e, f, kw[2], bc);
    Round(f, g, h, a, b, c, d, e, kw[3], bc);
    if constexpr (MakeWords)
        s.template Make<J + 1>(t + 2);
    Round(e, f, g, h, a, b, c, d, kw[4], bc);
    Round(d, e, f, g, h, a, b, c, kw[5], bc);
    if constexpr (MakeWords)
        s.template Make<J + 2>(t + 4);
    Round(c, d, e, f, g, h, a, b, kw[6], bc);
    Round(b, c, d, e, f, g, h, a, kw[7], bc);
    if constexpr (MakeWords)
        s.template Make<J + 3>(t + 6);
}

template <bool MakeWords, typename TWords>
__attribute__((always_inline)) inline void SixteenRounds(TWords& s, std::size_t t, std::uint64_t& a,
                                                         std::uint64_t& b, std::uint64_t& c, std::uint64_t& d,
                                                         std::uint64_t& e, std::uint64_t& f, std::uint64_t& g,
                                                         std::uint64_t& h, std::uint64_t& bc)
{
    EightRounds<MakeWords, 0>(s, t, a, b, c, d, e, f, g, h, bc);
    EightRounds<MakeWords, 4>(s, t + 8, a, b, c, d, e, f, g, h, bc);
}

// Blocks one at a time, as a loop of four runs of sixteen rounds unless
// Unrolled. The loop keeps the sixteen newest words in registers from one
// run to the next (the words with their constants, which the rounds
// address by number, live apart from them) and fits the processor's cache
// of decoded instructions. Unrolled whole it does not on AMD Zen 3, where
// the portable path then ran at 0.57 of OpenSSL against 0.77 as a loop,
// and AVX/BMI2 one block at a time at 0.77 against 0.91 (measured).
template <typename TWords = TSchedule, bool Unrolled = false>
__attribute__((always_inline)) inline void BlocksBody(std::array<std::uint64_t, 8>& chain, const std::uint8_t* blocks,
                                                      std::size_t count)
{
    for (; count > 0; --count, blocks += 128) {
        alignas(16) std::uint64_t kw[80];
        TWords schedule;
        schedule.Kw = kw;
        schedule.Load(blocks);
        auto [a, b, c, d, e, f, g, h] = chain;
        std::uint64_t bc = b ^ c;
        // Two loops: GCC 12 takes no template argument in the pragma.
        if constexpr (Unrolled) {
#pragma GCC unroll 4
            for (std::size_t t = 0; t < 64; t += 16)
                SixteenRounds<true>(schedule, t, a, b, c, d, e, f, g, h, bc);
        } else {
#pragma GCC unroll 1
            for (std::size_t t = 0; t < 64; t += 16)
                SixteenRounds<true>(schedule, t, a, b, c, d, e, f, g, h, bc);
        }
        SixteenRounds<false>(schedule, 64, a, b, c, d, e, f, g, h, bc);
        AddInto(chain, {a, b, c, d, e, f, g, h});
    }
}

void BlocksPortable(std::array<std::uint64_t, 8>& chain, const std::uint8_t* blocks, std::size_t count)
{
    BlocksBody(chain, blocks, count);
}

#if defined(__x86_64__)
// Four rounds from words made; after them the names stand four places on.
__attribute__((always_inline)) inline void FourRounds(const std::uint64_t* kw, std::uint64_t& a, std::uint64_t& b,
                                                      std::uint64_t& c, std::uint64_t& d, std::uint64_t& e,
                                                      std::uint64_t& f, std::uint64_t& g, std::uint64_t& h,
                                                      std::uint64_t& bc)
{
    Round(a, b, c, d, e, f, g, h, kw[0], bc);
    Round(h, a, b, c, d, e, f, g, kw[1], bc);
    Round(g, h, a, b, c, d, e, f, kw[2], bc);
    Round(f, g, h, a, b, c, d, e, kw[3], bc);
}

// Sixteen rounds from words made, with four steps of the next pair's
// schedule among them, the k-th to the k + 3-th, from y.
__attribute__((always_inline)) inline void SixteenRoundsMaking(const std::uint64_t* kw, TSchedulePair& next,
                                                               __m256i* y, std::size_t k, std::uint64_t& a,
                                                               std::uint64_t& b, std::uint64_t& c, std::uint64_t& d,
                                                               std::uint64_t& e, std::uint64_t& f, std::uint64_t& g,
                                                               std::uint64_t& h, std::uint64_t& bc)
{
    FourRounds(kw, a, b, c, d, e, f, g, h, bc);
    next.Make<0>(y, 2 * k);
    FourRounds(kw + 4, e, f, g, h, a, b, c, d, bc);
    next.Make<1>(y, 2 * k + 2);
    FourRounds(kw + 8, a, b, c, d, e, f, g, h, bc);
    next.Make<2>(y, 2 * k + 4);
    FourRounds(kw + 12, e, f, g, h, a, b, c, d, bc);
    next.Make<3>(y, 2 * k + 6);
}

// A block alone where the processor has AVX, BMI1 and BMI2: vector and
// scalar rotations take three operands, and save a move each; and-not is
// one instruction. Out of line, so that BlocksVex stays small enough for
// the cache of decoded instructions.
__attribute__((noinline, target("avx,bmi,bmi2"))) void BlocksVexOne(std::array<std::uint64_t, 8>& chain,
                                                                    const std::uint8_t* blocks, std::size_t count)
{
    BlocksBody(chain, blocks, count);
}

// A count GCC cannot see: it unrolls short loops whole despite
// `#pragma GCC unroll 1`, and the block then overflows the cache of
// decoded instructions.
inline std::size_t Opaque(std::size_t count)
{
    asm("" : "+r"(count));
    return count;
}

// Blocks by pairs where the processor also has AVX2, the schedule
// software-pipelined: a pair's words are made among the rounds of the pair
// before, one step every four rounds of both its blocks. Made in the
// pair's own rounds, the vector work bunched into its first block, which
// the processor could not dispatch as fast as the rounds alone run (AMD
// Zen 3, six operations a cycle): 0.90 of OpenSSL one block at a time,
// 0.88 by pairs that way, 0.93-0.95 pipelined (measured). The loop is
// sixteen rounds, the ring of vectors doubled so that one copy of its four
// steps serves both halves: as thirty-two rounds (4.7 KB of code) its speed
// hung on where the loop fell, 0.75 of OpenSSL aligned to 64 bytes against
// 0.93 where GCC put it; at 2.3 KB it holds 0.93 either way.
__attribute__((flatten, target("avx2,bmi,bmi2"))) void BlocksVex(std::array<std::uint64_t, 8>& chain,
                                                                 const std::uint8_t* blocks, std::size_t count)
{
    if (count < 2)
        return BlocksVexOne(chain, blocks, count);
    alignas(16) std::uint64_t words[2][2][80];
    // The schedule's vectors in memory aligned by hand: they do not
    // all fit in registers beside the rounds, and mingw-w64 cannot align
    // the stack for 256-bit spills, which it then makes unaligned.
    alignas(16) std::uint8_t room[17 * sizeof(__m256i)];
    TSchedulePair next;
    next.Y = reinterpret_cast<__m256i*>((reinterpret_cast<std::uintptr_t>(room) + 31) / 32 * 32);
    next.Kw = words[0][0];
    next.Load(blocks);
#pragma GCC unroll 1
    for (std::size_t t = 0; t < 64; t += 16) {
        next.Make<0>(next.Y, t);
        next.Make<1>(next.Y, t + 2);
        next.Make<2>(next.Y, t + 4);
        next.Make<3>(next.Y, t + 6);
        next.Make<0>(next.Y + 4, t + 8);
        next.Make<1>(next.Y + 4, t + 10);
        next.Make<2>(next.Y + 4, t + 12);
        next.Make<3>(next.Y + 4, t + 14);
    }
    std::size_t current = 0;
    // While another pair follows, its words are made among these rounds.
    for (; count >= 4; count -= 2, blocks += 256, current ^= 1) {
        next.Kw = words[current ^ 1][0];
        next.Load(blocks + 256);
#pragma GCC unroll 1
        for (std::size_t half = 0; half < Opaque(2); ++half) {
            const std::uint64_t* kw = words[current][half];
            auto [a, b, c, d, e, f, g, h] = chain;
            std::uint64_t bc = b ^ c;
#pragma GCC unroll 1
            for (std::size_t q = 0; q < Opaque(4); ++q)
                SixteenRoundsMaking(kw + 16 * q, next, next.Y + 4 * (q & 1), 16 * half + 4 * q, a, b, c, d, e, f, g, h,
                                    bc);
            TWordsMade made{kw};
            SixteenRounds<false>(made, 64, a, b, c, d, e, f, g, h, bc);
            AddInto(chain, {a, b, c, d, e, f, g, h});
        }
    }
    // The last pair, its words made.
#pragma GCC unroll 1
    for (std::size_t half = 0; half < 2; ++half) {
        TWordsMade made{words[current][half]};
        auto [a, b, c, d, e, f, g, h] = chain;
        std::uint64_t bc = b ^ c;
#pragma GCC unroll 1
        for (std::size_t t = 0; t < 80; t += 16)
            SixteenRounds<false>(made, t, a, b, c, d, e, f, g, h, bc);
        AddInto(chain, {a, b, c, d, e, f, g, h});
    }
    count -= 2;
    blocks += 256;
    if (count)
        BlocksVexOne(chain, blocks, count);
}

// Flattened: the schedule's steps, which need AVX-512, are inlined here,
// where the processor is known to have it. Unrolled whole, as measured on
// AMD Zen 5, whose cache of decoded instructions holds it: 0.95 of
// OpenSSL there.
__attribute__((flatten, target("avx512f,avx512vl,avx,bmi,bmi2"))) void
BlocksAvx512(std::array<std::uint64_t, 8>& chain, const std::uint8_t* blocks, std::size_t count)
{
    BlocksBody<TScheduleAvx512, true>(chain, blocks, count);
}
#endif

void Sha512Blocks(std::array<std::uint64_t, 8>& chain, const std::uint8_t* blocks, std::size_t count)
{
#if defined(__x86_64__)
    switch (EnginePath(TDigestKind::Sha512)) {
    case TEnginePath::AvxBmi2:
        return BlocksVex(chain, blocks, count);
    case TEnginePath::Avx512:
        return BlocksAvx512(chain, blocks, count);
    default:
        break;
    }
#endif
    BlocksPortable(chain, blocks, count);
}

} // namespace

void Sha512Start(TSha512Work& work)
{
    work.Chain = Sha512Initial;
    work.Count = 0;
}

void Sha512Feed(TSha512Work& work, const void* input, std::size_t length)
{
    ShaFeed<Sha512Blocks>(work, input, length);
}

void Sha512Close(TSha512Work& work, TSha512Digest& digest)
{
    ShaClose<Sha512Blocks, 16>(work, digest);
}

TSha512Digest Sha512Sum(const void* input, std::size_t length)
{
    return SumOf(Sha512Start, Sha512Feed, Sha512Close, input, length);
}
