// Signatures made for real by GnuPG in a home of the test's own: keys the
// person trusts, one that nobody imported, one revoked, one expired; lists
// signed detached and clear-signed, then changed. Checked by gpgv, as
// Orvenne checks them, and through the driver as a person meets them.
#include "fake_window.h"
#include "program_signature.h"
#include "signature.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void Spit(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// One GnuPG home for the whole suite: making keys takes a moment.
class Signatures : public testing::Test {
protected:
    static inline fs::path Home, Trusted;
    static inline std::string Author, Stranger, Revoked, Expired; // fingerprints

    static int Gpg(const std::string& arguments, const fs::path& home = Home)
    {
        return std::system(("gpg --batch --quiet --yes --pinentry-mode loopback --passphrase '' --homedir '" +
                            home.string() + "' " + arguments + " >/dev/null 2>&1")
                               .c_str());
    }
    static std::string NewKey(const std::string& who, const std::string& options = "", const std::string& expiry = "0")
    {
        Gpg(options + " --quick-gen-key '" + who + "' ed25519 sign " + expiry);
        const fs::path listing = Home / "listing";
        std::system(("gpg --batch --homedir '" + Home.string() + "' --with-colons --list-keys '" + who + "' > '" +
                     listing.string() + "' 2>/dev/null")
                        .c_str());
        std::istringstream lines(Slurp(listing));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("fpr:", 0) == 0)
                return line.substr(12, 40);
        return {};
    }

    static void SetUpTestSuite()
    {
        Home = fs::temp_directory_path() / ("orvenne-gpg-" + std::to_string(std::random_device()()));
        fs::create_directories(Home);
        fs::permissions(Home, fs::perms::owner_all, fs::perm_options::replace);
        Author = NewKey("Auteur Test <auteur@example.org>");
        Stranger = NewKey("Inconnu <inconnu@example.org>");
        Revoked = NewKey("Révoqué <revoque@example.org>");
        Expired = NewKey("Expiré <expire@example.org>", "--faked-system-time 20200101T000000!", "2020-06-01");
        // The keys the person has: all but the stranger's, the revoked one
        // with the revocation its owner published since. The keys still
        // sign here, in the home that made them.
        const fs::path person = Home / "person";
        fs::create_directories(person);
        fs::permissions(person, fs::perms::owner_all, fs::perm_options::replace);
        Gpg("--export --output '" + (Home / "public.gpg").string() + "' " + Author + " " + Revoked + " " + Expired);
        Gpg("--import '" + (Home / "public.gpg").string() + "'", person);
        std::string revocation = Slurp(Home / "openpgp-revocs.d" / (Revoked + ".rev"));
        revocation.erase(0, revocation.find(":-----BEGIN") + 1);
        Spit(Home / "revocation.asc", revocation);
        Gpg("--import '" + (Home / "revocation.asc").string() + "'", person);
        Trusted = Home / "trusted.gpg";
        Gpg("--export --output '" + Trusted.string() + "'", person);
        SetSignatureKeys({"/usr/bin/gpgv", {Trusted.string()}});
    }
    static void TearDownTestSuite()
    {
        for (const fs::path& home : {Home, Home / "person"})
            std::system(("gpgconf --homedir '" + home.string() + "' --kill all >/dev/null 2>&1").c_str());
        SetSignatureKeys({});
        std::error_code error;
        fs::remove_all(Home, error);
    }

    // Signs `list` in the folder: detached into `list`.sign, or clear-signed
    // into `list` itself.
    static void Sign(const fs::path& list, const std::string& key, bool clear, const std::string& options = "")
    {
        if (clear) {
            Gpg(options + " --local-user " + key + " --clearsign --output '" + list.string() + ".asc' '" + list.string() + "'");
            fs::rename(list.string() + ".asc", list);
        } else {
            Gpg(options + " --local-user " + key + " --detach-sign --output '" + list.string() + ".sign' '" +
                list.string() + "'");
        }
    }

    TestFiles files;
};

// The answer a message gives, and a piece of what it says.
void ExpectSaid(const TMessage& message, TAnswer answer, std::u16string_view says)
{
    EXPECT_EQ(message.Answer, answer) << ToUtf8(message.Text);
    EXPECT_NE(message.Text.find(says), std::u16string::npos) << ToUtf8(message.Text);
}

const std::string ListText = ToUtf8(Sha256A) + "  logiciel.iso\n" + ToUtf8(Sha256B) + "  autre.iso\n";

// Status lines as gpgv writes them, a user id with its %XX escapes among them.
TEST(GpgvStatus, LinesRead)
{
    const TSignature signature = ReadGpgvStatus(
        "[GNUPG:] NEWSIG\r\n[GNUPG:] GOODSIG 804CF04124CA970C L%C3%A9a %25 <lea@example.org>\r\n"
        "[GNUPG:] VALIDSIG 5E277FC9BD5E52D460CAB699804CF04124CA970C 2026-12-16 1797463385 0 4 0 22 8 00 "
        "5E277FC9BD5E52D460CAB699804CF04124CA970C\r\n");
    EXPECT_EQ(signature.State, TSignatureState::Good);
    EXPECT_EQ(signature.Signer, u"Léa % <lea@example.org>");
    EXPECT_EQ(signature.Fingerprint, "5E277FC9BD5E52D460CAB699804CF04124CA970C");
    EXPECT_EQ(signature.Created, 1797463385);
    // One bad signature beside a good one: the text is bad.
    EXPECT_EQ(ReadGpgvStatus("[GNUPG:] NEWSIG\n[GNUPG:] GOODSIG A B\n[GNUPG:] NEWSIG\n[GNUPG:] BADSIG C D\n").State,
              TSignatureState::Bad);
    EXPECT_EQ(ReadGpgvStatus("gpgv: no signed data\n").State, TSignatureState::Unusable);
}

TEST_F(Signatures, WhatGpgvSays)
{
    ASSERT_EQ(Author.size(), 40u);
    ASSERT_EQ(Expired.size(), 40u);
    const struct {
        const char* name;
        std::string key;
        bool clear;
        std::string options;        // gpg's, when signing
        std::string changed;        // the list's text once signed; empty: left as signed
        TSignatureState state;
        std::string fingerprint;    // empty: not checked
    } rows[] = {
        {"detached, the author's key", Author, false, "", "", TSignatureState::Good, Author},
        {"clear-signed, the author's key", Author, true, "", "", TSignatureState::Good, Author},
        {"detached, a line changed after", Author, false, "", ToUtf8(Sha256B) + "  logiciel.iso\n",
         TSignatureState::Bad, ""},
        {"a key nobody imported", Stranger, false, "", "", TSignatureState::UnknownKey, Stranger},
        {"a revoked key", Revoked, false, "", "", TSignatureState::Revoked, ""},
        {"signed in 2020 by a key expired since", Expired, false, "--faked-system-time 20200301T000000!", "",
         TSignatureState::ExpiredKey, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path list = files.Native(u"SHA256SUMS");
        Spit(list, ListText);
        fs::remove(list.string() + ".sign");
        Sign(list, row.key, row.clear, row.options);
        if (!row.changed.empty())
            Spit(list, row.changed);
        const std::string bytes = Slurp(list);
        std::string signedText;
        const TSignature signature =
            CheckSignature(bytes, row.clear ? std::string() : list.string() + ".sign", row.clear ? &signedText : nullptr);
        EXPECT_EQ(signature.State, row.state);
        // The primary key's whole fingerprint, or its last sixteen digits where gpgv gives no more.
        if (!row.fingerprint.empty()) {
            ASSERT_GE(signature.Fingerprint.size(), 16u);
            EXPECT_TRUE(row.fingerprint.ends_with(signature.Fingerprint.substr(signature.Fingerprint.size() - 16)))
                << signature.Fingerprint;
        }
        if (row.clear) {
            EXPECT_EQ(signedText, ListText);
        }
    }
}

// Lines put around a clear-signed list, or in its armour, never count: not
// in what gpgv says was signed, nor where Orvenne reads the list itself.
TEST_F(Signatures, OnlyTheSignedLinesOfAClearSignedListCount)
{
    const fs::path list = files.Native(u"SHA256SUMS");
    Spit(list, ListText);
    Sign(list, Author, true);
    const std::string signedList = Slurp(list);
    const std::string forged = ToUtf8(Sha256B) + "  pirate.iso\n";
    const std::string header = "Hash: SHA256\n";
    const std::string forgedHeader = "Hash: SHA256\n" + ToUtf8(Sha256B) + "  pirate.iso\n";
    const struct {
        const char* name;
        std::string text;
    } rows[] = {
        {"a line before", forged + signedList},
        {"a line after", signedList + forged},
        {"a forged Hash header", signedList.substr(0, signedList.find(header)) + forgedHeader +
                                     signedList.substr(signedList.find(header) + header.size())},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string signedText;
        const TSignature signature = CheckSignature(row.text, {}, &signedText);
        EXPECT_EQ(signedText.find("pirate.iso"), std::string::npos) << signedText;
        for (const TEntry& entry : ReadEntries(FromUtf8(row.text))) {
            EXPECT_NE(entry.Name, u"pirate.iso");
        }
        if (signature.State == TSignatureState::Good) {
            EXPECT_EQ(signedText, ListText);
        }
    }
}

// Through the driver: the list beside the download, or handed over, signed
// or not; the second line says what the signature adds, and a list changed
// after it was signed never lets « Vous pouvez installer » through.
TEST_F(Signatures, WhatThePersonIsTold)
{
    const struct {
        const char* name;
        std::string key; // empty: not signed
        bool clear;
        bool changed;
        TAnswer answer;
        const char16_t* says;
        std::u16string title; // the verdict kept in sight
    } rows[] = {
        {"signed by the author", Author, false, false, TAnswer::Match, u"Liste signée par Auteur Test",
         u"conforme à «\u00a0SHA256SUMS\u00a0», signée par Auteur Test <auteur@example.org>"},
        {"clear-signed by the author", Author, true, false, TAnswer::Match, u"Liste signée par Auteur Test",
         u"conforme à «\u00a0SHA256SUMS\u00a0», signée par Auteur Test <auteur@example.org>"},
        {"not signed", "", false, false, TAnswer::Match, u"La liste n'est pas signée",
         u"conforme à «\u00a0SHA256SUMS\u00a0», non signée"},
        {"changed after signing", Author, false, true, TAnswer::BadSignature, u"modifiée après avoir été signée",
         u"liste «\u00a0SHA256SUMS\u00a0» modifiée après sa signature"},
        {"a revoked key", Revoked, false, false, TAnswer::RevokedKey, u"révoquée",
         u"liste «\u00a0SHA256SUMS\u00a0» signée par une clé révoquée"},
        {"a key nobody imported", Stranger, false, false, TAnswer::Match, u"clé qu'Orvenne ne connaît pas",
         u"conforme à «\u00a0SHA256SUMS\u00a0»"},
    };
    for (const auto& row : rows) {
        for (bool handed : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (handed ? ", handed over" : ", found beside"));
            TestFiles folder;
            const fs::path list = folder.Native(u"SHA256SUMS");
            Spit(list, ListText);
            if (!row.key.empty())
                Sign(list, row.key, row.clear);
            if (row.changed)
                Spit(list, ToUtf8(Sha256A) + "  logiciel.iso\n" + ToUtf8(Sha256A) + "  autre.iso\n");
            const std::u16string download = folder.Write(u"logiciel.iso", "a");
            FakeWindow window;
            if (handed) {
                window.driver.Dropped(ReadDroppedPaths({list.string()}));
                ASSERT_TRUE(window.Finish());
            } else {
                window.Choose(download);
            }
            ASSERT_TRUE(window.Finish());
            const auto message = window.TakeMessage();
            ASSERT_TRUE(message);
            ExpectSaid(*message, row.answer, row.says);
            if (row.answer != TAnswer::Match) {
                EXPECT_EQ(message->Text.find(u"Vous pouvez installer"), std::u16string::npos);
            }
            EXPECT_EQ(window.verdict, row.title);
            // Another reference: the verdict no longer holds, and goes.
            window.Paste(Md5A);
            EXPECT_EQ(window.verdict, u"");
        }
    }
}

// A download signed itself ("x.iso.sig" beside it): the verdict says who
// signed it; changed since it was signed, it is never to be installed,
// whatever fingerprint came with it.
TEST_F(Signatures, ADownloadSignedItself)
{
    const struct {
        const char* name;
        bool changed;           // rewritten after it was signed
        std::u16string pasted;  // the fingerprint that came with it
        TAnswer answer;
        const char16_t* says;
    } rows[] = {
        {"as signed", false, Md5A, TAnswer::Match, u"Fichier signé par Auteur Test"},
        {"changed after signing, its new fingerprint from a mirror", true, Md5B, TAnswer::BadSignature,
         u"a été modifié après avoir été signé"},
        // Signed by its author: another version's fingerprint is no evidence of a change.
        {"as signed, another file's fingerprint", false, Md5B, TAnswer::OtherFile, u"sans doute celle d'une autre version"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestFiles folder;
        const std::u16string download = folder.Write(u"logiciel.iso", "a");
        Sign(folder.Native(u"logiciel.iso"), Author, false);
        fs::rename(folder.Native(u"logiciel.iso").string() + ".sign", folder.Native(u"logiciel.iso").string() + ".sig");
        if (row.changed)
            folder.Write(u"logiciel.iso", "b");
        FakeWindow window;
        window.Paste(row.pasted);
        window.Choose(download);
        ASSERT_TRUE(window.Finish());
        const auto message = window.TakeMessage();
        ASSERT_TRUE(message);
        ExpectSaid(*message, row.answer, row.says);
    }
    // No signature of its own: nothing said of one.
    TestFiles folder;
    FakeWindow window;
    window.Paste(Md5A);
    window.Choose(folder.Write(u"logiciel.iso", "a"));
    ASSERT_TRUE(window.Finish());
    const auto message = window.TakeMessage();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Text, u"Vous pouvez installer le logiciel");
}

// A clear-signed list pasted into the field, before the file is chosen or
// after its read: gpgv checks it along with the read, and only the lines
// it says were signed count.
TEST_F(Signatures, AClearSignedTextPasted)
{
    const auto signedBy = [&](const std::string& key) {
        TestFiles scratch;
        const fs::path list = scratch.Native(u"SHA256SUMS");
        Spit(list, ListText);
        Sign(list, key, true);
        return Slurp(list);
    };
    const std::string byAuthor = signedBy(Author);
    std::string lineChanged = byAuthor;
    lineChanged.replace(lineChanged.find(ToUtf8(Sha256A)), Sha256A.size(), ToUtf8(Sha256B));
    const struct {
        const char* name;
        std::string text;
        std::string download;
        TAnswer answer;
        const char16_t* says;
    } rows[] = {
        {"as signed", byAuthor, "a", TAnswer::Match, u"Vous pouvez installer le logiciel\nTexte signé par Auteur Test"},
        // A mirror's changed download, and the line changed to match it.
        {"its line changed for another file", lineChanged, "b", TAnswer::BadSignature,
         u"Attention : le texte collé a été modifié après avoir été signé."},
        {"a line slipped in before it", ToUtf8(Sha256B) + "  logiciel.iso\n" + byAuthor, "b", TAnswer::Modified,
         u"\nTexte signé par Auteur Test"},
        {"a key nobody imported", signedBy(Stranger), "a", TAnswer::Match,
         u"\nLe texte est signé par une clé qu'Orvenne ne connaît pas"},
        {"a revoked key", signedBy(Revoked), "a", TAnswer::RevokedKey, u"par une clé que son propriétaire a révoquée"},
        {"not signed", ListText, "a", TAnswer::Match, u"Vous pouvez installer le logiciel"},
    };
    for (const auto& row : rows) {
        for (bool pastedFirst : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (pastedFirst ? ", pasted first" : ", pasted after the read"));
            TestFiles folder;
            const std::u16string download = folder.Write(u"logiciel.iso", row.download);
            FakeWindow window;
            if (pastedFirst)
                window.CtrlV(FromUtf8(row.text));
            window.Choose(download);
            ASSERT_TRUE(window.Finish());
            if (!pastedFirst) {
                ASSERT_FALSE(window.TakeMessage());
                window.CtrlV(FromUtf8(row.text));
                ASSERT_TRUE(window.Finish());
            }
            const auto message = window.TakeMessage();
            ASSERT_TRUE(message);
            ExpectSaid(*message, row.answer, row.says);
            if (row.text == ListText) {
                EXPECT_EQ(message->Text, row.says);
            }
            // Checked once: Verifier again asks gpgv nothing more, and says the same.
            window.Verify();
            ASSERT_TRUE(window.Finish());
            const auto again = window.TakeMessage();
            ASSERT_TRUE(again);
            EXPECT_EQ(again->Text, message->Text);
        }
    }
}

// A Windows program's own signature, as Windows answers for it: each
// answer in the words the person reads. (Under wine, the window's test
// meets an unsigned program and one changed after signing for real.)
TEST(ProgramSignatures, WhatThePersonIsTold)
{
    const struct {
        const char* name;
        std::uint32_t status; // WinVerifyTrust's
        std::u16string pasted;
        TAnswer answer;
        const char16_t* says;
        std::u16string title;
    } rows[] = {
        {"signed, by a publisher Windows knows", 0, Sha256A, TAnswer::Match,
         u"Vous pouvez installer le logiciel\nProgramme signé par Éditeur Exemple.",
         u"conforme à l'empreinte SHA-256, programme signé par Éditeur Exemple"},
        {"not signed", 0x800B0100, Sha256A, TAnswer::Match,
         u"Vous pouvez installer le logiciel\nCe programme n'est pas signé par son éditeur.",
         u"conforme à l'empreinte SHA-256"},
        {"no program at all", 0x800B0003, Sha256A, TAnswer::Match, u"\nCe programme n'est pas signé par son éditeur.",
         u"conforme à l'empreinte SHA-256"},
        // A mirror's changed installer, and the fingerprint of the change.
        {"changed after signing", 0x80096010, Sha256A, TAnswer::BadSignature,
         u"Attention : le programme «\u00a0setup.exe\u00a0» a été modifié après avoir été signé par son éditeur",
         u"programme modifié après sa signature"},
        {"a revoked certificate", 0x800B010C, Sha256A, TAnswer::RevokedKey, u"certificat révoqué",
         u"programme signé par un certificat révoqué"},
        {"a certificate refused here", 0x800B0111, Sha256A, TAnswer::RevokedKey, u"que Windows refuse",
         u"programme signé par un certificat révoqué"},
        {"a certificate of nobody Windows knows", 0x800B0109, Sha256A, TAnswer::Match,
         u"\nLe programme est signé au nom de «\u00a0Éditeur Exemple\u00a0», mais avec un certificat que Windows ne "
         u"reconnaît pas", u"conforme à l'empreinte SHA-256"},
        {"an expired certificate, no time stamp", 0x800B0101, Sha256A, TAnswer::Match, u"a expiré depuis",
         u"conforme à l'empreinte SHA-256"},
        {"checks turned off here", 0x80092026, Sha256A, TAnswer::Match,
         u"\nLa signature du programme n'a pas pu être vérifiée.", u"conforme à l'empreinte SHA-256"},
        // Windows leaves room in a signed program it does not sign: a
        // good signature does not clear a fingerprint that differs.
        {"signed, another fingerprint", 0, Sha256B, TAnswer::Modified,
         u"\nLe programme porte pourtant une signature valable de Éditeur Exemple",
         u"modifié"},
        {"not signed, another fingerprint", 0x800B0100, Sha256B, TAnswer::Modified,
         u"\nCe programme n'est pas signé par son éditeur.", u"modifié"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TCheck check;
        check.ReferenceChanged(row.pasted);
        check.FileChosen(u"/téléchargements/setup.exe");
        TReadOutcome read;
        read.Fingerprint.Texts[TDigestKind::Md5] = ToUtf8(Md5A);
        read.Fingerprint.Texts[TDigestKind::Sha256] = ToUtf8(Sha256A);
        read.FileSignature = ProgramSignatureOf(row.status, u"Éditeur Exemple");
        const TActions actions = check.ReadFinished(read);
        ASSERT_TRUE(actions.Message);
        ExpectSaid(*actions.Message, row.answer, row.says);
        EXPECT_EQ(actions.Message->Summary, row.title);
        EXPECT_EQ(actions.Message->Warning, row.answer != TAnswer::Match);
    }
}

TEST(ProgramSignatures, OnlyProgramsAreChecked)
{
    for (const char* name : {"setup.exe", "Firefox Setup 128.0.EXE", "paquet.msi", "C:/Windows/x.dll", "é.exe"}) {
        EXPECT_TRUE(IsProgramName(name)) << name;
    }
    for (const char* name : {"debian.iso", "setup.exe.sig", "exe", ".exe", "setup.exe.part", "notes.exe.txt"}) {
        EXPECT_FALSE(IsProgramName(name)) << name;
    }
#ifndef _WIN32
    // Only Windows checks them.
    EXPECT_FALSE(ProgramSignature("/bin/setup.exe"));
#endif
}

// The keys Orvenne ships: these, each named after its publisher, and only
// keys taken from Debian's keyring packages.
TEST(ShippedKeys, TheKeyringHoldsTheNamedKeys)
{
    const std::vector<std::pair<std::string, std::u16string>> expected = {
        {"DF9B9C49EAA9298432589D76DA87E80D6294BE9B", u"Debian"},
        {"10460DAD76165AD81FBC0CE9988021A964E6EA7D", u"Debian"},
        {"F41D30342F3546695F65C66942468F4009EA8AC3", u"Debian"},
        {"3E80CA1A8B89F69CBA57D98A76A5EF9054449A5C", u"Arch Linux"},
        {"4AA4767BBC9C4B1D18AE28B77F2D434B9741E8AC", u"Arch Linux"},
    };
    std::vector<std::pair<std::string, std::u16string>> shipped;
    for (const TPublisherKey& key : PublisherKeys())
        shipped.emplace_back(std::string(key.Fingerprint), std::u16string(key.Publisher));
    EXPECT_EQ(shipped, expected);

    TestFiles scratch;
    const fs::path listing = scratch.Native(u"listing");
    const fs::path home = scratch.Native(u"home");
    fs::create_directories(home);
    fs::permissions(home, fs::perms::owner_all, fs::perm_options::replace);
    ASSERT_EQ(std::system(("gpg --batch --homedir '" + home.string() + "' --with-colons --show-keys '" +
                           std::string(ORVENNE_KEYRING) + "' > '" + listing.string() + "' 2>/dev/null")
                              .c_str()),
              0);
    std::vector<std::string> primaries;
    std::istringstream lines(Slurp(listing));
    bool primary = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("pub:", 0) == 0)
            primary = true;
        else if (line.rfind("fpr:", 0) == 0 && primary) {
            primaries.push_back(line.substr(12, 40));
            primary = false;
        }
    }
    std::system(("gpgconf --homedir '" + home.string() + "' --kill all >/dev/null 2>&1").c_str());
    std::vector<std::string> names;
    for (const auto& [fingerprint, publisher] : expected)
        names.push_back(fingerprint);
    std::sort(primaries.begin(), primaries.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(primaries, names);
}

} // namespace
