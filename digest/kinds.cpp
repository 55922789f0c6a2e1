/*
 * Ties each computed kind to its names, digest size, strength, engine paths and calls in one
 * constant table, and answers lookups from it. TCalls gives the engines' differently typed calls
 * one common signature, so that DigestText can run an engine from its row alone. Lookups index the
 * table by the kind's place in the enum, so the order of rows matters and is checked at compile
 * time.
 */
#include "digest.h"

#include <algorithm>

namespace {

// The table's calls for one engine: its record in the union, its digest
// as bytes.
template <auto Member, typename Digest, auto Start, auto Feed, auto Close>
struct TCalls {
    static void DoStart(TDigestWork& work) { Start(work.*Member); }
    static void DoFeed(TDigestWork& work, const void* input, std::size_t length) { Feed(work.*Member, input, length); }
    // The engine closes into its own array type, so the bytes pass through a local one. The
    // caller's buffer must hold this kind's whole digest, up to 64 bytes.
    static void DoClose(TDigestWork& work, std::uint8_t* digest)
    {
        Digest out;
        Close(work.*Member, out);
        std::copy(out.begin(), out.end(), digest);
    }
};

using TMd5Calls = TCalls<&TDigestWork::Md5, TFingerprint, Md5Start, Md5Feed, Md5Close>;
using TSha1Calls = TCalls<&TDigestWork::Sha1, TSha1Digest, Sha1Start, Sha1Feed, Sha1Close>;
using TSha256Calls = TCalls<&TDigestWork::Sha256, TSha256Digest, Sha256Start, Sha256Feed, Sha256Close>;
using TSha512Calls = TCalls<&TDigestWork::Sha512, TSha512Digest, Sha512Start, Sha512Feed, Sha512Close>;
using TBlake2bCalls = TCalls<&TDigestWork::Blake2b, TBlake2bDigest, Blake2bStart, Blake2bFeed, Blake2bClose>;

constexpr std::array<TDigestInfo, DigestKindCount> Table = {{
    {TDigestKind::Md5, u"MD5", {u"MD5", u""}, {u"MD5", u""}, 16, 1, true, {{{TEnginePath::Portable, 1}}},
     TMd5Calls::DoStart, TMd5Calls::DoFeed, TMd5Calls::DoClose},
    {TDigestKind::Sha1, u"SHA-1", {u"SHA1", u""}, {u"SHA1", u""}, 20, 2, true,
     {{{TEnginePath::Portable, 1.7}, {TEnginePath::ShaExtensions, 0.45}}}, TSha1Calls::DoStart, TSha1Calls::DoFeed,
     TSha1Calls::DoClose},
    {TDigestKind::Sha256, u"SHA-256", {u"SHA256", u"SHA2256"}, {u"SHA256", u"SHA2256"}, 32, 3, false,
     {{{TEnginePath::Portable, 2.6}, {TEnginePath::ShaExtensions, 0.45}}}, TSha256Calls::DoStart,
     TSha256Calls::DoFeed, TSha256Calls::DoClose},
    {TDigestKind::Sha512, u"SHA-512", {u"SHA512", u"SHA2512"}, {u"SHA512", u"SHA2512"}, 64, 4, false,
     {{{TEnginePath::Portable, 1.1}, {TEnginePath::AvxBmi2, 0.83}, {TEnginePath::Avx512, 0.83}}},
     TSha512Calls::DoStart, TSha512Calls::DoFeed, TSha512Calls::DoClose},
    // b2sum's tag is BLAKE2b, or BLAKE2b-<bits> for a shorter digest.
    {TDigestKind::Blake2b, u"BLAKE2b", {u"BLAKE2B", u"BLAKE2B512"}, {u"BLAKE2", u"B2SUM"}, 64, 4, false,
     {{{TEnginePath::Portable, 0.66}, {TEnginePath::Avx2, 0.6}}}, TBlake2bCalls::DoStart, TBlake2bCalls::DoFeed,
     TBlake2bCalls::DoClose},
}};

// Besides the order, this holds each size to LargestDigest, the length of the buffer that
// DigestText closes into.
constexpr bool RowsInOrder()
{
    for (std::size_t i = 0; i < Table.size(); ++i)
        if (Table[i].Kind != ComputedKinds[i] || KindIndex(Table[i].Kind) != i || Table[i].Size > LargestDigest ||
            Table[i].Paths[0].Path != TEnginePath::Portable || Table[i].Paths[0].Cost <= 0)
            return false;
    return true;
}
static_assert(RowsInOrder(), "one row for each kind computed, in the enum's order, each with its portable path");

} // namespace

// Constant: the engines' paths are chosen from it before main.
constinit const std::array<TDigestInfo, DigestKindCount> DigestKinds = Table;

// The kind must be a computed one: Untold would wrap to a huge index, and Other would give 5, one
// past the last row.
const TDigestInfo& DigestInfo(TDigestKind kind)
{
    return DigestKinds[KindIndex(kind)];
}

std::u16string KindName(TDigestKind kind)
{
    return IsComputed(kind) ? std::u16string(DigestInfo(kind).Name) : std::u16string();
}

std::size_t DigitsOf(TDigestKind kind)
{
    return IsComputed(kind) ? 2 * DigestInfo(kind).Size : 0;
}

// Kinds not computed get 0, below each row's strength. SHA-512 and BLAKE2b tie at 4.
int StrengthOf(TDigestKind kind)
{
    return IsComputed(kind) ? DigestInfo(kind).Strength : 0;
}

// A kind not computed counts as colliding, as MD5 and SHA-1 do.
bool Collides(TDigestKind kind)
{
    return !IsComputed(kind) || DigestInfo(kind).Collides;
}

// One length can fit several kinds: 128 digits give SHA-512 and BLAKE2b, 64 give SHA-256 alone. A
// length that fits no row, such as an odd one, gives the empty set.
TDigestKinds KindsOfDigits(std::size_t digits)
{
    TDigestKinds kinds = 0;
    for (const TDigestInfo& info : DigestKinds)
        if (2 * info.Size == digits)
            kinds |= Bit(info.Kind);
    return kinds;
}

// The kind must be computed, since DigestInfo does not check it. Start must come first, as the
// record begins uninitialised; only the first info.Size bytes of the buffer become text.
std::string DigestText(TDigestKind kind, const void* input, std::size_t length)
{
    const TDigestInfo& info = DigestInfo(kind);
    TDigestWork work;
    info.Start(work);
    info.Feed(work, input, length);
    std::uint8_t digest[LargestDigest];
    info.Close(work, digest);
    return HexText(digest, info.Size);
}
