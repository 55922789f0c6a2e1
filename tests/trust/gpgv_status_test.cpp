// What gpgv's status lines say, read as apt reads them (lines as gpgv wrote
// them over signatures GnuPG made), who a shipped key is named after, and
// what a signature file is by its bytes.
#include "signature.h"
#include "test_files.h"
#include "text.h"

#include <gtest/gtest.h>

#include <string>

// Status lines as gpgv writes them (taken from its runs over signatures
// that GnuPG made), each signature from its NEWSIG: what Orvenne makes of
// them, as apt would.
TEST(GpgvStatus, LinesRead)
{
    const std::string Primary = "5E277FC9BD5E52D460CAB699804CF04124CA970C";
    const std::string Subkey = "E198E7EA5CF803ACB177D286B3775A0FC31BF310";
    const std::string Good = "[GNUPG:] NEWSIG\n[GNUPG:] GOODSIG 804CF04124CA970C L%C3%A9a %25 <lea@example.org>\n"
                             "[GNUPG:] VALIDSIG " + Primary + " 2026-12-16 1797463385 0 4 0 22 8 00 " + Primary + "\n";
    const std::string Other = "[GNUPG:] NEWSIG\n[GNUPG:] GOODSIG D1FF53940D23C01E B <b@example.org>\n"
                              "[GNUPG:] VALIDSIG E5A7F440FF90EA6387970B41D1FF53940D23C01E 2026-12-18 1797567266 0 4 0 "
                              "22 8 00 E5A7F440FF90EA6387970B41D1FF53940D23C01E\n";
    const std::string Unknown = "[GNUPG:] NEWSIG\n[GNUPG:] ERRSIG B3775A0FC31BF310 22 8 00 1797567266 9 " + Subkey +
                                "\n[GNUPG:] NO_PUBKEY B3775A0FC31BF310\n";
    const std::string Bad = "[GNUPG:] NEWSIG\n[GNUPG:] BADSIG 804CF04124CA970C L%C3%A9a <lea@example.org>\n";
    const struct {
        const char* name;
        std::string status;
        TSignatureState state;
        std::string fingerprint;
        bool keyIdOnly = false;
        std::size_t signers = 0; // good ones named
        std::size_t others = 0;
        std::int64_t expired = 0;
    } rows[] = {
        {"good, with its VALIDSIG", Good, TSignatureState::Good, Primary, false, 1},
        {"Windows' line ends", "[GNUPG:] NEWSIG\r\n[GNUPG:] GOODSIG 804CF04124CA970C L\r\n[GNUPG:] VALIDSIG " +
                                   Primary + " 2026-12-16 1797463385 0 4 0 22 8 00 " + Primary + "\r\n",
         TSignatureState::Good, Primary, false, 1},
        {"GOODSIG without VALIDSIG", "[GNUPG:] NEWSIG\n[GNUPG:] GOODSIG 804CF04124CA970C L\n",
         TSignatureState::Unusable, "804CF04124CA970C", true},
        {"made over SHA-1", "[GNUPG:] NEWSIG\n[GNUPG:] GOODSIG 804CF04124CA970C L\n[GNUPG:] VALIDSIG " + Primary +
                                " 2026-12-16 1797463385 0 4 0 22 2 00 " + Primary + "\n",
         TSignatureState::WeakDigest, Primary},
        {"in text mode, over a list", "[GNUPG:] NEWSIG\n[GNUPG:] GOODSIG 804CF04124CA970C L\n[GNUPG:] VALIDSIG " +
                                       Primary + " 2026-12-16 1797463385 0 4 0 22 8 01 " + Primary + "\n",
         TSignatureState::Good, Primary, false, 1},
        {"made over MD5", "[GNUPG:] NEWSIG\n[GNUPG:] GOODSIG 804CF04124CA970C L\n[GNUPG:] VALIDSIG " + Primary +
                              " 2026-12-16 1797463385 0 4 0 1 1 00 " + Primary + "\n",
         TSignatureState::WeakDigest, Primary},
        {"an expired signature", "[GNUPG:] NEWSIG old@x\n[GNUPG:] EXPSIG 3DBD3DAB8F475A77 Old <old@x>\n"
                                 "[GNUPG:] VALIDSIG ED5E1DC6FF810D85D9A819B33DBD3DAB8F475A77 2020-03-01 1583020800 "
                                 "1583107200 4 0 22 8 00 ED5E1DC6FF810D85D9A819B33DBD3DAB8F475A77\n",
         TSignatureState::ExpiredSignature, "ED5E1DC6FF810D85D9A819B33DBD3DAB8F475A77", false, 0, 0, 1583107200},
        {"a key expired since", "[GNUPG:] NEWSIG\n[GNUPG:] KEYEXPIRED 1590969600\n[GNUPG:] EXPKEYSIG 804CF04124CA970C "
                                "L\n[GNUPG:] VALIDSIG " +
                                    Primary + " 2020-03-01 1583020800 0 4 0 22 8 00 " + Primary + "\n",
         TSignatureState::ExpiredKey, Primary, false, 0, 0, 1590969600},
        {"by a signing subkey: the primary key named", "[GNUPG:] NEWSIG\n[GNUPG:] GOODSIG B3775A0FC31BF310 A\n"
                                                       "[GNUPG:] VALIDSIG " + Subkey + " 2026-12-18 1797567266 0 4 0 "
                                                       "22 8 00 " + Primary + "\n",
         TSignatureState::Good, Primary, false, 1},
        {"an unknown key, its fingerprint named", Unknown, TSignatureState::UnknownKey, Subkey},
        {"an unknown key, its key id alone",
         "[GNUPG:] NEWSIG\n[GNUPG:] ERRSIG 6294BE9B1A2B3C4D 1 8 00 1497463385 9 -\n", TSignatureState::UnknownKey,
         "6294BE9B1A2B3C4D", true},
        {"an algorithm gpgv cannot use", "[GNUPG:] NEWSIG\n[GNUPG:] ERRSIG 6294BE9B1A2B3C4D 99 8 00 1497463385 4 -\n",
         TSignatureState::Unusable, "6294BE9B1A2B3C4D", true},
        {"a revoked key", "[GNUPG:] NEWSIG\n[GNUPG:] REVKEYSIG 804CF04124CA970C L\n", TSignatureState::Revoked,
         "804CF04124CA970C", true},
        {"no signature at all", "[GNUPG:] NODATA 1\n", TSignatureState::Unusable, ""},
        // Judged on 17 December 2026: a clock a little ahead is no forgery.
        {"dated an hour ahead", "[GNUPG:] NEWSIG\n[GNUPG:] GOODSIG 804CF04124CA970C L\n[GNUPG:] VALIDSIG " + Primary +
                                    " 2026-12-17 1797503600 0 4 0 22 8 00 " + Primary + "\n",
         TSignatureState::Good, Primary, false, 1},
        {"dated a week ahead", "[GNUPG:] NEWSIG\n[GNUPG:] GOODSIG 804CF04124CA970C L\n[GNUPG:] VALIDSIG " + Primary +
                                   " 2026-12-24 1798104800 0 4 0 22 8 00 " + Primary + "\n",
         TSignatureState::Future, Primary},
        {"gpgv's words to people are not status", "gpgv: Good signature from \"L\"\n", TSignatureState::Unusable, ""},
        // Several signatures in one file, as Bitcoin Core's SHA256SUMS.asc.
        {"two good", Good + Other, TSignatureState::Good, Primary, false, 2},
        {"an unknown key hides no good one", Unknown + Good, TSignatureState::Good, Primary, false, 1, 1},
        {"one bad among good ones", Good + Bad + Other, TSignatureState::Bad, "804CF04124CA970C", true, 0, 2},
    };
    constexpr std::int64_t Now = 1797500000; // 17 December 2026
    // Over a download's bytes, a signature in text mode holds whatever its
    // line ends: only a binary one is good.
    for (const auto& [sigClass, state] : {std::pair{"00", TSignatureState::Good}, {"01", TSignatureState::TextMode}}) {
        const std::string status = "[GNUPG:] NEWSIG\n[GNUPG:] GOODSIG 804CF04124CA970C L\n[GNUPG:] VALIDSIG " + Primary +
                                   " 2026-12-16 1797463385 0 4 0 22 8 " + sigClass + " " + Primary + "\n";
        EXPECT_EQ(ReadGpgvStatus(status, Now, TSignedBytes::Binary).State, state) << "class " << sigClass;
    }
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TSignature signature = ReadGpgvStatus(row.status, Now);
        EXPECT_EQ(signature.State, row.state);
        EXPECT_EQ(signature.Fingerprint, row.fingerprint);
        EXPECT_EQ(signature.KeyIdOnly, row.keyIdOnly);
        EXPECT_EQ(signature.Signers.size(), row.signers);
        EXPECT_EQ(signature.Others, row.others);
        EXPECT_EQ(signature.Expired, row.expired);
    }
    const TSignature good = ReadGpgvStatus(Good);
    // Not a key Orvenne ships: the person's own, said to be.
    EXPECT_EQ(good.Signer, u"la clé de votre trousseau «\u00a0Léa % <lea@example.org>\u00a0»");
    EXPECT_EQ(good.Created, 1797463385);
    // Anyone may write anything in a user id: what would move, hide or
    // break the text shown never reaches it, and a long one is cut.
    const auto signer = [](const std::string& id) {
        return ReadGpgvStatus("[GNUPG:] NEWSIG\n[GNUPG:] GOODSIG 804CF04124CA970C " + id + "\n").Signer;
    };
    const struct {
        const char* name;
        std::string id;
        std::u16string shown;
    } ids[] = {
        {"an escaped line break stays escaped", "Debian%0AListe sign%C3%A9e", u"Debian%0AListe signée"},
        {"an escaped percent", "100%25 s%C3%BBr", u"100% sûr"},
        {"a right-to-left override", "Alice \xE2\x80\xAEnaibeD\xE2\x80\xAC", u"Alice naibeD"},
        {"direction isolates and marks", "\xE2\x81\xA6" "Debian\xE2\x81\xA9\xE2\x80\x8F", u"Debian"},
        {"zero-width spaces", "De\xE2\x80\x8B" "bi\xEF\xBB\xBF" "an", u"Debian"},
        {"raw controls", "Deb\x01\x1B" "[31mian", u"Deb[31mian"},
        {"very long", std::string(1900, 'x'), std::u16string(80, u'x') + u"…"},
        // What Orvenne writes around a user id: its guillemets, its
        // "(clé …)", a fingerprint in groups of four.
        {"guillemets and a fingerprint posing as Orvenne's",
         "Tor Browser \xC2\xBB (cl\xC3\xA9 EF6E 286D \xE2\x80\xA6 9329 8290)",
         u"Tor Browser \" [clé EF6E286D ... 93298290]"},
        {"a whole fingerprint in groups", "Debian (cl%C3%A9 DF9B 9C49 EAA9 2984 3258 9D76 DA87 E80D 6294 BE9B)",
         u"Debian [clé DF9B9C49EAA9298432589D76DA87E80D6294BE9B]"},
        {"quotes of every kind", "\xE2\x80\xB9" "a\xE2\x80\xBA \xE2\x80\x9C" "b\xE2\x80\x9D \xE2\x80\x9E" "c",
         u"\"a\" \"b\" \"c"},
        {"one word of four hexadecimal letters is no fingerprint", "Bead Team <bead@example.org>",
         u"Bead Team <bead@example.org>"},
    };
    for (const auto& row : ids) {
        EXPECT_EQ(signer(row.id), u"la clé de votre trousseau «\u00a0" + row.shown + u"\u00a0»") << row.name;
    }

    const TSignature two = ReadGpgvStatus(Good + Other);
    ASSERT_EQ(two.Signers.size(), 2u);
    EXPECT_EQ(two.Signers[1].first, u"la clé de votre trousseau «\u00a0B <b@example.org>\u00a0»");
}

// A good signature by a shipped key is named after its publisher, whatever
// the user id says; a key of the person's by its user id, as theirs, even
// one that reads like a publisher's.
TEST(GpgvStatus, ShippedKeysNamedByPublisher)
{
    const auto good = [](const std::string& fingerprint, const std::string& userId) {
        return "[GNUPG:] NEWSIG\n[GNUPG:] GOODSIG " + fingerprint.substr(24) + " " + userId +
               "\n[GNUPG:] VALIDSIG " + fingerprint + " 2026-12-16 1797463385 0 4 0 1 10 00 " + fingerprint + "\n";
    };
    const struct {
        const char* name;
        std::string fingerprint;
        std::string userId;
        std::u16string signer;
    } rows[] = {
        {"Ubuntu's CD images", "843938DF228D22F7B3742BC0D94AA3F0EFE21092",
         "Ubuntu CD Image Automatic Signing Key (2012) <cdimage@ubuntu.com>", u"Ubuntu"},
        {"Fedora 41", "466CF2D8B60BC3057AA9453ED0622462E99D6AD1", "Fedora (41) <fedora-41-primary@fedoraproject.org>",
         u"Fedora"},
        {"Tor Browser", "EF6E286DDA85EA2A4BA7DE684E2C6E8793298290",
         "Tor Browser Developers (signing key) <torbrowser@torproject.org>", u"Tor Browser"},
        {"KeePassXC", "BF5A669F2272CF4324C1FDA8CFB4C2166397D0D2", "KeePassXC Release <release@keepassxc.org>",
         u"KeePassXC"},
        {"a stranger's key calling itself Debian's", "1111111111111111111111111111111111111111",
         "Debian CD signing key <debian-cd@lists.debian.org>",
         u"la clé de votre trousseau «\u00a0Debian CD signing key <debian-cd@lists.debian.org>\u00a0»"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TSignature signature = ReadGpgvStatus(good(row.fingerprint, row.userId), 1797463385);
        EXPECT_EQ(signature.State, TSignatureState::Good);
        EXPECT_EQ(ToUtf8(signature.Signer), ToUtf8(row.signer));
        EXPECT_EQ(signature.Fingerprint, row.fingerprint);
    }
}

// What a signature file is, by its bytes, as publishers lay them out.
TEST(SignatureForms, ToldByTheirBytes)
{
    const struct {
        const char* name;
        std::string bytes;
        TSignatureForm form;
    } rows[] = {
        {"x.iso.asc", "-----BEGIN PGP SIGNATURE-----\n\niHUEABYIAB0WIQ\n-----END PGP SIGNATURE-----\n",
         TSignatureForm::Detached},
        {"x.iso.sig", std::string("\x88\x75\x04\x00\x16\x08", 6), TSignatureForm::Detached},
        {"SHASUMS256.txt.asc", "-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\nab  x\n-----BEGIN PGP "
                               "SIGNATURE-----\n", TSignatureForm::ClearSigned},
        {"zig.tar.xz.minisig", "untrusted comment: signature from minisign secret key\nRUSGOq2UlX/Qqg==\n",
         TSignatureForm::Minisign},
        {"x.minisig", "untrusted comment: anything\nRUSGOq2UlX/Qqg==\n", TSignatureForm::Minisign},
        {"sha256sums.sig", "untrusted comment: signed by key 5151f69420c3f508\nRWRRUfaUIMP1CO==\n",
         TSignatureForm::Signify},
        {"SHA256.sig", "untrusted comment: verify with openbsd-76-base.pub\nRWQ==\n", TSignatureForm::Signify},
        {"x.sig", "<html>Not found</html>", TSignatureForm::Unknown},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(SignatureFormOf(row.bytes, row.name), row.form) << row.name;
    }
}
