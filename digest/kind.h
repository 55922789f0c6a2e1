// The kinds of fingerprint Orvenne computes, and what a written fingerprint
// may say of its kind besides: nothing (Untold), or a kind that no engine
// here computes (Other). One enum for the engines, the reader and the
// check; the table in digest.h says everything else about each kind.
#pragma once

#include <array>
#include <cstddef>

// Untold first: a kind left to its zero value names no engine.
enum class TDigestKind : unsigned { Untold, Md5, Sha1, Sha256, Sha512, Blake2b, Other };

// The kinds computed: Md5 to Blake2b.
inline constexpr std::size_t DigestKindCount = 5;

constexpr bool IsComputed(TDigestKind kind)
{
    return kind >= TDigestKind::Md5 && kind <= TDigestKind::Blake2b;
}

// A computed kind's place among them, from 0.
constexpr std::size_t KindIndex(TDigestKind kind)
{
    return std::size_t(kind) - std::size_t(TDigestKind::Md5);
}

// Every kind computed, in the table's order, for range-for.
inline constexpr TDigestKind ComputedKinds[DigestKindCount] = {TDigestKind::Md5, TDigestKind::Sha1, TDigestKind::Sha256,
                                                               TDigestKind::Sha512, TDigestKind::Blake2b};

// Kinds as a set of bits: what a read computes.
using TDigestKinds = unsigned;

constexpr TDigestKinds Bit(TDigestKind kind)
{
    return 1u << unsigned(kind);
}

constexpr bool Has(TDigestKinds kinds, TDigestKind kind)
{
    return (kinds & Bit(kind)) != 0;
}

inline constexpr TDigestKinds EveryKind = Bit(TDigestKind::Md5) | Bit(TDigestKind::Sha1) | Bit(TDigestKind::Sha256) |
                                          Bit(TDigestKind::Sha512) | Bit(TDigestKind::Blake2b);

// One value for each kind computed, looked up by the kind.
template <typename T>
struct TByKind {
    std::array<T, DigestKindCount> Values{};

    T& operator[](TDigestKind kind) { return Values[KindIndex(kind)]; }
    const T& operator[](TDigestKind kind) const { return Values[KindIndex(kind)]; }
    bool operator==(const TByKind&) const = default;
};
