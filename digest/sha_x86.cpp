// SHA-1 and SHA-256 blocks with the x86 SHA extensions (Intel's SHA-NI,
// AMD since Zen). Compiled for them whatever the build's flags; called only
// where the processor has them.
#include "sha_blocks.h"

#ifdef ORVENNE_SHA_X86

#include <immintrin.h>

// Runs whole 64-byte blocks through SHA-256 and SHA-1, four rounds per pass of the inner loop.
// Each function rearranges the chain into the lane order its instructions expect, keeps it in
// registers from block to block and writes it back at the end, so a count of 0 leaves it
// unchanged.
extern const std::uint32_t Sha256Constants[64];

namespace {

inline __m128i Load(const std::uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

} // namespace

__attribute__((target("sha,sse4.1,ssse3"))) void Sha256BlocksX86(std::array<std::uint32_t, 8>& chain,
                                                                   const std::uint8_t* blocks, std::size_t count)
{
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    // The chain as the instructions want it: ABEF and CDGH.
    __m128i cdab = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&chain[0])), 0xb1);
    __m128i efgh = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&chain[4])), 0x1b);
    // From the lowest lane up, cdab holds b, a, d, c and efgh holds h, g, f, e; joining halves
    // gives f, e, b, a here and h, g, d, c below.
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xf0);
    for (; count > 0; --count, blocks += 64) {
        const __m128i abefBefore = abef, cdghBefore = cdgh;
        __m128i w[4];
        // Sixteen groups of four rounds; the message schedule runs three
        // groups ahead of them in four registers.
#pragma GCC unroll 16
        for (int g = 0; g < 16; ++g) {
            if (g < 4)
                w[g] = _mm_shuffle_epi8(Load(blocks + 16 * g), byteSwap);
            const __m128i& current = w[g & 3];
            __m128i message = _mm_add_epi32(current, _mm_load_si128(reinterpret_cast<const __m128i*>(Sha256Constants + 4 * g)));
            // Two rounds yield the new ABEF, and the old ABEF becomes CDGH: the variables swap
            // roles here and swap back at the second call.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, message);
            if (g >= 3 && g <= 14) {
                __m128i& next = w[(g + 1) & 3];
                // At g = 3 this turns w[0] into W16 to W19, the alignr supplying W9 to W12, seven
                // words back. It must precede the msg1 step below, which overwrites the register
                // the alignr reads.
                next = _mm_sha256msg2_epu32(_mm_add_epi32(next, _mm_alignr_epi8(current, w[(g + 3) & 3], 4)), current);
            }
            message = _mm_shuffle_epi32(message, 0x0e);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, message);
            if (g >= 1 && g <= 12)
                w[(g + 3) & 3] = _mm_sha256msg1_epu32(w[(g + 3) & 3], current);
        }
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1b);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xb1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&chain[0]), _mm_blend_epi16(feba, dchg, 0xf0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&chain[4]), _mm_alignr_epi8(dchg, feba, 8));
}

__attribute__((target("sha,sse4.1,ssse3"))) void Sha1BlocksX86(std::array<std::uint32_t, 5>& chain,
                                                                 const std::uint8_t* blocks, std::size_t count)
{
    // Reverses all 16 bytes, so the first message word lands in the highest lane, where A and E
    // also sit.
    const __m128i byteSwap = _mm_set_epi64x(0x0001020304050607ULL, 0x08090a0b0c0d0e0fULL);
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&chain[0])), 0x1b);
    __m128i e0 = _mm_set_epi32(int(chain[4]), 0, 0, 0);
    for (; count > 0; --count, blocks += 64) {
        const __m128i abcdBefore = abcd, eBefore = e0;
        __m128i w[4];
        __m128i e1;
        // Twenty groups of four rounds, E passed between two registers.
#pragma GCC unroll 20
        for (int g = 0; g < 20; ++g) {
            if (g < 4)
                w[g] = _mm_shuffle_epi8(Load(blocks + 16 * g), byteSwap);
            const __m128i& current = w[g & 3];
            __m128i& e = (g & 1) ? e1 : e0;
            __m128i& other = (g & 1) ? e0 : e1;
            // After the first group, e holds ABCD from before the previous four rounds; sha1nexte
            // rotates its A left by 30 to get E and adds the message.
            e = g == 0 ? _mm_add_epi32(e, current) : _mm_sha1nexte_epu32(e, current);
            other = abcd;
            if (g >= 3 && g <= 18)
                w[(g + 1) & 3] = _mm_sha1msg2_epu32(w[(g + 1) & 3], current);
            switch (g / 5) {
            case 0:
                abcd = _mm_sha1rnds4_epu32(abcd, e, 0);
                break;
            case 1:
                abcd = _mm_sha1rnds4_epu32(abcd, e, 1);
                break;
            case 2:
                abcd = _mm_sha1rnds4_epu32(abcd, e, 2);
                break;
            default:
                abcd = _mm_sha1rnds4_epu32(abcd, e, 3);
                break;
            }
            // Group n is built in w[n & 3] over three passes: msg1 at g = n - 3, xor at n - 2,
            // msg2 at n - 1. For n = 4 that is g = 1, 2, 3; for the last, n = 19, it is 16, 17,
            // 18.
            if (g >= 1 && g <= 16)
                w[(g + 3) & 3] = _mm_sha1msg1_epu32(w[(g + 3) & 3], current);
            if (g >= 2 && g <= 17)
                w[(g + 2) & 3] = _mm_xor_si128(w[(g + 2) & 3], current);
        }
        // e0 holds ABCD from before the last group, so its rotated A is the final E.
        e0 = _mm_sha1nexte_epu32(e0, eBefore);
        abcd = _mm_add_epi32(abcd, abcdBefore);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&chain[0]), _mm_shuffle_epi32(abcd, 0x1b));
    chain[4] = std::uint32_t(_mm_extract_epi32(e0, 3));
}

#endif
