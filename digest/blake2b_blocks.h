// What BLAKE2b's portable compression and its AVX2 one share: the
// constants. Which one runs is chosen at run time (cpu.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Supplies both compressions with the same starting words and message order, so either one can
// carry on a chain the other began.
inline constexpr std::array<std::uint64_t, 8> Blake2bIv = {
    0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b, 0xa54ff53a5f1d36f1,
    0x510e527fade682d1, 0x9b05688c2b3e6c1f, 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179,
};

// Row R pairs up the message words for round R, eight for the columns, then eight for the
// diagonals: round 1 opens with m[14] and m[10]. Rows 10 and 11 repeat rows 0 and 1, so twelve
// rounds index it directly.
alignas(64) inline constexpr std::uint8_t Blake2bSigma[12][16] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
    {11, 8, 12, 0, 5, 2, 15, 13, 10, 14, 3, 6, 7, 1, 9, 4}, {7, 9, 3, 1, 13, 12, 11, 14, 2, 6, 5, 10, 4, 0, 15, 8},
    {9, 0, 5, 7, 2, 4, 10, 15, 14, 1, 11, 12, 6, 8, 3, 13}, {2, 12, 6, 10, 0, 11, 8, 3, 4, 13, 7, 5, 15, 14, 1, 9},
    {12, 5, 1, 15, 14, 13, 4, 10, 0, 7, 6, 3, 9, 2, 8, 11}, {13, 11, 7, 14, 12, 1, 3, 9, 5, 0, 15, 4, 8, 6, 2, 10},
    {6, 15, 14, 9, 11, 3, 0, 8, 12, 2, 13, 7, 1, 4, 10, 5}, {10, 2, 8, 4, 7, 6, 1, 5, 15, 11, 9, 14, 3, 12, 13, 0},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
};

#if defined(__x86_64__) || defined(__i386__)
#define ORVENNE_BLAKE2B_AVX2 1
// Folds one 128-byte block, at any alignment, into `chain`; the count must already include that
// block's message bytes, without the padding.
void Blake2bCompressAvx2(std::array<std::uint64_t, 8>& chain, const std::uint8_t* block, std::uint64_t countLow,
                         std::uint64_t countHigh, bool last);
#endif
