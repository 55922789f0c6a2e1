// The digest room's one table of kinds: for each fingerprint Orvenne
// computes, its name, the tags that name it, its length, its strength, the
// paths its engine has with what a byte costs on each, and its engine's
// start, feed and close. Everything that depends on the kind
// (the check's rules, the reader, the tests) reads it here instead of
// switching on the kind.
#pragma once

#include "cpu.h"
#include "engines.h"
#include "kind.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Any engine's running state; the table's calls know which member is live.
union TDigestWork {
    TMd5Work Md5;
    TSha1Work Sha1;
    TSha256Work Sha256;
    TSha512Work Sha512;
    TBlake2bWork Blake2b;
};

inline constexpr std::size_t LargestDigest = 64; // bytes

// One path an engine has, and roughly what a byte costs it there against
// MD5's portable code, as measured on AMD Zen 3 and Zen 5: only the order
// counts, for a read that shares its digests between two threads.
struct TPathCost {
    TEnginePath Path = TEnginePath::Portable;
    double Cost = 0; // 0: no such path
};
inline constexpr std::size_t MostPaths = 3;

struct TDigestInfo {
    TDigestKind Kind;
    std::u16string_view Name; // as people read it: "SHA-256"
    // How a tag names it (md5sum --tag, openssl dgst, shasum), written in
    // capitals without '-', '_' or blanks; empty where there is no second.
    std::array<std::u16string_view, 2> Tags;
    // Words that name it within a download page's label ("Somme SHA-256",
    // "b2sum"), written the same way.
    std::array<std::u16string_view, 2> LabelWords;
    std::size_t Size; // bytes of digest: twice as many hexadecimal digits
    int Strength;     // the larger, the harder to forge a file for it
    // Collisions can be made (MD5, SHA-1): a forger can have two files of
    // one digest, and an author's signature over that digest vouch for both.
    bool Collides;
    // Its portable path first, then the others, the fastest last.
    std::array<TPathCost, MostPaths> Paths;
    void (*Start)(TDigestWork& work);
    // Any length; no alignment asked.
    void (*Feed)(TDigestWork& work, const void* input, std::size_t length);
    // Writes Size bytes and wipes the work.
    void (*Close)(TDigestWork& work, std::uint8_t* digest);
};

// Indexed by the kind; its rows are checked against the enum where it is made.
extern const std::array<TDigestInfo, DigestKindCount> DigestKinds;

// A computed kind's row.
const TDigestInfo& DigestInfo(TDigestKind kind);

// What the check asks of a kind that may be Untold or Other: the name
// ("MD5", "SHA-256"; empty for those), the number of hexadecimal digits
// (0), the strength (0).
std::u16string KindName(TDigestKind kind);
std::size_t DigitsOf(TDigestKind kind);
int StrengthOf(TDigestKind kind);
// A digest whose collisions are known: a signed list of them proves a
// whole download, never the author's. True for Untold and Other.
bool Collides(TDigestKind kind);

// The kinds whose fingerprints have `digits` hexadecimal digits: SHA-512
// and BLAKE2b share 128.
TDigestKinds KindsOfDigits(std::size_t digits);

// Any digest's bytes as lowercase hexadecimal digits, byte 0 first, high
// nibble first.
std::string HexText(const std::uint8_t* bytes, std::size_t length);

// MD5's digest as HexText writes it: 32 digits.
std::string FingerprintText(TFingerprint fingerprint);

// The digest of `length` bytes at once, as HexText writes it.
std::string DigestText(TDigestKind kind, const void* input, std::size_t length);
