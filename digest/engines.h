// The engines, one per kind of fingerprint that download pages publish:
// MD5 (RFC 1321), SHA-1, SHA-256 and SHA-512 (FIPS 180-4) and BLAKE2b-512
// (RFC 7693). Each is incremental, in one shape: Start, any number of Feed
// calls of any length (no alignment asked, zero allowed), Close, which
// writes the digest and wipes the record; and a Sum of bytes at once.
//
// MD5 is not collision resistant: it tells a download broken by accident
// or by a mirror, never that a file comes from its author.
//
// Which code each engine runs on this processor is decided in cpu.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// MD5's digest, bytes in RFC 1321's output order: A, B, C, D, each least
// significant byte first. The first Orvenne knew no other: its fingerprint.
using TFingerprint = std::array<std::uint8_t, 16>;
using TSha1Digest = std::array<std::uint8_t, 20>;
using TSha256Digest = std::array<std::uint8_t, 32>;
using TSha512Digest = std::array<std::uint8_t, 64>;
using TBlake2bDigest = std::array<std::uint8_t, 64>;

struct TMd5Work {
    std::array<std::uint32_t, 4> Chain;    // A, B, C, D
    std::array<std::uint32_t, 2> BitCount; // bits absorbed, low word first
    std::array<std::uint8_t, 64> Pending;  // the block being gathered
};

struct TSha1Work {
    std::array<std::uint32_t, 5> Chain;
    std::uint64_t Count; // bytes absorbed
    std::array<std::uint8_t, 64> Pending;
};

struct TSha256Work {
    std::array<std::uint32_t, 8> Chain;
    std::uint64_t Count;
    std::array<std::uint8_t, 64> Pending;
};

struct TSha512Work {
    std::array<std::uint64_t, 8> Chain;
    std::uint64_t Count; // a file past 2^64 bytes is not one people download
    std::array<std::uint8_t, 128> Pending;
};

struct TBlake2bWork {
    std::array<std::uint64_t, 8> Chain;
    std::array<std::uint64_t, 2> Count; // bytes absorbed, low word first
    std::array<std::uint8_t, 128> Pending;
    std::size_t Held; // bytes in Pending: the last block waits for Close
};

void Md5Start(TMd5Work& work);
void Md5Feed(TMd5Work& work, const void* input, std::size_t length);
void Md5Close(TMd5Work& work, TFingerprint& fingerprint);
TFingerprint Md5Sum(const void* input, std::size_t length);

void Sha1Start(TSha1Work& work);
void Sha1Feed(TSha1Work& work, const void* input, std::size_t length);
void Sha1Close(TSha1Work& work, TSha1Digest& digest);
TSha1Digest Sha1Sum(const void* input, std::size_t length);

void Sha256Start(TSha256Work& work);
void Sha256Feed(TSha256Work& work, const void* input, std::size_t length);
void Sha256Close(TSha256Work& work, TSha256Digest& digest);
TSha256Digest Sha256Sum(const void* input, std::size_t length);

void Sha512Start(TSha512Work& work);
void Sha512Feed(TSha512Work& work, const void* input, std::size_t length);
void Sha512Close(TSha512Work& work, TSha512Digest& digest);
TSha512Digest Sha512Sum(const void* input, std::size_t length);

// Unkeyed, 64 bytes of digest: what b2sum prints.
void Blake2bStart(TBlake2bWork& work);
void Blake2bFeed(TBlake2bWork& work, const void* input, std::size_t length);
void Blake2bClose(TBlake2bWork& work, TBlake2bDigest& digest);
TBlake2bDigest Blake2bSum(const void* input, std::size_t length);
