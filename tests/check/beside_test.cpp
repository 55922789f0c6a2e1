// The author's fingerprint found without a paste: in the checksum files
// beside the download, in a list handed over, in the clipboard. Each is
// run through the driver over real files, as a window would.
#include "beside.h"
#include "fake_window.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::u16string Sha256B = u"3e23e8160039594a33894f6564e1b1348bbd7a0088d42c4acb73eeaed59c009d";
const std::u16string Md5A = FromUtf8(A);

// What lies beside "x.iso" (which holds "a"), and what is found for it.
TEST(Beside, FindsTheStrongestLineThatNamesTheFile)
{
    const struct {
        const char* name;
        std::vector<std::pair<std::u16string, std::u16string>> files; // name, text
        std::optional<TPick::TStatus> status;                         // none: nothing found
        std::u16string hash;
        TDigestKind kind = TDigestKind::Untold;
        std::u16string source;
    } rows[] = {
        {"Debian's list", {{u"SHA256SUMS", Sha256B + u"  y.iso\n" + Sha256A + u"  x.iso\n"}},
         TPick::Picked, Sha256A, TDigestKind::Sha256, u"SHA256SUMS"},
        {"its own file, the fingerprint alone", {{u"x.iso.sha256", Sha256A + u"\n"}},
         TPick::Picked, Sha256A, TDigestKind::Sha256, u"x.iso.sha256"},
        {"its own file names another", {{u"x.iso.sha256", Sha256A + u"  y.iso\n"}}, std::nullopt, {}, {}, {}},
        {"the strongest of several", {{u"MD5SUMS", Md5A + u"  x.iso\n"}, {u"SHA512SUMS", Sha512A + u"  x.iso\n"},
          {u"SHA256SUMS", Sha256A + u"  x.iso\n"}},
         TPick::Picked, Sha512A, TDigestKind::Sha512, u"SHA512SUMS"},
        {"b2sums.txt says BLAKE2b", {{u"b2sums.txt", Blake2bA + u"  x.iso\n"}},
         TPick::Picked, Blake2bA, TDigestKind::Blake2b, u"b2sums.txt"},
        {"clear-signed, BSD lines", {{u"Fedora-39-x86_64-CHECKSUM",
          u"-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n# x.iso: 1 bytes\nSHA256 (x.iso) = " + Sha256A +
              u"\n-----BEGIN PGP SIGNATURE-----\n\niQIzBAEBCAAdFiEE\n-----END PGP SIGNATURE-----\n"}},
         TPick::Picked, Sha256A, TDigestKind::Sha256, u"Fedora-39-x86_64-CHECKSUM"},
        {"lines for other files only", {{u"SHA256SUMS", Sha256B + u"  y.iso\n"}}, std::nullopt, {}, {}, {}},
        {"no checksum file's name", {{u"notes.txt", Sha256A + u"  x.iso\n"}}, std::nullopt, {}, {}, {}},
        {"two lists disagree", {{u"SHA256SUMS", Sha256A + u"  x.iso\n"}, {u"x.iso.sha256", Sha256B + u"\n"}},
         TPick::Disagree, {}, {}, {}},
        {"a binary file named as a list", {{u"SHA256SUMS", std::u16string(1, u'\0') + Sha256A + u"  x.iso\n"}}, std::nullopt, {}, {}, {}},
        {"a kind not computed", {{u"CHECKSUMS", u"MD4 (x.iso) = " + Md5A + u"\n"}}, std::nullopt, {}, {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestFiles files;
        const std::u16string file = files.Write(u"x.iso", "a");
        for (const auto& [name, text] : row.files)
            files.Write(name, ToUtf8(text));
        const std::optional<TFound> found = FindBeside(ToUtf8(file));
        ASSERT_EQ(found.has_value(), row.status.has_value());
        if (!found)
            continue;
        EXPECT_EQ(found->Status, *row.status);
        if (found->Status != TPick::Picked)
            continue;
        EXPECT_EQ(found->Line.Hash, row.hash);
        EXPECT_EQ(found->Line.Kind, row.kind);
        EXPECT_EQ(found->Source, row.source);
    }
}

// Only small regular files here are read: a link to a list elsewhere or a
// list past the size of any list counts for nothing.
TEST(Beside, ReadsOnlySmallFilesThatLieHere)
{
    TestFiles files;
    const std::u16string file = files.Write(u"x.iso", "a");
    std::string large = ToUtf8(Sha256A + u"  x.iso\n");
    large += std::string(LargestChecksumFile, '#');
    files.Write(u"SHA256SUMS", large);
    files.Write(u"ailleurs/SHA512SUMS", ToUtf8(Sha512A + u"  x.iso\n"));
    std::error_code error;
    std::filesystem::create_symlink(files.Native(u"ailleurs/SHA512SUMS"), files.Native(u"SHA512SUMS"), error);
    if (error)
        GTEST_SKIP() << "no symbolic links here";
    EXPECT_FALSE(FindBeside(ToUtf8(file)));
}

// The person's journey: a download with its list beside it, nothing pasted.
TEST(Beside, AnswersWithNothingPasted)
{
    TestFiles files;
    files.Write(u"SHA256SUMS", ToUtf8(Sha256B + u"  y.iso\n" + Sha256A + u"  x.iso\n"));
    const std::u16string x = files.Write(u"x.iso", "a");
    const std::u16string y = files.Write(u"y.iso", "a"); // not the bytes its line gives

    FakeWindow window;
    window.Choose(x);
    ASSERT_TRUE(window.Finish());
    auto message = window.TakeMessage();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Answer, TAnswer::Match);
    EXPECT_EQ(message->Text, u"Vous pouvez installer le logiciel\nEmpreinte lue dans «\u00a0SHA256SUMS\u00a0».\n"
                             u"La liste n'est pas signée : elle prouve que le fichier est complet, pas qu'il vient "
                             u"de l'auteur.");
    EXPECT_EQ(window.reference, Sha256A);
    EXPECT_EQ(window.kind, TDigestKind::Sha256);
    EXPECT_EQ(window.result, Sha256A);

    // Another file: what was found for the first one gives way.
    window.Choose(y);
    ASSERT_TRUE(window.Finish());
    message = window.TakeMessage();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Answer, TAnswer::Modified);
    EXPECT_NE(message->Text.find(u"SHA256SUMS"), std::u16string::npos) << "says where it came from";
    EXPECT_EQ(window.reference, Sha256B);

    // A file with nothing beside it: the field empties, no verdict.
    TestFiles elsewhere;
    window.Choose(elsewhere.Write(u"z.iso", "a"));
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.reference, u"");
    EXPECT_EQ(window.TakeAnswer(), std::nullopt);
    EXPECT_EQ(window.kind, TDigestKind::Md5);

    // Found again, and the person's own reference is never replaced.
    window.Choose(x);
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Match);
    window.Paste(Md5A);
    window.Choose(y);
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.reference, Md5A);
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Match) << "y holds what the pasted MD5 is of";
}

// A SHA-512 found while MD5 and SHA-256 are what a read computes: one read.
TEST(Beside, AnotherKindIsComputedInTheSameRead)
{
    TestFiles files;
    files.Write(u"x.iso.sha512", ToUtf8(Sha512A));
    FakeWindow window;
    window.Choose(files.Write(u"x.iso", "a"));
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Match);
    EXPECT_EQ(window.result, Sha512A);
}

// A list handed over names one file beside it: that file is checked. It
// names several: the dialog opens there, and the one picked gets its line.
TEST(Beside, AListHandedOverChoosesItsFile)
{
    TestFiles files;
    const std::u16string list = files.Write(u"SHA256SUMS", ToUtf8(Sha256A + u"  x.iso\n" + Sha256A + u"  y.iso\n"));
    const std::u16string x = files.Write(u"x.iso", "a");
    for (const char* bytes : {"a", "b"}) {
        SCOPED_TRACE(bytes);
        files.Write(u"x.iso", bytes);
        FakeWindow window;
        window.driver.HandedOver(ToUtf8(list));
        ASSERT_TRUE(window.Finish());
        EXPECT_TRUE(SamePath(window.file, x));
        EXPECT_EQ(window.TakeAnswer(), *bytes == 'a' ? TAnswer::Match : TAnswer::Modified);
        EXPECT_FALSE(window.dialogFolder);
    }

    // Both present: each is checked, and the tally said (a release): x.iso
    // holds "b" now.
    const std::u16string y = files.Write(u"y.iso", "a");
    FakeWindow window;
    window.driver.HandedOver(ToUtf8(list));
    ASSERT_TRUE(window.Finish());
    EXPECT_FALSE(window.dialogFolder);
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Modified);
    EXPECT_EQ(window.file, u"");
    window.Choose(y);
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Match);
    EXPECT_EQ(window.reference, Sha256A);

    // Handed over while its file is chosen: the verdict at once.
    files.Write(u"x.iso", "a");
    FakeWindow chosen;
    chosen.Choose(x);
    ASSERT_TRUE(chosen.Finish());
    EXPECT_EQ(chosen.TakeAnswer(), TAnswer::Match) << "found beside it";
    chosen.driver.HandedOver(ToUtf8(list));
    ASSERT_TRUE(chosen.Finish());
    EXPECT_EQ(chosen.TakeAnswer(), TAnswer::Match);
    EXPECT_FALSE(chosen.dialogFolder);
}

// The clipboard fills an empty field: a fingerprint that differs, bare or
// on a line naming the file (another version's, of the same name), is
// the clipboard's fault, never "modified", until the person makes it
// theirs: « Verifier », Enter, or pasting it.
TEST(Clipboard, FillsAnEmptyFieldWithoutFalseAlarms)
{
    TestFiles files;
    const std::u16string x = files.Write(u"x.iso", "a");
    const struct {
        const char* name;
        std::u16string clipboard;
        bool beforeChoosing;
        std::optional<TAnswer> answer; // none: the clipboard is left alone
        std::u16string reference;
    } rows[] = {
        {"its SHA-256", u" " + Sha256A + u"\n", false, TAnswer::Match, Sha256A},
        {"its SHA-256, copied before choosing", Sha256A, true, TAnswer::Match, Sha256A},
        {"its SHA-512: read again", Sha512A, false, TAnswer::Match, Sha512A},
        {"a stale fingerprint", Sha256B, false, TAnswer::StaleClipboard, Sha256B},
        {"a stale fingerprint, before choosing", Sha256B, true, TAnswer::StaleClipboard, Sha256B},
        {"a line naming the file, that differs", Sha256B + u"  x.iso", false, TAnswer::StaleClipboard, Sha256B},
        {"a line naming the file, that differs, before choosing", Sha256B + u"  x.iso", true,
         TAnswer::StaleClipboard, Sha256B},
        // Copied before Orvenne started, as it opens on the file: taken
        // once the file is chosen, by the paste's rules.
        {"a line naming the file, before choosing", Sha256A + u"  x.iso", true, TAnswer::Match, Sha256A},
        {"a labelled fingerprint, before choosing", u"SHA256: " + Sha256A, true, TAnswer::Match, Sha256A},
        {"sha256sum's label, before choosing", u"SHA256sum: " + Sha256A, true, TAnswer::Match, Sha256A},
        {"a download page's block, after choosing", u"MD5: " + Md5A + u"\nSHA-256: " + Sha256A, false,
         TAnswer::Match, Sha256A},
        {"a list with its line, before choosing", Sha256B + u"  y.iso\n" + Sha256A + u"  x.iso\n", true,
         TAnswer::Match, Sha256A},
        {"a labelled fingerprint that differs, before choosing", u"SHA256: " + Sha256B, true,
         TAnswer::StaleClipboard, Sha256B},
        {"a list with its line", Sha256B + u"  y.iso\n" + Sha256A + u"  x.iso\n", false, TAnswer::Match, Sha256A},
        {"a line for another file", Sha256A + u"  y.iso", false, std::nullopt, u""},
        {"half a fingerprint", Sha256A.substr(0, 40 - 1), false, std::nullopt, u""},
        {"a sentence", u"Bonjour, voici le lien.", false, std::nullopt, u""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FakeWindow window;
        if (row.beforeChoosing)
            window.Activate(row.clipboard);
        window.Choose(x);
        ASSERT_TRUE(window.Finish());
        if (!row.beforeChoosing)
            window.Activate(row.clipboard);
        ASSERT_TRUE(window.Finish());
        const auto message = window.TakeMessage();
        ASSERT_EQ(message.has_value(), row.answer.has_value());
        EXPECT_EQ(window.reference, row.reference);
        if (!message)
            continue;
        EXPECT_EQ(message->Answer, *row.answer);
        if (message->Answer == TAnswer::StaleClipboard) {
            EXPECT_TRUE(message->Warning);
            EXPECT_EQ(message->Text.find(u"L'empreinte du presse-papiers ne correspond pas à ce fichier"), 0u);
        } else if (message->Answer == TAnswer::Match) {
            EXPECT_NE(message->Text.find(u"presse-papiers"), std::u16string::npos);
        }
    }
    // Made the person's own, the clipboard's fingerprint that differs says
    // « modifié »: « Verifier » (Enter does the same), or pasted over itself.
    for (bool pasted : {false, true}) {
        SCOPED_TRACE(pasted ? "pasted over itself" : "« Verifier »");
        FakeWindow window;
        window.Activate(Sha256B);
        window.Choose(x);
        ASSERT_TRUE(window.Finish());
        ASSERT_EQ(window.TakeAnswer(), TAnswer::StaleClipboard);
        if (pasted)
            window.CtrlV(window.reference);
        else
            window.Verify();
        ASSERT_TRUE(window.Finish());
        EXPECT_EQ(window.TakeAnswer(), TAnswer::Modified);
    }
}

// The clipboard never replaces what the person gave, nor what lies beside
// the file, and what the person took out of the field stays out.
TEST(Clipboard, GivesWay)
{
    TestFiles files;
    const std::u16string x = files.Write(u"x.iso", "a");
    FakeWindow pasted;
    pasted.Paste(Md5A);
    pasted.Choose(x);
    ASSERT_TRUE(pasted.Finish());
    EXPECT_EQ(pasted.TakeAnswer(), TAnswer::Match);
    pasted.Activate(Sha256B);
    EXPECT_EQ(pasted.reference, Md5A);
    EXPECT_EQ(pasted.TakeAnswer(), std::nullopt);
    // The person empties the field; what the clipboard held then stays out.
    pasted.Paste(u"");
    pasted.Activate(Sha256B);
    EXPECT_EQ(pasted.reference, u"");
    EXPECT_EQ(pasted.TakeAnswer(), std::nullopt);
    // Something new copied since is taken: a SHA-256, which the read of an
    // MD5 reference did not compute, is read for.
    pasted.Activate(Sha256A);
    ASSERT_TRUE(pasted.Finish());
    EXPECT_EQ(pasted.TakeAnswer(), TAnswer::Match);

    FakeWindow declined;
    declined.Choose(x);
    ASSERT_TRUE(declined.Finish());
    declined.Activate(Sha256B);
    EXPECT_EQ(declined.TakeAnswer(), TAnswer::StaleClipboard);
    declined.Paste(u"");
    declined.Activate(Sha256B);
    EXPECT_EQ(declined.reference, u"");
    EXPECT_EQ(declined.TakeAnswer(), std::nullopt);

    files.Write(u"SHA256SUMS", ToUtf8(Sha256A + u"  x.iso\n"));
    FakeWindow beside;
    beside.Activate(Sha256B);
    beside.Choose(x);
    ASSERT_TRUE(beside.Finish());
    const auto message = beside.TakeMessage();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Answer, TAnswer::Match);
    EXPECT_NE(message->Text.find(u"SHA256SUMS"), std::u16string::npos);
}

} // namespace
