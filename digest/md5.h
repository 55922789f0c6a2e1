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
#include <string>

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
// Any length: a run of 4 GiB or more goes to Md5Feed in pieces.
void Md5FeedAll(TMd5Work& work, const void* input, std::size_t length);
// Writes the digest and wipes every byte of `work`.
void Md5Close(TMd5Work& work, TFingerprint& fingerprint);

// The digest of `length` bytes at once, of any length.
TFingerprint Md5Sum(const void* input, std::size_t length);

// 32 lowercase hexadecimal digits, byte 0 first, high nibble first.
std::string FingerprintText(TFingerprint fingerprint);
