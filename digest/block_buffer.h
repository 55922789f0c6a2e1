// The buffering that the Merkle-Damgard digests (MD5 and the SHAs) share:
// bytes gathered into whole blocks for the block function, and the closing
// padding (a 1 bit, zeros, the length in bits).
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <tuple>

// Feeds `length` bytes to `blocks(data, count)`, `count` whole blocks at a
// time, keeping what does not fill a block in `pending`, which holds `held`
// bytes before the call. Whole blocks of the input are taken where they
// lie, without a copy.
template <std::size_t Size, typename Blocks>
void FeedBlocks(std::array<std::uint8_t, Size>& pending, std::size_t held, const void* input, std::size_t length,
                Blocks blocks)
{
    const auto* bytes = static_cast<const std::uint8_t*>(input);
    if (held != 0) {
        const std::size_t taken = std::min(Size - held, length);
        std::memcpy(pending.data() + held, bytes, taken);
        held += taken;
        bytes += taken;
        length -= taken;
        if (held < Size)
            return;
        blocks(pending.data(), std::size_t(1));
    }
    if (const std::size_t whole = length / Size) {
        blocks(bytes, whole);
        bytes += whole * Size;
        length -= whole * Size;
    }
    if (length != 0)
        std::memcpy(pending.data(), bytes, length);
}

// The padding and the length in bits of `count` bytes, in `LengthBytes`
// bytes (8 for MD5, SHA-1 and SHA-256, 16 for SHA-512) at the block's end,
// most significant first but for MD5's.
template <std::size_t Size, std::size_t LengthBytes, std::endian Order = std::endian::big, typename Blocks>
void PadBlocks(std::array<std::uint8_t, Size>& pending, std::uint64_t count, Blocks blocks)
{
    std::size_t held = std::size_t(count % Size);
    pending[held++] = 0x80;
    if (held > Size - LengthBytes) {
        std::fill(pending.begin() + std::ptrdiff_t(held), pending.end(), std::uint8_t(0));
        blocks(pending.data(), std::size_t(1));
        held = 0;
    }
    std::fill(pending.begin() + std::ptrdiff_t(held), pending.end(), std::uint8_t(0));
    const std::uint64_t bits = count << 3;
    for (std::size_t i = 0; i < 8; ++i)
        pending[Order == std::endian::big ? Size - 1 - i : Size - 8 + i] = std::uint8_t(bits >> (8 * i));
    // SHA-512's 128-bit length: the high word holds what the shift lost.
    if constexpr (LengthBytes == 16)
        pending[Size - 9] = std::uint8_t(count >> 61);
    blocks(pending.data(), std::size_t(1));
}

// The feed and close of the SHA engines, whose records are alike: a chain
// of words, a count of bytes and a pending block. Only `Blocks`, the block
// function, is the engine's own.
template <auto Blocks, typename Work>
void ShaFeed(Work& work, const void* input, std::size_t length)
{
    const std::size_t held = std::size_t(work.Count % work.Pending.size());
    work.Count += length;
    FeedBlocks(work.Pending, held, input, length,
               [&](const std::uint8_t* data, std::size_t count) { Blocks(work.Chain, data, count); });
}

// Writes the chain, each word most significant byte first, and wipes the
// record.
template <auto Blocks, std::size_t LengthBytes, typename Work, typename Digest>
void ShaClose(Work& work, Digest& digest)
{
    PadBlocks<std::tuple_size_v<decltype(work.Pending)>, LengthBytes>(
        work.Pending, work.Count, [&](const std::uint8_t* data, std::size_t count) { Blocks(work.Chain, data, count); });
    using Word = typename decltype(work.Chain)::value_type;
    static_assert(sizeof(Digest) == sizeof(work.Chain));
    for (std::size_t i = 0; i < work.Chain.size(); ++i)
        for (std::size_t b = 0; b < sizeof(Word); ++b)
            digest[sizeof(Word) * i + b] = std::uint8_t(work.Chain[i] >> (8 * (sizeof(Word) - 1 - b)));
    work = Work{};
}

// The one-shot digest of an incremental engine.
template <typename Work, typename Digest>
Digest SumOf(void (*start)(Work&), void (*feed)(Work&, const void*, std::size_t), void (*close)(Work&, Digest&),
             const void* input, std::size_t length)
{
    Work work;
    start(work);
    feed(work, input, length);
    Digest digest;
    close(work, digest);
    return digest;
}

// The working variables added into the chain at the end of a block.
template <typename Word, std::size_t N>
void AddInto(std::array<Word, N>& chain, const std::array<Word, N>& worked)
{
    for (std::size_t i = 0; i < N; ++i)
        chain[i] += worked[i];
}

inline std::uint32_t LoadBe32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

inline std::uint64_t LoadBe64(const std::uint8_t* p)
{
    return std::uint64_t(LoadBe32(p)) << 32 | LoadBe32(p + 4);
}

// Through memcpy, which the compiler makes one load: byte by byte, sixteen
// of these in a row were turned into dozens of vector instructions.
inline std::uint64_t LoadLe64(const std::uint8_t* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    return v;
}

inline void StoreLe64(std::uint8_t* p, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}
