// MD5 message digest (RFC 1321), incremental: Md5Start, any number of
// Md5Feed calls, Md5Close.
//
// Orvenne uses MD5 to tell whether a downloaded file is the one its author
// published, against accidents and broken mirrors. MD5 is not collision
// resistant: it is not a security primitive and must not be used as one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The digest, bytes in RFC 1321's output order: A, B, C, D, each least
// significant byte first.
using TFingerprint = std::array<std::uint8_t, 16>;

// The running state of one digest. The caller owns it.
struct TMd5Work {
    std::array<std::uint32_t, 4> Chain;    // A, B, C, D
    std::array<std::uint32_t, 2> BitCount; // bits absorbed, low word first
    std::array<std::uint8_t, 64> Pending;  // the block being gathered
};

void Md5Start(TMd5Work& work);
// `input` needs no alignment; a run of 4 GiB or more goes in several calls.
void Md5Feed(TMd5Work& work, const void* input, std::uint32_t length);
// Writes the digest and wipes every byte of `work`.
void Md5Close(TMd5Work& work, TFingerprint& fingerprint);

// The pieces beneath the three calls above.
extern const std::array<std::uint8_t, 64> Md5Padding;

void Md5Block(const void* block, TMd5Work& work);
void Md5BytesToWords(const void* source, std::uint32_t* words, std::size_t byteCount);
void Md5WordsToBytes(const std::uint32_t* words, void* destination, std::size_t wordCount);
void Md5Rotate(std::uint32_t& word, std::uint8_t count);

std::uint32_t Md5F(std::uint32_t x, std::uint32_t y, std::uint32_t z);
std::uint32_t Md5G(std::uint32_t x, std::uint32_t y, std::uint32_t z);
std::uint32_t Md5H(std::uint32_t x, std::uint32_t y, std::uint32_t z);
std::uint32_t Md5I(std::uint32_t x, std::uint32_t y, std::uint32_t z);

void Md5StepF(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
              std::uint32_t x, std::uint8_t s, std::uint32_t t);
void Md5StepG(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
              std::uint32_t x, std::uint8_t s, std::uint32_t t);
void Md5StepH(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
              std::uint32_t x, std::uint8_t s, std::uint32_t t);
void Md5StepI(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
              std::uint32_t x, std::uint8_t s, std::uint32_t t);
