/*
 * Computes SHA-1, choosing the block code at run time. Feed and Close pass through shared
 * templates that are given Sha1Blocks, which takes the x86 SHA extensions when EnginePath names
 * them and the portable loop otherwise.
 */
#include "block_buffer.h"
#include "cpu.h"
#include "engines.h"
#include "sha_blocks.h"

#include <bit>

namespace {

constexpr std::array<std::uint32_t, 5> Sha1Initial = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0};

void Sha1Blocks(std::array<std::uint32_t, 5>& chain, const std::uint8_t* blocks, std::size_t count)
{
#ifdef ORVENNE_SHA_X86
    if (EnginePath(TDigestKind::Sha1) == TEnginePath::ShaExtensions)
        return Sha1BlocksX86(chain, blocks, count);
#endif
    Sha1BlocksPortable(chain, blocks, count);
}

} // namespace

void Sha1BlocksPortable(std::array<std::uint32_t, 5>& chain, const std::uint8_t* blocks, std::size_t count)
{
    for (; count > 0; --count, blocks += 64) {
        std::array<std::uint32_t, 16> w;
        for (std::size_t i = 0; i < 16; ++i)
            w[i] = LoadBe32(blocks + 4 * i);
        auto [a, b, c, d, e] = chain;
        for (std::size_t i = 0; i < 80; ++i) {
            // The schedule is a ring of sixteen words. Modulo 16, adding 13, 8 and 2 reaches back
            // 3, 8 and 14 words, and the slot itself still holds the word from 16 back: round 16
            // mixes w[13], w[8], w[2] and w[0].
            if (i >= 16)
                w[i & 15] = std::rotl(w[(i + 13) & 15] ^ w[(i + 8) & 15] ^ w[(i + 2) & 15] ^ w[i & 15], 1);
            std::uint32_t f, k;
            if (i < 20) {
                // Takes c's bit where b has 1 and d's where b has 0.
                f = d ^ (b & (c ^ d));
                k = 0x5a827999;
            } else if (i < 40) {
                f = b ^ c ^ d;
                k = 0x6ed9eba1;
            } else if (i < 60) {
                // The majority of the three bits.
                f = (b & c) | (d & (b | c));
                k = 0x8f1bbcdc;
            } else {
                f = b ^ c ^ d;
                k = 0xca62c1d6;
            }
            const std::uint32_t t = std::rotl(a, 5) + f + e + k + w[i & 15];
            e = d;
            d = c;
            c = std::rotl(b, 30);
            b = a;
            a = t;
        }
        AddInto(chain, {a, b, c, d, e});
    }
}

void Sha1Start(TSha1Work& work)
{
    work.Chain = Sha1Initial;
    work.Count = 0;
}

void Sha1Feed(TSha1Work& work, const void* input, std::size_t length)
{
    ShaFeed<Sha1Blocks>(work, input, length);
}

void Sha1Close(TSha1Work& work, TSha1Digest& digest)
{
    // 8 bytes of message length end the padding.
    ShaClose<Sha1Blocks, 8>(work, digest);
}

TSha1Digest Sha1Sum(const void* input, std::size_t length)
{
    return SumOf(Sha1Start, Sha1Feed, Sha1Close, input, length);
}
