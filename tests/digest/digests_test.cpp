// Every engine through the table of kinds: the standards' vectors and
// every padding edge, each run whole, in random cuts and misaligned, by
// every path the processor runs.
#include "digest.h"
#include "engine_paths.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr TDigestKind Md5 = TDigestKind::Md5, Sha1 = TDigestKind::Sha1, Sha256 = TDigestKind::Sha256, Sha512 = TDigestKind::Sha512,
                      Blake2b = TDigestKind::Blake2b;

struct DigestRow {
    TDigestKind kind;
    const char* input;
    std::size_t repeat;
    const char* expected;
};

// RFC 1321's, FIPS 180-4's and RFC 7693's examples, then lengths on either side of
// every block and padding edge; the values of those come from coreutils'
// sha1sum, sha256sum, sha512sum and b2sum.
const DigestRow Rows[] = {
    {Md5, "", 1, "d41d8cd98f00b204e9800998ecf8427e"},
    {Md5, "abc", 1, "900150983cd24fb0d6963f7d28e17f72"},
    {Md5, "a", 1000000, "7707d6ae4e027c70eea2a935c2296f21"},
    {Md5, "a", 55, "ef1772b6dff9a122358552954ad0df65"},
    {Md5, "a", 64, "014842d480b571495a4a0363793f7367"},
    {Sha1, "", 1, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {Sha1, "abc", 1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {Sha1, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 1, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    {Sha1, "a", 1000000, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    {Sha256, "", 1, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {Sha256, "abc", 1, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {Sha256, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 1, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {Sha256, "a", 1000000, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    {Sha512, "abc", 1, "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
    {Sha512, "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu", 1, "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd26545e96e55b874be909"},
    {Sha512, "a", 1000000, "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb0432ce577c31beb009c5c2c49aa2e4eadb217ad8cc09b"},
    {Blake2b, "", 1, "786a02f742015903c6c6fd852552d272912f4740e15847618a86e217f71f5419d25e1031afee585313896444934eb04b903a685b1448b755d56f701afe9be2ce"},
    {Blake2b, "abc", 1, "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d17d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab92386edd4009923"},
    {Blake2b, "a", 1000000, "98fb3efb7206fd19ebf69b6f312cf7b64e3b94dbe1a17107913975a793f177e1d077609d7fba363cbba00d05f7aa4e4fa8715d6428104c0a75643b0ff3fd3eaf"},
    {Sha1, "a", 55, "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
    {Sha256, "a", 55, "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
    {Sha512, "a", 55, "b0220c772cbf6c1822e2cb38a437d0e1d58772417a4bbb21c961364f8b6143e05aa6316dca8d1d7b19e16448419076395f6086cb55101fbd6d5497b148e1745f"},
    {Blake2b, "a", 55, "376ac9000d4cd4d3fcdbfd857022245bb6a5120ef08e9e741f2666400a426278ebf73f5eb5ed21c0ee50d3f558829805de1ce9a8097b33d2499e5c0fc8f76dfe"},
    {Sha1, "a", 56, "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
    {Sha256, "a", 56, "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
    {Sha512, "a", 56, "962b64aae357d2a4fee3ded8b539bdc9d325081822b0bfc55583133aab44f18bafe11d72a7ae16c79ce2ba620ae2242d5144809161945f1367f41b3972e26e04"},
    {Blake2b, "a", 56, "f9b5059561f8b9e80d479466be753b9395b7860d2f3e99bea262074afd8eed5ceefc67730b4fe6191b0e5475712eaa99922e8f11662cd4bce0792aeddce337fa"},
    {Sha1, "a", 63, "03f09f5b158a7a8cdad920bddc29b81c18a551f5"},
    {Sha256, "a", 63, "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
    {Sha512, "a", 63, "c1b0f5c6d3b03dfe4a2602e67242f54e344090b66e01100a469b129f583f016c7e27dddeaa438393dcc7ec54b0b57c9ba7af007f9b56db5f6fb677d972a31362"},
    {Blake2b, "a", 63, "95b7074f4b31630682bd4d24d20d02627e82fb244bf59720f1c22c754e649262614c06596ef63ec3064100ff33aac540b1093be43e5fd0e0325f8f9ad2315913"},
    {Sha1, "a", 64, "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
    {Sha256, "a", 64, "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    {Sha512, "a", 64, "01d35c10c6c38c2dcf48f7eebb3235fb5ad74a65ec4cd016e2354c637a8fb49b695ef3c1d6f7ae4cd74d78cc9c9bcac9d4f23a73019998a7f73038a5c9b2dbde"},
    {Blake2b, "a", 64, "29119322fbf7552c76c608d4d61bd648175dfc856f714992a950da978d5609bac2ce1dea8e12d06b1dba888c897ba37f905386620e08ec992b2ae7ffb68fd7ea"},
    {Sha1, "a", 111, "ac877859d427d9192054eea8feb3b8a403ef83a5"},
    {Sha256, "a", 111, "6374f73208854473827f6f6a3f43b1f53eaa3b82c21c1a6d69a2110b2a79baad"},
    {Sha512, "a", 111, "fa9121c7b32b9e01733d034cfc78cbf67f926c7ed83e82200ef86818196921760b4beff48404df811b953828274461673c68d04e297b0eb7b2b4d60fc6b566a2"},
    {Blake2b, "a", 111, "4b7f5437a69577c9136df89878e35f91b8a18d16d424b998765d6b94cea4d5ef4df470f34641cfe452d7551215da3a3541e5f5fe6359ab4629888136a3abf900"},
    {Sha1, "a", 112, "689993727ba37386bb032495e9dbdfb4dd1ba744"},
    {Sha256, "a", 112, "f54353008a2553262ecdc4a34749563ba0950e8b0fc8652780b0a614b99683c1"},
    {Sha512, "a", 112, "c01d080efd492776a1c43bd23dd99d0a2e626d481e16782e75d54c2503b5dc32bd05f0f1ba33e568b88fd2d970929b719ecbb152f58f130a407c8830604b70ca"},
    {Blake2b, "a", 112, "e1201705a397d6ef5ccdad804976df1fb38d8a3d058415f39213829fd1e3e6a34a0182fbba7ecce7e4a664a3f847e870a6821267d318791b59809758614ccf7b"},
    {Sha1, "a", 127, "89d95fa32ed44a7c610b7ee38517ddf57e0bb975"},
    {Sha256, "a", 127, "c57e9278af78fa3cab38667bef4ce29d783787a2f731d4e12200270f0c32320a"},
    {Sha512, "a", 127, "828613968b501dc00a97e08c73b118aa8876c26b8aac93df128502ab360f91bab50a51e088769a5c1eff4782ace147dce3642554199876374291f5d921629502"},
    {Blake2b, "a", 127, "94596b9d6199c807c40ae1a935f3633ba5a8dd5655f7f1bd44f5285b1ce8dbb0054771eba409539df85a963296d28788807105153c90fa3ec3d761228e90f8b8"},
    {Sha1, "a", 128, "ad5b3fdbcb526778c2839d2f151ea753995e26a0"},
    {Sha256, "a", 128, "6836cf13bac400e9105071cd6af47084dfacad4e5e302c94bfed24e013afb73e"},
    {Sha512, "a", 128, "b73d1929aa615934e61a871596b3f3b33359f42b8175602e89f7e06e5f658a243667807ed300314b95cacdd579f3e33abdfbe351909519a846d465c59582f321"},
    {Blake2b, "a", 128, "fc6c71f688f43ea7d60817478808f3cac753e61571865c95adbc2d9122c943a76b92c2cb1047ef3fe7bf6e436ec1d0a99a9e5b216780bf7fed9d7ca91d3a8f3b"},
    {Sha1, "a", 129, "d96debf1bdcbc896e6c134ea76e8141f40d78536"},
    {Sha256, "a", 129, "c12cb024a2e5551cca0e08fce8f1c5e314555cc3fef6329ee994a3db752166ae"},
    {Sha512, "a", 129, "4f681e0bd53cda4b5a2041cc8a06f2eabde44fb16c951fbd5b87702f07aeab611565b19c47fde30587177ebb852e3971bbd8d3fd30da18d71037dfbd98420429"},
    {Blake2b, "a", 129, "55e6e0eb418149a8af92fd9ddc99254781b2f522a131b4f4d984404b71a00e1167b8124d5dcddd4c6977b299392335d6edd303da6d344d74bbef2d38101b232b"},
};

std::string Utf8(std::u16string_view text)
{
    return std::string(text.begin(), text.end());
}

// The digest of `message`, fed through the table in the pieces that `cuts`
// marks.
std::string Digest(TDigestKind kind, const std::string& message, const std::vector<std::size_t>& cuts = {})
{
    const TDigestInfo& info = DigestInfo(kind);
    TDigestWork work;
    info.Start(work);
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        info.Feed(work, message.data() + from, cut - from);
        from = cut;
    }
    info.Feed(work, message.data() + from, message.size() - from);
    std::uint8_t digest[LargestDigest];
    info.Close(work, digest);
    return HexText(digest, info.Size);
}

// Each engine's own one-shot call.
std::string OneShot(TDigestKind kind, const void* bytes, std::size_t length)
{
    switch (kind) {
    case Sha1:
        return HexText(Sha1Sum(bytes, length).data(), 20);
    case Sha256:
        return HexText(Sha256Sum(bytes, length).data(), 32);
    case Sha512:
        return HexText(Sha512Sum(bytes, length).data(), 64);
    case Blake2b:
        return HexText(Blake2bSum(bytes, length).data(), 64);
    default:
        return FingerprintText(Md5Sum(bytes, length));
    }
}

std::string RowName(const DigestRow& row)
{
    return Utf8(KindName(row.kind)) + " \"" + std::string(row.input).substr(0, 20) + "\" x " +
           std::to_string(row.repeat);
}

class DigestsTest : public TEnginePathTest {};

TEST_P(DigestsTest, WholeSplitAndMisaligned)
{
    std::mt19937 random(1321);
    std::size_t rows = 0;
    for (const DigestRow& row : Rows) {
        if (row.kind != GetParam().Kind)
            continue;
        ++rows;
        SCOPED_TRACE(RowName(row));
        std::string message;
        for (std::size_t i = 0; i < row.repeat; ++i)
            message += row.input;
        ASSERT_EQ(Digest(row.kind, message), row.expected) << "whole";
        EXPECT_EQ(OneShot(row.kind, message.data(), message.size()), row.expected) << "one shot";
        EXPECT_EQ(DigestText(row.kind, message.data(), message.size()), row.expected) << "the table's one shot";
        for (int round = 0; round < 8 && !message.empty(); ++round) {
            std::vector<std::size_t> cuts;
            for (std::size_t at = 0; (at += random() % 150) < message.size();)
                cuts.push_back(at);
            EXPECT_EQ(Digest(row.kind, message, cuts), row.expected) << "cut " << cuts.size() << " times";
        }
        for (std::size_t offset = 1; offset < 8; ++offset) {
            std::vector<char> shifted(message.size() + offset);
            std::memcpy(shifted.data() + offset, message.data(), message.size());
            EXPECT_EQ(OneShot(row.kind, shifted.data() + offset, message.size()), row.expected)
                << "at offset " << offset;
        }
    }
    EXPECT_GE(rows, 3u) << "rows for this kind";
}

// One byte at a time: every call ends in the middle of a block.
TEST_P(DigestsTest, ByteByByte)
{
    std::string message(300, '\0');
    for (std::size_t i = 0; i < message.size(); ++i)
        message[i] = char(i * 7 + 3);
    std::vector<std::size_t> everyByte;
    for (std::size_t i = 1; i < message.size(); ++i)
        everyByte.push_back(i);
    const TDigestKind kind = GetParam().Kind;
    EXPECT_EQ(Digest(kind, message, everyByte), OneShot(kind, message.data(), message.size()));
}

INSTANTIATE_TEST_SUITE_P(Paths, DigestsTest, testing::ValuesIn(EveryEnginePath()), EnginePathName);

// The portable path is there for every engine and can be forced; a path
// that is not an engine's is refused and changes nothing.
TEST(EnginePaths, PortableEverywhereForeignPathsRefused)
{
    for (TDigestKind kind : ComputedKinds) {
        SCOPED_TRACE(Utf8(KindName(kind)));
        const std::vector<TEnginePath> paths = PathsAvailable(kind);
        ASSERT_FALSE(paths.empty());
        EXPECT_EQ(paths.front(), TEnginePath::Portable);
        EXPECT_EQ(EnginePath(kind), DefaultPath(kind)) << "the default, the fastest unless the environment forces one";
        EXPECT_NE(std::find(paths.begin(), paths.end(), FastestPath(kind)), paths.end()) << "one it can run";
        EXPECT_FALSE(UsePath(kind, kind == TDigestKind::Blake2b ? TEnginePath::ShaExtensions : TEnginePath::Avx2));
        EXPECT_EQ(EnginePath(kind), DefaultPath(kind));
    }
    EXPECT_FALSE(UsePath(TDigestKind::Other, TEnginePath::Portable));
}

// A path forced for every engine, for a bug report: each engine that has
// it runs it, the others their portable code; a name that is no path's
// forces nothing. And where BLAKE2b's vector code pays, told by what the
// processor is rather than by a timing at start.
TEST(EnginePaths, ForcedByTheEnvironmentAndChosenByTheProcessor)
{
    EXPECT_EQ(PathNamed("portable"), TEnginePath::Portable);
    EXPECT_EQ(PathNamed("Avx512"), TEnginePath::Avx512);
    EXPECT_EQ(PathNamed("avx"), std::nullopt);
    EXPECT_EQ(PathNamed(""), std::nullopt);
    for (TDigestKind kind : ComputedKinds) {
        SCOPED_TRACE(Utf8(KindName(kind)));
        EXPECT_EQ(DefaultPath(kind, TEnginePath::Portable), TEnginePath::Portable);
        EXPECT_EQ(DefaultPath(kind, std::nullopt), FastestPath(kind));
        const std::vector<TEnginePath> paths = PathsAvailable(kind);
        for (TEnginePath forced : {TEnginePath::ShaExtensions, TEnginePath::AvxBmi2, TEnginePath::Avx2,
                                   TEnginePath::Avx512}) {
            const bool runs = std::find(paths.begin(), paths.end(), forced) != paths.end();
            EXPECT_EQ(DefaultPath(kind, forced), runs ? forced : TEnginePath::Portable) << PathName(forced);
        }
    }
    const struct {
        const char* name;
        bool amd;
        unsigned family;
        bool quick;
    } processors[] = {
        {"Intel", false, 6, true},      {"AMD Zen 2", true, 0x17, true}, {"AMD Zen 3 and 4", true, 0x19, true},
        {"AMD Zen 5", true, 0x1a, false}, {"after Zen 5", true, 0x1b, false},
    };
    for (const auto& processor : processors)
        EXPECT_EQ(VectorAddsQuick(processor.amd, processor.family), processor.quick) << processor.name;
}

} // namespace


namespace {

// The digest type a Close writes.
template <typename Work, typename Written>
Written DigestWritten(void (*)(Work&, Written&));

// A run fed whole and in three pieces to copies of one seeded record: both
// must close to the same digest. The record fed whole is returned, open.
template <typename Work, typename Feed, typename Close>
Work FedBothWays(const Work& seeded, Feed feed, Close close)
{
    std::vector<std::uint8_t> run(300);
    for (std::size_t i = 0; i < run.size(); ++i)
        run[i] = std::uint8_t(i * 7 + 1);
    Work whole = seeded, pieces = seeded;
    feed(whole, run.data(), run.size());
    feed(pieces, run.data(), 1);
    feed(pieces, run.data() + 1, 130);
    feed(pieces, run.data() + 131, run.size() - 131);
    Work closed = whole;
    decltype(DigestWritten(close)) wholeDigest, piecesDigest;
    close(closed, wholeDigest);
    close(pieces, piecesDigest);
    EXPECT_EQ(wholeDigest, piecesDigest) << "whole and in pieces";
    return whole;
}

} // namespace

// Counts past 4 GiB, and BLAKE2b's past 2^64 bytes, without reading that
// much: a record seeded with such a count, 64 bytes short of the line,
// takes 300 bytes across it and carries. The digests of a whole file past
// 4 GiB are read_large_tests'.
TEST(LargeCounts, SeededRecordsCarryPastTheLine)
{
    const std::uint64_t FourGiB = std::uint64_t(1) << 32;

    TMd5Work md5;
    Md5Start(md5);
    const std::uint64_t md5Bits = 8 * (FourGiB - 64);
    md5.BitCount = {std::uint32_t(md5Bits), std::uint32_t(md5Bits >> 32)};
    const TMd5Work md5After = FedBothWays(md5, Md5Feed, Md5Close);
    const std::uint64_t bitsAfter = md5Bits + 8 * 300;
    EXPECT_EQ(md5After.BitCount[0], std::uint32_t(bitsAfter)) << "MD5, low word";
    EXPECT_EQ(md5After.BitCount[1], std::uint32_t(bitsAfter >> 32)) << "MD5, high word";

    TSha256Work sha256;
    Sha256Start(sha256);
    sha256.Count = FourGiB - 64;
    EXPECT_EQ(FedBothWays(sha256, Sha256Feed, Sha256Close).Count, FourGiB + 236) << "SHA-256";

    TSha512Work sha512;
    Sha512Start(sha512);
    sha512.Count = FourGiB - 128;
    EXPECT_EQ(FedBothWays(sha512, Sha512Feed, Sha512Close).Count, FourGiB + 172) << "SHA-512";

    // BLAKE2b counts the bytes it has compressed, and holds the last block
    // back for Close: of 300 bytes, two blocks are compressed.
    TBlake2bWork blake2b;
    Blake2bStart(blake2b);
    blake2b.Count = {~std::uint64_t(0) - 127, 0};
    const TBlake2bWork blake2bAfter = FedBothWays(blake2b, Blake2bFeed, Blake2bClose);
    EXPECT_EQ(blake2bAfter.Count[0], 128u) << "BLAKE2b, low word";
    EXPECT_EQ(blake2bAfter.Count[1], 1u) << "BLAKE2b, high word";
    EXPECT_EQ(blake2bAfter.Held, 44u) << "BLAKE2b";
}
