/*
 * Computes SHA-256 in the same shape as the SHA-1 engine: a start value, shared templates for
 * feeding and closing, and a block function that picks the x86 SHA extensions or portable code.
 * Both block functions take the chain and a run of whole 64-byte blocks, and must give the same
 * result.
 */
#include "block_buffer.h"
#include "cpu.h"
#include "engines.h"
#include "sha_blocks.h"

#include <bit>

namespace {

constexpr std::array<std::uint32_t, 8> Sha256Initial = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

void Sha256Blocks(std::array<std::uint32_t, 8>& chain, const std::uint8_t* blocks, std::size_t count)
{
#ifdef ORVENNE_SHA_X86
    if (EnginePath(TDigestKind::Sha256) == TEnginePath::ShaExtensions)
        return Sha256BlocksX86(chain, blocks, count);
#endif
    Sha256BlocksPortable(chain, blocks, count);
}

} // namespace

// A const at namespace scope is local to its file unless declared extern, which lets other files
// link to this table.
alignas(64) extern const std::uint32_t Sha256Constants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

void Sha256BlocksPortable(std::array<std::uint32_t, 8>& chain, const std::uint8_t* blocks, std::size_t count)
{
    for (; count > 0; --count, blocks += 64) {
        std::array<std::uint32_t, 16> w;
        for (std::size_t i = 0; i < 16; ++i)
            w[i] = LoadBe32(blocks + 4 * i);
        auto [a, b, c, d, e, f, g, h] = chain;
        for (std::size_t i = 0; i < 64; ++i) {
            if (i >= 16) {
                // In the ring of sixteen, i + 1 is the word 15 back and i + 14 the word 2 back.
                // Round 16 reads w[1] and w[14].
                const std::uint32_t w15 = w[(i + 1) & 15], w2 = w[(i + 14) & 15];
                const std::uint32_t s0 = std::rotr(w15, 7) ^ std::rotr(w15, 18) ^ (w15 >> 3);
                const std::uint32_t s1 = std::rotr(w2, 17) ^ std::rotr(w2, 19) ^ (w2 >> 10);
                // The slot still holds the word 16 back, so += supplies that term of the sum; i +
                // 9 is the word 7 back.
                w[i & 15] += s0 + w[(i + 9) & 15] + s1;
            }
            // The last bracket picks f's bit where e has 1 and g's where e has 0.
            const std::uint32_t t1 = h + (std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25)) + (g ^ (e & (f ^ g))) +
                                     Sha256Constants[i] + w[i & 15];
            // Both sums are taken before the variables shift, since they need the old a to h.
            const std::uint32_t t2 = (std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22)) + ((a & b) | (c & (a | b)));
            h = g;
            g = f;
            f = e;
            // Must run before d takes c's value: the new e is built on the old d.
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        // The chain is added to, not replaced, and the next block starts from the sum.
        AddInto(chain, {a, b, c, d, e, f, g, h});
    }
}

void Sha256Start(TSha256Work& work)
{
    work.Chain = Sha256Initial;
    work.Count = 0;
}

void Sha256Feed(TSha256Work& work, const void* input, std::size_t length)
{
    ShaFeed<Sha256Blocks>(work, input, length);
}

void Sha256Close(TSha256Work& work, TSha256Digest& digest)
{
    ShaClose<Sha256Blocks, 8>(work, digest);
}

TSha256Digest Sha256Sum(const void* input, std::size_t length)
{
    return SumOf(Sha256Start, Sha256Feed, Sha256Close, input, length);
}
