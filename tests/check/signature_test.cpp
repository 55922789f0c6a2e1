// Signatures made for real by GnuPG in a home of the test's own: keys the
// person trusts, one that nobody imported, one revoked, one expired; lists
// signed detached and clear-signed, then changed. Checked by gpgv, as
// Orvenne checks them, and through the driver as a person meets them.
#include "fake_window.h"
#include "program_signature.h"
#include "side_file.h"
#include "signature.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// One GnuPG home for the whole suite: making keys takes a moment.
class Signatures : public testing::Test {
protected:
    static inline fs::path Home, Trusted;
    static inline std::string Author, Stranger, Revoked, Expired; // fingerprints
    // A second author the person trusts; a key made in 2020 that never
    // expires; a stranger who signs with a subkey: fingerprints.
    static inline std::string Second, Old, StrangerSubkey;

    static int Gpg(const std::string& arguments, const fs::path& home = Home)
    {
        return std::system(("gpg --batch --quiet --yes --pinentry-mode loopback --passphrase '' --homedir '" +
                            home.string() + "' " + arguments + " >/dev/null 2>&1")
                               .c_str());
    }
    // The fingerprints of `who`'s key, the primary's first, then its subkeys'.
    static std::vector<std::string> Fingerprints(const std::string& who)
    {
        const fs::path listing = Home / "listing";
        std::system(("gpg --batch --homedir '" + Home.string() + "' --with-colons --list-keys '" + who + "' > '" +
                     listing.string() + "' 2>/dev/null")
                        .c_str());
        std::vector<std::string> fingerprints;
        std::istringstream lines(Slurp(listing));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("fpr:", 0) == 0)
                fingerprints.push_back(line.substr(12, 40));
        return fingerprints;
    }
    static std::string NewKey(const std::string& who, const std::string& options = "", const std::string& expiry = "0")
    {
        Gpg(options + " --quick-gen-key '" + who + "' ed25519 sign " + expiry);
        const auto fingerprints = Fingerprints(who);
        return fingerprints.empty() ? std::string() : fingerprints.front();
    }
    static std::string LastFingerprint(const std::string& who)
    {
        const auto fingerprints = Fingerprints(who);
        return fingerprints.empty() ? std::string() : fingerprints.back();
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
        Second = NewKey("Seconde Autrice <seconde@example.org>");
        Old = NewKey("Ancienne <ancienne@example.org>", "--faked-system-time 20200101T000000!");
        const std::string stranger = NewKey("Inconnue Sous-clé <sous@example.org>");
        Gpg("--quick-add-key " + stranger + " ed25519 sign 0");
        StrangerSubkey = LastFingerprint("Inconnue Sous-clé <sous@example.org>");
        // The keys the person has: all but the stranger's, the revoked one
        // with the revocation its owner published since. The keys still
        // sign here, in the home that made them.
        const fs::path person = Home / "person";
        fs::create_directories(person);
        fs::permissions(person, fs::perms::owner_all, fs::perm_options::replace);
        Gpg("--export --output '" + (Home / "public.gpg").string() + "' " + Author + " " + Revoked + " " + Expired +
            " " + Second + " " + Old);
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
            Gpg(options + " --local-user " + key + " --clearsign --output '" + list.string() + ".asc' '" +
                list.string() + "'");
            fs::rename(list.string() + ".asc", list);
        } else {
            Gpg(options + " --local-user " + key + " --detach-sign --output '" + list.string() + ".sign' '" +
                list.string() + "'");
        }
    }

    // A detached signature of `file` into `signature`, by every key in
    // `keys` (several make one file of several signatures, as Bitcoin
    // Core's); a key written with "!" signs with that very subkey.
    static void SignDetached(const fs::path& file, const std::vector<std::string>& keys, const fs::path& signature,
                             const std::string& options = "")
    {
        std::string users;
        for (const std::string& key : keys)
            users += " --local-user '" + key + "'";
        fs::remove(signature);
        Gpg(options + users + " --detach-sign --output '" + signature.string() + "' '" + file.string() + "'");
    }
    // A clear-signed copy of `file` into `copy`.
    static void ClearSignCopy(const fs::path& file, const std::string& key, const fs::path& copy)
    {
        fs::remove(copy);
        Gpg("--local-user " + key + " --clearsign --output '" + copy.string() + "' '" + file.string() + "'");
    }

    TestFiles files;
};

// The answer a message gives, and a piece of what it says; whatever else
// it says, « Vous pouvez installer » only with a match.
void ExpectSaid(const TMessage& message, TAnswer answer, std::u16string_view says)
{
    EXPECT_EQ(message.Answer, answer) << ToUtf8(message.Text);
    EXPECT_NE(message.Text.find(says), std::u16string::npos) << ToUtf8(message.Text);
    if (answer != TAnswer::Match) {
        EXPECT_EQ(message.Text.find(u"Vous pouvez installer"), std::u16string::npos) << ToUtf8(message.Text);
    }
}

// The message a list brings: handed over (it then checks the download it
// names), or found beside the download chosen.
std::optional<TMessage> ListMessage(FakeWindow& window, bool handed, const std::filesystem::path& list,
                                    const std::u16string& download)
{
    if (handed) {
        window.driver.HandedOver(list.string());
        if (!window.Finish())
            return std::nullopt;
    } else {
        window.Choose(download);
    }
    if (!window.Finish())
        return std::nullopt;
    return window.TakeMessage();
}

const std::string ListText = ToUtf8(Sha256A) + "  logiciel.iso\n" + ToUtf8(Sha256B) + "  autre.iso\n";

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
        const TSignature signature = row.clear ? CheckClearSigned(bytes, &signedText)
                                               : CheckDetached(bytes, Slurp(list.string() + ".sign"));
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
        const TSignature signature = CheckClearSigned(row.text, &signedText);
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
        {"signed by the author", Author, false, false, TAnswer::Match, u"Liste signée par la clé de votre "
                                                                       u"trousseau «\u00a0Auteur Test",
         u"conforme, signée par la clé de votre trousseau «\u00a0Auteur Test "
         u"<auteur@example.org>\u00a0»"},
        {"clear-signed by the author", Author, true, false, TAnswer::Match, u"Liste signée par la clé de votre "
                                                                            u"trousseau «\u00a0Auteur Test",
         u"conforme, signée par la clé de votre trousseau «\u00a0Auteur Test "
         u"<auteur@example.org>\u00a0»"},
        {"not signed", "", false, false, TAnswer::Match, u"La liste n'est pas signée",
         u"conforme, non signée"},
        {"changed after signing", Author, false, true, TAnswer::BadSignature, u"modifiée après avoir été signée",
         u"liste «\u00a0SHA256SUMS\u00a0» modifiée après sa signature"},
        {"a revoked key", Revoked, false, false, TAnswer::RevokedKey, u"révoquée",
         u"liste «\u00a0SHA256SUMS\u00a0» signée par une clé révoquée"},
        {"a key nobody imported", Stranger, false, false, TAnswer::Match, u"clé qu'Orvenne ne connaît pas",
         u"conforme, signée par une clé qu'Orvenne ne connaît pas"},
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
            const auto message = ListMessage(window, handed, list, download);
            ASSERT_TRUE(message);
            ExpectSaid(*message, row.answer, row.says);
            EXPECT_EQ(window.verdict, row.title);
            // Another reference: the verdict no longer holds, and goes.
            window.Paste(Md5A);
            EXPECT_EQ(window.verdict, u"");
        }
    }
}

// A download signed itself ("x.iso.sig" beside it, as Tails, Tor Browser
// or Arch publish it): its signature is a verdict on its own, with or
// without a fingerprint; « installer » only on a good signature by a key
// that counts; changed since it was signed, never « installer », whatever
// fingerprint came with it, the clipboard's included.
TEST_F(Signatures, ADownloadSignedItself)
{
    const std::string minisign = "untrusted comment: signature from minisign secret key\n"
                                 "RWQf6LRCGA9i53mlYecO4IzT51TGPpvWucNSCh1CBM0QTaLn73Y7GFO3\n";
    const std::string signify = "untrusted comment: signed by key 5151f69420c3f508\n"
                                "RWRRUfaUIMP1CO4mXyh8mGkHKcXvZxKXvU8PcAAsM9C0QvMkKd0=\n";
    enum TGiven { Nothing, Pasted, Clipboard };
    const struct {
        const char* name;
        std::vector<std::string> keys; // empty: the signature file below
        std::string options;           // gpg's, when signing
        std::string signature;         // its name, beside the download
        std::string bytes;             // with no keys: what the signature file holds
        bool changed;                  // the download rewritten after it was signed
        TGiven given;
        std::u16string reference;      // with Pasted or Clipboard
        TAnswer answer;
        std::u16string says;
        std::u16string title;          // the verdict kept in sight; empty: none
    } rows[] = {
        {"alone, as signed", {Author}, "", ".sig", "", false, Nothing, u"", TAnswer::Match,
         u"Vous pouvez installer le logiciel\nFichier signé par la clé de votre trousseau «\u00a0Auteur Test "
         u"<auteur@example.org>\u00a0» (clé ",
         u"fichier signé par la clé de votre trousseau «\u00a0Auteur Test <auteur@example.org>\u00a0»"},
        {"alone, armoured as .asc", {Author}, "--armor", ".asc", "", false, Nothing, u"", TAnswer::Match,
         u"Vous pouvez installer le logiciel\nFichier signé par la clé de votre trousseau «\u00a0Auteur "
         u"Test", u"fichier signé par la clé de votre trousseau «\u00a0Auteur Test <auteur@example.org>\u00a0»"},
        {"alone, changed after signing", {Author}, "", ".sig", "", true, Nothing, u"", TAnswer::BadSignature,
         u"a été modifié après avoir été signé", u"fichier modifié après sa signature"},
        {"alone, by a key nobody imported", {Stranger}, "", ".sig", "", false, Nothing, u"",
         TAnswer::UnprovenSignature, u"Empreinte de la clé qui a signé :\n" + GroupedFingerprint(Stranger), u""},
        // The command on a line of its own: no box splits it.
        {"alone, by a key nobody imported: how to import it", {Stranger}, "", ".sig", "", false, Nothing, u"",
         TAnswer::UnprovenSignature, u"dans un terminal :\ngpg --import fichier-de-sa-clé.asc\n", u""},
        {"alone, by a stranger's signing subkey", {StrangerSubkey + "!"}, "", ".sig", "", false, Nothing, u"",
         TAnswer::UnprovenSignature, u"Empreinte de la clé qui a signé :\n" + GroupedFingerprint(StrangerSubkey) +
                                         u"\nComparez-la à l'empreinte de clé que l'auteur publie sur son site, ou à "
                                         u"celles de ses clés de signature", u""},
        {"alone, a signature that expired", {Old}, "--faked-system-time 20200301T000000! --default-sig-expire 1d",
         ".sig", "", false, Nothing, u"", TAnswer::UnprovenSignature, u"a expiré le 2 mars 2020", u""},
        {"alone, made over SHA-1", {Author}, "--digest-algo SHA1", ".sig", "", false, Nothing, u"",
         TAnswer::UnprovenSignature, u"repose sur SHA-1 ou MD5", u""},
        {"alone, dated in the future", {Author}, "--faked-system-time 20990101T000000!", ".sig", "", false, Nothing,
         u"", TAnswer::UnprovenSignature,
         u"La signature «\u00a0logiciel.iso.sig\u00a0» est datée du 1 janvier 2099, après aujourd'hui", u""},
        {"alone, by a key expired since", {Expired}, "--faked-system-time 20200301T000000!", ".sig", "", false,
         Nothing, u"", TAnswer::UnprovenSignature, u"avec une clé qui a expiré le 1 juin 2020", u""},
        {"alone, by a revoked key", {Revoked}, "", ".sig", "", false, Nothing, u"", TAnswer::RevokedKey,
         u"une clé que son propriétaire a révoquée", u"fichier «\u00a0logiciel.iso\u00a0» signé par une clé révoquée"},
        {"alone, two authors", {Author, Second}, "", ".sig", "", false, Nothing, u"", TAnswer::Match,
         // Keys of the person's: whole fingerprints.
         u"Fichier signé par la clé de votre trousseau «\u00a0Auteur Test <auteur@example.org>\u00a0» (clé " +
             GroupedFingerprint(Author) + u") et la clé de votre trousseau «\u00a0Seconde Autrice "
                                          u"<seconde@example.org>\u00a0» (clé " + GroupedFingerprint(Second) + u")",
         u"fichier signé par la clé de votre trousseau «\u00a0Auteur Test <auteur@example.org>\u00a0» et la clé "
         u"de votre trousseau «\u00a0Seconde Autrice <seconde@example.org>\u00a0»"},
        {"alone, the author and a stranger", {Stranger, Author}, "", ".sig", "", false, Nothing, u"", TAnswer::Match,
         u"Il porte aussi une autre signature, d'une clé qui ne compte pas ici.",
         u"fichier signé par la clé de votre trousseau «\u00a0Auteur Test <auteur@example.org>\u00a0»"},
        {"alone, minisign", {}, "", ".minisig", minisign, false, Nothing, u"", TAnswer::UnprovenSignature,
         u"Le fichier est signé avec minisign («\u00a0logiciel.iso.minisig\u00a0»), qu'Orvenne ne vérifie pas encore",
         u""},
        {"alone, signify", {}, "", ".sig", signify, false, Nothing, u"", TAnswer::UnprovenSignature,
         u"Le fichier est signé avec signify", u""},
        {"alone, not a signature", {}, "", ".sig", "<html>404</html>", false, Nothing, u"", TAnswer::UnprovenSignature,
         u"La signature «\u00a0logiciel.iso.sig\u00a0» n'a pas pu être vérifiée.", u""},
        {"as signed, its fingerprint pasted", {Author}, "", ".sig", "", false, Pasted, Md5A, TAnswer::Match,
         u"Vous pouvez installer le logiciel\nFichier signé par la clé de votre trousseau «\u00a0Auteur "
         u"Test", u"conforme à l'empreinte MD5, fichier signé par la clé de votre trousseau «\u00a0Auteur Test "
                  u"<auteur@example.org>\u00a0»"},
        {"changed after signing, its new fingerprint from a mirror", {Author}, "", ".sig", "", true, Pasted, Md5B,
         TAnswer::BadSignature, u"a été modifié après avoir été signé", u"fichier modifié après sa signature"},
        // Signed by its author: another version's fingerprint is no evidence of a change.
        {"as signed, another file's fingerprint", {Author}, "", ".sig", "", false, Pasted, Md5B, TAnswer::OtherFile,
         u"sans doute celle d'une autre version", u""},
        {"changed after signing, the clipboard's fingerprint another file's", {Author}, "", ".sig", "", true,
         Clipboard, Sha256A, TAnswer::BadSignature, u"a été modifié après avoir été signé",
         u"fichier modifié après sa signature"},
        {"as signed, the clipboard's fingerprint another file's", {Author}, "", ".sig", "", false, Clipboard, Sha256B,
         TAnswer::Match, u"\nL'empreinte du presse-papiers ne correspond pas à ce fichier",
         u"fichier signé par la clé de votre trousseau «\u00a0Auteur Test <auteur@example.org>\u00a0»"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestFiles folder;
        const std::u16string download = folder.Write(u"logiciel.iso", "a");
        const fs::path signature = folder.Native(u"logiciel.iso").string() + row.signature;
        if (row.keys.empty())
            Spit(signature, row.bytes);
        else
            SignDetached(folder.Native(u"logiciel.iso"), row.keys, signature, row.options);
        ASSERT_TRUE(fs::exists(signature));
        if (row.changed)
            folder.Write(u"logiciel.iso", "b");
        FakeWindow window;
        if (row.given == Pasted)
            window.Paste(row.reference);
        if (row.given == Clipboard)
            window.Activate(row.reference);
        window.Choose(download);
        ASSERT_TRUE(window.Finish());
        const auto message = window.TakeMessage();
        ASSERT_TRUE(message);
        ExpectSaid(*message, row.answer, row.says);
        EXPECT_EQ(message->Warning, row.answer != TAnswer::Match);
        EXPECT_EQ(window.verdict, row.title);
        // Once the box is closed, the window still says what was decided:
        // whole in the result field's tool tip; in the field itself where
        // the signature alone decided, no fingerprint to show.
        EXPECT_EQ(window.verdictSaid, row.title.empty() ? u"" : message->Text);
        if (row.given == Nothing && !row.title.empty()) {
            EXPECT_EQ(window.result, row.title);
        }
        // « Verifier » again, with the field as it stands: the same answer;
        // the clipboard's fingerprint is then the person's, and one that
        // differs is no match whatever the signature.
        window.Verify();
        ASSERT_TRUE(window.Finish());
        const auto again = window.TakeMessage();
        ASSERT_TRUE(again);
        if (row.given == Clipboard) {
            EXPECT_NE(again->Answer, TAnswer::Match) << ToUtf8(again->Text);
        } else {
            EXPECT_EQ(again->Text, message->Text);
        }
    }
    // No signature of its own: nothing said of one, and no box without a
    // fingerprint.
    TestFiles folder;
    FakeWindow window;
    window.Choose(folder.Write(u"logiciel.iso", "a"));
    ASSERT_TRUE(window.Finish());
    EXPECT_FALSE(window.TakeMessage());
    window.CtrlV(Md5A);
    ASSERT_TRUE(window.Finish());
    const auto message = window.TakeMessage();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Text, u"Vous pouvez installer le logiciel\nUne empreinte MD5 copiée d'une page prouve seulement "
                             u"que le fichier est complet : un faussaire sait fabriquer un autre fichier de même "
                             u"empreinte, et la page a pu être modifiée avec le fichier. Quand l'auteur publie une liste "
                             u"d'empreintes signée, vérifier le fichier avec elle en dit plus.");
}

// Lists laid out as publishers lay them out, signed by the means each one
// uses (Node's clear-signed copy and detached signature, Ubuntu's .gpg,
// Debian's .sign, OpenWrt's usign, Monero's and Qubes' clear-signed lists,
// OpenBSD's list) and as browsers save them (".txt" added, " (1)"): found
// beside the download and handed over, each gets the verdict its
// signatures give; a broken signature is never hidden by a good one.
TEST_F(Signatures, ListsAndTheirSignatures)
{
    const std::string sha256 = ToUtf8(Sha256A) + "  logiciel.iso\n" + ToUtf8(Sha256B) + "  autre.iso\n";
    const std::string md5 = ToUtf8(Md5A) + "  logiciel.iso\n" + ToUtf8(Md5B) + "  autre.iso\n";
    const std::string bsd = "SHA256 (logiciel.iso) = "
                            "" + ToUtf8(Sha256A) + "\nSHA256 (autre.iso) = " + ToUtf8(Sha256B) + "\n";
    const std::string monero = "# This GPG-signed message exists to confirm the SHA256 sums of Monero binaries.\n#\n"
                               "## CLI\n" + ToUtf8(Sha256A) + " logiciel.iso\n" + ToUtf8(Sha256B) + " autre.iso\n";
    // Qubes: every kind for the one file, each as its tool writes it.
    const std::string qubes = ToUtf8(Md5A) + " *logiciel.iso\n" + ToUtf8(Sha1A) + " *logiciel.iso\n" +
                              ToUtf8(Sha256A) + " *logiciel.iso\n" + ToUtf8(Sha512A) + " *logiciel.iso\n";
    const std::string usign = "untrusted comment: signed by key 5151f69420c3f508\nRWRRUfaUIMP1CO4mXyh8mGkHK=\n";
    enum TSign { Detached, ClearCopy, ClearInPlace, Raw, OfAnotherList };
    struct TSignatureFile {
        std::string name;
        TSign how;
        std::string key;     // with Raw: the file's bytes
        std::string options = {};
    };
    const struct {
        const char* name;
        std::string list;   // its name
        std::string text;
        std::vector<TSignatureFile> signatures;
        std::string changedTo; // the list rewritten once signed; empty: left as signed
        TAnswer answer;
        std::u16string says;
    } rows[] = {
        {"Node: a clear-signed copy and a detached signature", "SHASUMS256.txt", sha256,
         {{"SHASUMS256.txt.asc", ClearCopy, Author}, {"SHASUMS256.txt.sig", Detached, Author}}, "", TAnswer::Match,
         u"\nListe signée par la clé de votre trousseau «\u00a0Auteur Test"},
        {"Node: the clear-signed copy alone", "SHASUMS256.txt", sha256, {{"SHASUMS256.txt.asc", ClearCopy, Author}}, "",
         TAnswer::Match, u"\nListe signée par la clé de votre trousseau «\u00a0Auteur Test"},
        {"Node: the list changed, not its clear-signed copy", "SHASUMS256.txt", sha256,
         {{"SHASUMS256.txt.asc", ClearCopy, Author}}, ToUtf8(Sha256A) + "  logiciel.iso\n", TAnswer::BadSignature,
         u"a été modifiée après avoir été signée"},
        {"Ubuntu: .gpg", "SHA256SUMS", sha256, {{"SHA256SUMS.gpg", Detached, Author}}, "", TAnswer::Match,
         u"\nListe signée par la clé de votre trousseau «\u00a0Auteur Test"},
        {"a browser added .txt", "SHA256SUMS.txt", sha256, {{"SHA256SUMS.sign", Detached, Author}}, "",
         TAnswer::Match, u"\nListe signée par la clé de votre trousseau «\u00a0Auteur Test"},
        {"a browser's second copy", "SHA256SUMS (1)", sha256, {{"SHA256SUMS.sign", Detached, Author}}, "",
         TAnswer::Match, u"\nListe signée par la clé de votre trousseau «\u00a0Auteur Test"},
        {"Mint: sha256sum.txt.gpg", "sha256sum.txt", sha256, {{"sha256sum.txt.gpg", Detached, Author}}, "",
         TAnswer::Match, u"\nListe signée par la clé de votre trousseau «\u00a0Auteur Test"},
        {"a stranger's .sign, the author's .gpg: the author's decides", "SHA256SUMS", sha256,
         {{"SHA256SUMS.sign", Detached, Stranger}, {"SHA256SUMS.gpg", Detached, Author}}, "", TAnswer::Match,
         u"\nListe signée par la clé de votre trousseau «\u00a0Auteur Test"},
        {"an empty .sign beside a good .asc: the good one decides", "SHA256SUMS", sha256,
         {{"SHA256SUMS.sign", Raw, ""}, {"SHA256SUMS.asc", ClearCopy, Author}}, "", TAnswer::Match,
         u"\nListe signée par la clé de votre trousseau «\u00a0Auteur Test"},
        {"a broken .sign is not hidden by a good .gpg", "SHA256SUMS", sha256,
         {{"SHA256SUMS.sign", OfAnotherList, Author}, {"SHA256SUMS.gpg", Detached, Author}}, "",
         TAnswer::BadSignature, u"a été modifiée après avoir été signée"},
        {"changed after signing, a good signature of the old list beside", "SHA256SUMS", sha256,
         {{"SHA256SUMS.sign", Detached, Author}, {"SHA256SUMS.gpg", Detached, Author}},
         ToUtf8(Sha256A) + "  logiciel.iso\n", TAnswer::BadSignature, u"a été modifiée après avoir été signée"},
        {"OpenWrt: usign", "sha256sums", sha256, {{"sha256sums.sig", Raw, usign}}, "", TAnswer::Match,
         u"\nLa liste est signée avec signify («\u00a0sha256sums.sig\u00a0»), qu'Orvenne ne vérifie pas encore"},
        {"Monero: hashes.txt clear-signed", "hashes.txt", monero, {{"", ClearInPlace, Author}}, "", TAnswer::Match,
         u"\nListe signée par la clé de votre trousseau «\u00a0Auteur Test"},
        {"Qubes: DIGESTS clear-signed, SHA-512 taken", "logiciel.iso.DIGESTS", qubes, {{"", ClearInPlace, Author}}, "",
         TAnswer::Match, u"\nListe signée par la clé de votre trousseau «\u00a0Auteur Test"},
        {"OpenBSD: SHA256", "SHA256", bsd, {}, "", TAnswer::Match, u"\nLa liste n'est pas signée"},
        {"MD5, by a key nobody imported", "MD5SUMS", md5, {{"MD5SUMS.sign", Detached, Stranger}}, "", TAnswer::Match,
         u"Mais une empreinte MD5 prouve seulement que le fichier est complet, pas qu'il vient de l'auteur."},
        {"MD5, by the author", "MD5SUMS", md5, {{"MD5SUMS.sign", Detached, Author}}, "", TAnswer::Match,
         u"Mais une empreinte MD5 prouve seulement que le fichier est complet"},
        {"a signature that expired", "SHA256SUMS", sha256,
         {{"SHA256SUMS.sign", Detached, Old, "--faked-system-time 20200301T000000! --default-sig-expire 1d"}}, "",
         TAnswer::Match, u"\nLa signature de la liste a expiré le 2 mars 2020 : elle ne prouve pas plus qu'une liste "
                         u"non signée"},
        {"a signature dated in the future", "SHA256SUMS", sha256,
         {{"SHA256SUMS.sign", Detached, Author, "--faked-system-time 20990101T000000!"}}, "", TAnswer::Match,
         u"\nLa signature de la liste est datée du 1 janvier 2099, après aujourd'hui : une horloge ou une date "
         u"fausse ; "
         u"elle ne prouve pas plus qu'une liste non signée"},
        {"several signatures: two authors and a stranger", "SHA256SUMS", sha256,
         {{"SHA256SUMS.asc", Detached, Author + " " + Second + " " + Stranger, "--armor"}}, "", TAnswer::Match,
         u") et la clé de votre trousseau «\u00a0Seconde Autrice <seconde@example.org>\u00a0» (clé "},
    };
    for (const auto& row : rows) {
        for (bool handed : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (handed ? ", handed over" : ", found beside"));
            TestFiles folder;
            const fs::path list = folder.Native(FromUtf8(row.list));
            Spit(list, row.text);
            for (const TSignatureFile& signature : row.signatures) {
                const fs::path path = folder.Native(FromUtf8(signature.name));
                std::vector<std::string> keys;
                std::istringstream words(signature.key);
                for (std::string key; words >> key;)
                    keys.push_back(key);
                switch (signature.how) {
                case Detached:
                    SignDetached(list, keys, path, signature.options);
                    break;
                case ClearCopy:
                    ClearSignCopy(list, signature.key, path);
                    break;
                case ClearInPlace:
                    Sign(list, signature.key, true);
                    break;
                case Raw:
                    Spit(path, signature.key);
                    break;
                case OfAnotherList: {
                    const fs::path other = folder.Native(u"autre liste");
                    Spit(other, ToUtf8(Sha256B) + "  logiciel.iso\n");
                    SignDetached(other, keys, path);
                    fs::remove(other);
                    break;
                }
                }
            }
            if (!row.changedTo.empty())
                Spit(list, row.changedTo);
            const std::u16string download = folder.Write(u"logiciel.iso", "a");
            FakeWindow window;
            const auto message = ListMessage(window, handed, list, download);
            ASSERT_TRUE(message);
            ExpectSaid(*message, row.answer, row.says);
            // The strongest kind the list gives for the file.
            if (row.text == qubes) {
                EXPECT_EQ(window.kind, TDigestKind::Sha512);
            }
        }
    }
}

// Several lists beside the download name it: one signed by a key that
// counts decides, and another that disagrees, of whatever kind, is said but
// never overrules it (a mirror adding its own SHA512SUMS, an attacker's
// signed one); where none is signed, lists that disagree give the
// disagreement, not the strongest alone.
TEST_F(Signatures, ASignedListOutranksTheOthers)
{
    const std::string right256 = ToUtf8(Sha256A) + "  logiciel.iso\n";
    const std::string wrong256 = ToUtf8(Sha256B) + "  logiciel.iso\n";
    const std::string right512 = ToUtf8(Sha512A) + "  logiciel.iso\n";
    const std::string wrong512 = ToUtf8(Sha512B) + "  logiciel.iso\n";
    const std::string wrongB2 = ToUtf8(Sha512B) + "  logiciel.iso\n"; // 128 digits of no BLAKE2b of the file
    struct TList {
        std::string name;
        std::string text;
        std::string key;      // empty: not signed
        std::string changedTo = {}; // the list rewritten once signed; empty: left as signed
    };
    const struct {
        const char* name;
        std::vector<TList> lists;
        TAnswer answer;
        std::u16string says;
    } rows[] = {
        {"a mirror's SHA512SUMS beside the author's signed SHA256SUMS",
         {{"SHA256SUMS", right256, Author}, {"SHA512SUMS", wrong512, ""}}, TAnswer::Match,
         u"\nUne autre liste, non signée par une clé qui compte («\u00a0SHA512SUMS\u00a0»), donne une autre empreinte "
         u"pour ce fichier : elle ne compte pas, la liste signée «\u00a0SHA256SUMS\u00a0» décide."},
        {"a mirror's b2sums.txt", {{"SHA256SUMS", right256, Author}, {"b2sums.txt", wrongB2, ""}}, TAnswer::Match,
         u"(«\u00a0b2sums.txt\u00a0»), donne une autre empreinte"},
        {"a mirror's x.iso.sha512", {{"SHA256SUMS", right256, Author}, {"logiciel.iso.sha512", ToUtf8(Sha512B), ""}},
         TAnswer::Match, u"(«\u00a0logiciel.iso.sha512\u00a0»), donne une autre empreinte"},
        {"an attacker's signed SHA512SUMS", {{"SHA256SUMS", right256, Author}, {"SHA512SUMS", wrong512, Stranger}},
         TAnswer::Match, u"(«\u00a0SHA512SUMS\u00a0»), donne une autre empreinte"},
        {"a changed download, a mirror's list made for it",
         {{"SHA256SUMS", wrong256, Author}, {"SHA512SUMS", right512, ""}}, TAnswer::Modified,
         u"donne pourtant l'empreinte de ce fichier : elle ne compte pas, la liste signée «\u00a0SHA256SUMS\u00a0» "
         u"décide."},
        {"the signed list changed for a changed download, a mirror's list made for it too",
         {{"SHA256SUMS", wrong256, Author, right256}, {"SHA512SUMS", right512, ""}}, TAnswer::BadSignature,
         u"a été modifiée après avoir été signée"},
        {"none signed, two kinds that disagree", {{"SHA256SUMS", right256, ""}, {"SHA512SUMS", wrong512, ""}},
         TAnswer::Disagree, u"ne s'accordent pas : «\u00a0SHA512SUMS\u00a0» et «\u00a0SHA256SUMS\u00a0»"},
        {"two signed lists that disagree", {{"SHA256SUMS", right256, Author}, {"SHA512SUMS", wrong512, Second}},
         TAnswer::Disagree, u"ne s'accordent pas, signées pourtant par des clés qui comptent"},
        {"the signed list changed after signing, a mirror's list that disagrees",
         {{"SHA256SUMS", right256, Author, wrong256}, {"SHA512SUMS", right512, ""}}, TAnswer::BadSignature,
         u"«\u00a0SHA256SUMS\u00a0» a été modifiée après avoir été signée"},
        {"none signed, all agree", {{"SHA256SUMS", right256, ""}, {"SHA512SUMS", right512, ""}}, TAnswer::Match,
         u"Vous pouvez installer le logiciel\nEmpreinte lue dans «\u00a0SHA512SUMS\u00a0».\nLa liste n'est pas signée"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestFiles folder;
        for (const TList& list : row.lists) {
            Spit(folder.Native(FromUtf8(list.name)), list.text);
            if (!list.key.empty())
                Sign(folder.Native(FromUtf8(list.name)), list.key, false);
            if (!list.changedTo.empty())
                Spit(folder.Native(FromUtf8(list.name)), list.changedTo);
        }
        FakeWindow window;
        window.Choose(folder.Write(u"logiciel.iso", "a"));
        ASSERT_TRUE(window.Finish());
        const auto message = window.TakeMessage();
        ASSERT_TRUE(message);
        ExpectSaid(*message, row.answer, row.says);
    }
}

// Folders laid out to mislead: signatures and lists beside a download
// that are another download's or another list's, several signatures for
// one download, text-mode signatures, signature files that cannot be
// read. Whatever lies beside the download, a bad signature over it is
// said, a good one by a key that counts decides, and a signature over
// other bytes is never taken for evidence that these were changed.
TEST_F(Signatures, FoldersLaidOutToMislead)
{
    const std::string thisRelease = ToUtf8(Sha256A) + "  logiciel.iso\n" + ToUtf8(Sha256B) + "  autre.iso\n";
    const std::string lastRelease = ToUtf8(Sha256B) + "  logiciel.iso\n";
    const auto signBytes = [](const fs::path& folder, const std::string& bytes, const std::string& key,
                              const fs::path& signature, const std::string& options = "") {
        const fs::path other = folder / "autres octets";
        Spit(other, bytes);
        SignDetached(other, {key}, signature, options);
        fs::remove(other);
    };
    // This release's list saved by a browser as "SHA256SUMS (1)" beside
    // last release's, each signed under its own name.
    const auto browserCopies = [&](const fs::path& folder) {
        Spit(folder / "SHA256SUMS", lastRelease);
        Sign(folder / "SHA256SUMS", Author, false);
        Spit(folder / "SHA256SUMS (1)", thisRelease);
        SignDetached(folder / "SHA256SUMS (1)", {Author}, folder / "SHA256SUMS (1).sign");
    };
    // Node's three files, the clear-signed copy then changed by `change`.
    const auto node = [&](const std::function<void(std::string&)>& change) {
        return [&, change](const fs::path& folder) {
            Spit(folder / "SHASUMS256.txt", thisRelease);
            SignDetached(folder / "SHASUMS256.txt", {Author}, folder / "SHASUMS256.txt.sig");
            ClearSignCopy(folder / "SHASUMS256.txt", Author, folder / "SHASUMS256.txt.asc");
            std::string copy = Slurp(folder / "SHASUMS256.txt.asc");
            change(copy);
            Spit(folder / "SHASUMS256.txt.asc", copy);
        };
    };
    enum THow { Chosen, ListHanded };
    const struct {
        const char* name;
        std::string download; // its name; it holds "a" unless `lay` changes it
        std::function<void(const fs::path& folder)> lay;
        THow how;
        std::string handed; // with ListHanded: the list's name
        TAnswer answer;
        std::u16string says;
    } rows[] = {
        // Browser copies of signed lists.
        {"this release's list, a browser's copy beside last release's, handed over", "logiciel.iso",
         browserCopies,
         ListHanded, "SHA256SUMS (1)", TAnswer::Match,
         u"\nListe signée par la clé de votre trousseau «\u00a0Auteur Test"},
        {"this release's list, a browser's copy beside last release's, found beside", "logiciel.iso",
         browserCopies,
         Chosen, "", TAnswer::Disagree, u"une seule peut être la bonne"},
        {"a stale SHA256SUMS.txt beside the signed SHA256SUMS", "logiciel.iso",
         [&](const fs::path& folder) {
             Spit(folder / "SHA256SUMS", thisRelease);
             Sign(folder / "SHA256SUMS", Author, false);
             Spit(folder / "SHA256SUMS.txt", lastRelease);
         },
         Chosen, "", TAnswer::Match, u"\nListe signée par la clé de votre trousseau «\u00a0Auteur Test"},
        {"a stale SHA256SUMS (1) beside the signed SHA256SUMS", "logiciel.iso",
         [&](const fs::path& folder) {
             Spit(folder / "SHA256SUMS", thisRelease);
             Sign(folder / "SHA256SUMS", Author, false);
             Spit(folder / "SHA256SUMS (1)", lastRelease);
         },
         Chosen, "", TAnswer::Match, u"\nListe signée par la clé de votre trousseau «\u00a0Auteur Test"},
        // Node's three files: the clear-signed copy changed is said as what it is.
        {"Node: the clear-signed copy changed on another line", "logiciel.iso",
         node([](std::string& copy) { copy.replace(copy.find("autre.iso"), 9, "autre.exe"); }),
         Chosen, "", TAnswer::BadSignature,
         u"la liste «\u00a0SHASUMS256.txt.asc\u00a0» a été modifiée après avoir été signée"},
        {"Node: the clear-signed copy changed on the download's line", "logiciel.iso",
         node([](std::string& copy) { copy.replace(copy.find(ToUtf8(Sha256A)), 64, ToUtf8(Sha256B)); }),
         Chosen, "", TAnswer::BadSignature,
         u"la liste «\u00a0SHASUMS256.txt.asc\u00a0» a été modifiée après avoir été signée"},
        // Every signature beside a download.
        {"a good .sig, a bad .asc: the bad one is said", "logiciel.iso",
         [&](const fs::path& folder) {
             SignDetached(folder / "logiciel.iso", {Author}, folder / "logiciel.iso.sig");
             signBytes(folder, "b", Author, folder / "logiciel.iso.asc", "--armor");
         },
         Chosen, "", TAnswer::BadSignature, u"sa signature «\u00a0logiciel.iso.asc\u00a0» ne lui correspond plus"},
        {"a .sig by an unknown key, a bad .asc: the bad one is said", "logiciel.iso",
         [&](const fs::path& folder) {
             SignDetached(folder / "logiciel.iso", {Stranger}, folder / "logiciel.iso.sig");
             signBytes(folder, "b", Author, folder / "logiciel.iso.asc", "--armor");
         },
         Chosen, "", TAnswer::BadSignature, u"a été modifié après avoir été signé"},
        {"an error page saved as .sig, a good .asc: the good one decides", "logiciel.iso",
         [&](const fs::path& folder) {
             Spit(folder / "logiciel.iso.sig", "<html><body>404 Not Found</body></html>\n");
             SignDetached(folder / "logiciel.iso", {Author}, folder / "logiciel.iso.asc", "--armor");
         },
         Chosen, "", TAnswer::Match, u"Vous pouvez installer le logiciel\nFichier signé par la clé de votre trousseau"},
        {"a .sig by an unknown key, a good .asc: the good one decides", "logiciel.iso",
         [&](const fs::path& folder) {
             SignDetached(folder / "logiciel.iso", {Stranger}, folder / "logiciel.iso.sig");
             SignDetached(folder / "logiciel.iso", {Author}, folder / "logiciel.iso.asc", "--armor");
         },
         Chosen, "", TAnswer::Match, u"Vous pouvez installer le logiciel\nFichier signé par la clé de votre trousseau"},
        // Text-mode signatures hold whatever the line ends: never the download's.
        {"a text-mode signature, the script as signed", "installe.sh",
         [&](const fs::path& folder) {
             Spit(folder / "installe.sh", "echo bonjour\nrm -rf /tmp/x\n");
             SignDetached(folder / "installe.sh", {Author}, folder / "installe.sh.sig", "--textmode");
         },
         Chosen, "", TAnswer::UnprovenSignature,
         u"La signature «\u00a0installe.sh.sig\u00a0» a été faite en mode texte, qui laisse changer les fins de "
         u"ligne du fichier : elle ne prouve pas que le fichier est intact, ni qu'il vient de l'auteur."},
        {"a text-mode signature, line ends made CRLF since", "installe.sh",
         [&](const fs::path& folder) {
             Spit(folder / "installe.sh", "echo bonjour\nrm -rf /tmp/x\n");
             SignDetached(folder / "installe.sh", {Author}, folder / "installe.sh.sig", "--textmode");
             Spit(folder / "installe.sh", "echo bonjour\r\nrm -rf /tmp/x\r\n");
         },
         Chosen, "", TAnswer::UnprovenSignature, u"a été faite en mode texte"},
        {"a binary signature, line ends made CRLF since", "installe.sh",
         [&](const fs::path& folder) {
             Spit(folder / "installe.sh", "echo bonjour\nrm -rf /tmp/x\n");
             SignDetached(folder / "installe.sh", {Author}, folder / "installe.sh.sig");
             Spit(folder / "installe.sh", "echo bonjour\r\nrm -rf /tmp/x\r\n");
         },
         Chosen, "", TAnswer::BadSignature, u"a été modifié après avoir été signé"},
        // A browser's second copy of a download signed itself.
        {"a browser's copy, the first's signature beside", "logiciel (1).iso",
         [&](const fs::path& folder) { signBytes(folder, "a", Author, folder / "logiciel.iso.sig"); }, Chosen, "",
         TAnswer::Match, u"Vous pouvez installer le logiciel\nFichier signé par la clé de votre trousseau"},
        {"a browser's copy of another version, the first's signature beside", "logiciel (1).iso",
         [&](const fs::path& folder) { signBytes(folder, "b", Author, folder / "logiciel.iso.sig"); }, Chosen, "",
         TAnswer::UnprovenSignature,
         u"La signature «\u00a0logiciel.iso.sig\u00a0» ne correspond pas à «\u00a0logiciel (1).iso\u00a0» : elle est "
         u"sans doute celle d'une autre version du fichier, téléchargée sous le même nom."},
        {"a browser's copy, its own signature first", "logiciel (1).iso",
         [&](const fs::path& folder) {
             signBytes(folder, "b", Author, folder / "logiciel.iso.sig");
             signBytes(folder, "a", Author, folder / "logiciel (1).iso.sig");
         },
         Chosen, "", TAnswer::Match, u"Vous pouvez installer le logiciel\nFichier signé par"},
        // Signature files that cannot be read are said, with why.
        {"a .sig far too large", "logiciel.iso",
         [&](const fs::path& folder) { Spit(folder / "logiciel.iso.sig", std::string(100 << 10, 'x')); }, Chosen, "",
         TAnswer::UnprovenSignature,
         u"La signature «\u00a0logiciel.iso.sig\u00a0» n'a pas été lue : ce fichier est bien plus grand qu'une "
         u"signature."},
#ifndef _WIN32
        {"a .sig that is a FIFO", "logiciel.iso",
         [&](const fs::path& folder) { mkfifo((folder / "logiciel.iso.sig").c_str(), 0600); }, Chosen, "",
         TAnswer::UnprovenSignature,
         u"La signature «\u00a0logiciel.iso.sig\u00a0» n'a pas été lue : ce n'est pas un fichier ordinaire"},
        {"a .sig that links to /dev/zero", "logiciel.iso",
         [&](const fs::path& folder) { fs::create_symlink("/dev/zero", folder / "logiciel.iso.sig"); }, Chosen, "",
         TAnswer::UnprovenSignature, u"n'a pas été lue : ce n'est pas un fichier ordinaire"},
#endif
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestFiles folder;
        const std::u16string download = folder.Write(FromUtf8(row.download), "a");
        row.lay(folder.Folder);
        FakeWindow window;
        const auto message =
            ListMessage(window, row.how == ListHanded, folder.Native(FromUtf8(row.handed)), download);
        ASSERT_TRUE(message);
        ExpectSaid(*message, row.answer, row.says);
        // A list or a signature over other bytes is no evidence of a change.
        if (row.answer != TAnswer::BadSignature) {
            EXPECT_EQ(message->Text.find(u"après avoir été sign"), std::u16string::npos) << ToUtf8(message->Text);
            EXPECT_EQ(window.verdict.find(u"modifi"), std::u16string::npos) << ToUtf8(window.verdict);
        }
    }
}

// A signature handed over, as gpg's and Kleopatra's users and the file
// manager hand it: it checks what it signs, beside it, the download or the
// list and then that list's files, with the verdicts the download or the
// list would get; an armoured signature never becomes a reference, and one
// whose file is not there says so.
TEST_F(Signatures, ASignatureHandedOver)
{
    const struct {
        const char* name;
        std::string handed;
        std::function<void(const fs::path& folder)> lay;
        TAnswer answer;
        std::u16string says;
    } rows[] = {
        {"a download's own signature", "logiciel.iso.sig",
         [&](const fs::path& folder) { SignDetached(folder / "logiciel.iso", {Author}, folder / "logiciel.iso.sig"); },
         TAnswer::Match, u"Vous pouvez installer le logiciel\nFichier signé par la clé de votre trousseau"},
        {"a download's own signature, the download changed since", "logiciel.iso.sig",
         [&](const fs::path& folder) {
             SignDetached(folder / "logiciel.iso", {Author}, folder / "logiciel.iso.sig");
             Spit(folder / "logiciel.iso", "b");
         },
         TAnswer::BadSignature, u"a été modifié après avoir été signé"},
        {"a list's detached signature, Node's .sig", "SHASUMS256.txt.sig",
         [&](const fs::path& folder) {
             Spit(folder / "SHASUMS256.txt", ListText);
             SignDetached(folder / "SHASUMS256.txt", {Author}, folder / "SHASUMS256.txt.sig");
         },
         TAnswer::Match, u"Vous pouvez installer le logiciel\nListe signée par la clé de votre trousseau"},
        {"a list's armoured signature, never a reference", "SHA256SUMS.asc",
         [&](const fs::path& folder) {
             Spit(folder / "SHA256SUMS", ListText);
             SignDetached(folder / "SHA256SUMS", {Author}, folder / "SHA256SUMS.asc", "--armor");
         },
         TAnswer::Match, u"Vous pouvez installer le logiciel\nListe signée par la clé de votre trousseau"},
        {"Node's clear-signed copy is a list itself", "SHASUMS256.txt.asc",
         [&](const fs::path& folder) {
             Spit(folder / "SHASUMS256.txt", ListText);
             ClearSignCopy(folder / "SHASUMS256.txt", Author, folder / "SHASUMS256.txt.asc");
             fs::remove(folder / "SHASUMS256.txt");
         },
         TAnswer::Match, u"Vous pouvez installer le logiciel\nListe signée par la clé de votre trousseau"},
        {"a signature whose file is not there", "absent.iso.sig",
         [&](const fs::path& folder) {
             SignDetached(folder / "logiciel.iso", {Author}, folder / "absent.iso.sig");
         },
         TAnswer::Refused,
         u"«\u00a0absent.iso.sig\u00a0» est une signature : le fichier qu'elle signe, «\u00a0absent.iso\u00a0», "
         u"n'est pas à côté d'elle."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestFiles folder;
        folder.Write(u"logiciel.iso", "a");
        row.lay(folder.Folder);
        FakeWindow window;
        const auto message = ListMessage(window, true, folder.Native(FromUtf8(row.handed)), u"");
        ASSERT_TRUE(message);
        ExpectSaid(*message, row.answer, row.says);
        EXPECT_EQ(window.reference.find(u"-----BEGIN PGP SIGNATURE"), std::u16string::npos);
        EXPECT_EQ(window.result.find(u"BEGIN"), std::u16string::npos);
    }
    // A key in armour, under a list's name: never the reference.
    TestFiles folder;
    Gpg("--armor --export --output '" + folder.Native(u"SHA256SUMS").string() + "' " + Author);
    FakeWindow window;
    window.driver.HandedOver(folder.Native(u"SHA256SUMS").string());
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.reference, u"");
    EXPECT_EQ(window.file, folder.Path(u"SHA256SUMS")) << "a download, fingerprinted";
}

// A key revoked in one keyring Orvenne reads is revoked, whatever other
// keyring holds a copy from before the revocation, and whichever is named
// first: for a list beside the download and for a download signed itself.
TEST_F(Signatures, ARevocationCountsWhereverItIs)
{
    // The key as it was before its owner revoked it, in another keyring.
    const fs::path unrevoked = Home / "unrevoked.gpg";
    Gpg("--export --output '" + unrevoked.string() + "' " + Revoked);
    ASSERT_TRUE(fs::exists(unrevoked));
    for (bool unrevokedFirst : {true, false}) {
        for (bool ownSignature : {false, true}) {
            SCOPED_TRACE(std::string(unrevokedFirst ? "the old copy named first" : "the revoked copy named first") +
                         (ownSignature ? ", a download signed itself" : ", a list beside the download"));
            SetSignatureKeys({"/usr/bin/gpgv", unrevokedFirst
                                                   ? std::vector<std::string>{unrevoked.string(), Trusted.string()}
                                                   : std::vector<std::string>{Trusted.string(), unrevoked.string()}});
            TestFiles folder;
            const std::u16string download = folder.Write(u"logiciel.iso", "a");
            if (ownSignature) {
                SignDetached(folder.Native(u"logiciel.iso"), {Revoked}, folder.Native(u"logiciel.iso.sig"));
            } else {
                Spit(folder.Native(u"SHA256SUMS"), ListText);
                Sign(folder.Native(u"SHA256SUMS"), Revoked, false);
            }
            FakeWindow window;
            window.Choose(download);
            ASSERT_TRUE(window.Finish());
            const auto message = window.TakeMessage();
            ASSERT_TRUE(message);
            ExpectSaid(*message, TAnswer::RevokedKey, u"une clé que son propriétaire a révoquée");
        }
    }
    SetSignatureKeys({"/usr/bin/gpgv", {Trusted.string()}});
}

// A key in the person's keyring whose user id is « Debian » is said to be
// the person's own, never named like the publisher whose key Orvenne ships.
TEST_F(Signatures, AUserIdCannotPoseAsAPublisher)
{
    TestFiles home;
    const fs::path gnupg = home.Native(u"gnupg");
    fs::create_directories(gnupg);
    fs::permissions(gnupg, fs::perms::owner_all, fs::perm_options::replace);
    Gpg("--quick-gen-key 'Debian' ed25519 sign 0", gnupg);
    Gpg("--export --output '" + (gnupg / "debian.gpg").string() + "'", gnupg);
    TestFiles folder;
    Spit(folder.Native(u"SHA256SUMS"), ListText);
    Gpg("--detach-sign --output '" + folder.Native(u"SHA256SUMS.sign").string() + "' '" +
            folder.Native(u"SHA256SUMS").string() + "'",
        gnupg);
    std::system(("gpgconf --homedir '" + gnupg.string() + "' --kill all >/dev/null 2>&1").c_str());
    SetSignatureKeys({"/usr/bin/gpgv", {Trusted.string(), (gnupg / "debian.gpg").string()}});
    FakeWindow window;
    window.Choose(folder.Write(u"logiciel.iso", "a"));
    ASSERT_TRUE(window.Finish());
    const auto message = window.TakeMessage();
    SetSignatureKeys({"/usr/bin/gpgv", {Trusted.string()}});
    ASSERT_TRUE(message);
    ExpectSaid(*message, TAnswer::Match, u"\nListe signée par la clé de votre trousseau «\u00a0Debian\u00a0» (clé ");
    EXPECT_EQ(message->Text.find(u"signée par Debian"), std::u16string::npos);
    EXPECT_EQ(window.verdict, u"conforme, signée par la clé de votre trousseau "
                              u"«\u00a0Debian\u00a0»");
}

// Whatever its name, a list handed over is read as one: a list saved
// under a name of a person's choosing checks the file it names; a small
// text that names no file is a download, fingerprinted.
TEST_F(Signatures, AListHandedOverWhateverItsName)
{
    TestFiles folder;
    const fs::path list = folder.Native(u"empreintes de la version 2");
    Spit(list, ListText);
    Sign(list, Author, true);
    const std::u16string download = folder.Write(u"logiciel.iso", "a");
    FakeWindow window;
    window.driver.HandedOver(list.string());
    ASSERT_TRUE(window.Finish());
    ASSERT_TRUE(window.Finish());
    EXPECT_TRUE(SamePath(window.file, download));
    const auto message = window.TakeMessage();
    ASSERT_TRUE(message);
    ExpectSaid(*message, TAnswer::Match, u"\nListe signée par la clé de votre trousseau «\u00a0Auteur Test");

    const std::u16string notes = folder.Write(u"notes.txt", "Version 2 : corrections.\n");
    FakeWindow other;
    other.driver.HandedOver(ToUtf8(notes));
    ASSERT_TRUE(other.Finish());
    ASSERT_TRUE(other.Finish());
    EXPECT_TRUE(SamePath(other.file, notes));
    EXPECT_EQ(other.result.size(), 32u) << "fingerprinted as a download";
}

// A release's list, signed: its signature checked once for every file;
// changed after it was signed, the warning first, whatever the files.
TEST_F(Signatures, AWholeReleaseSignedOnce)
{
    const struct {
        const char* name;
        bool changed;
        TAnswer answer;
        std::u16string text;
        std::u16string summary;
    } rows[] = {
        {"as signed", false, TAnswer::Match,
         u"Vous pouvez installer le logiciel\nLes 2 fichiers que nomme «\u00a0SHA256SUMS\u00a0» et qui sont ici lui "
         u"sont conformes.\nListe signée par la clé de votre trousseau «\u00a0Auteur Test <auteur@example.org>\u00a0» "
         u"(clé " + GroupedFingerprint(Author) + u")",
         u"2 fichiers conformes, liste signée par la clé de votre trousseau «\u00a0Auteur Test "
         u"<auteur@example.org>\u00a0»"},
        {"changed after signing", true, TAnswer::BadSignature,
         u"Attention : la liste «\u00a0SHA256SUMS\u00a0» a été modifiée après avoir été signée. Ne vous fiez pas à ses "
         u"empreintes : téléchargez-la à nouveau depuis le site de l'auteur.\nLes 2 fichiers que nomme "
         u"«\u00a0SHA256SUMS\u00a0» et qui sont ici lui sont conformes.",
         u"liste «\u00a0SHA256SUMS\u00a0» modifiée après sa signature"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestFiles folder;
        folder.Write(u"logiciel.iso", "a");
        folder.Write(u"autre.iso", "b");
        const fs::path list = folder.Native(u"SHA256SUMS");
        Spit(list, ListText);
        Sign(list, Author, false);
        if (row.changed)
            Spit(list, ListText + "\n");
        FakeWindow window;
        window.driver.HandedOver(list.string());
        ASSERT_TRUE(window.Finish());
        ASSERT_TRUE(window.Finish());
        const auto message = window.TakeMessage();
        ASSERT_TRUE(message);
        EXPECT_EQ(message->Answer, row.answer);
        EXPECT_TRUE(message->Text.starts_with(row.text)) << ToUtf8(message->Text);
        EXPECT_EQ(window.verdict, row.summary);
    }
}

#ifndef _WIN32
// This process's gpgv children, ended or not: those not yet reaped too.
std::vector<int> GpgvChildren()
{
    std::vector<int> children;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string stat = Slurp(entry.path() / "stat");
        // "pid (comm) state ppid ...": the command may hold blanks.
        const auto close = stat.rfind(')');
        if (close == std::string::npos || stat.substr(stat.find('(') + 1, close - stat.find('(') - 1) != "gpgv")
            continue;
        std::istringstream rest(stat.substr(close + 2));
        std::string state;
        int parent = 0;
        rest >> state >> parent;
        if (parent == getpid())
            children.push_back(std::stoi(name));
    }
    return children;
}

// The download is read once: gpgv takes its bytes as the read hands them
// over. Escape while it does ends gpgv at once, and leaves none behind.
TEST_F(Signatures, EscapeEndsGpgvAtOnce)
{
    TestFiles folder;
    const fs::path download = folder.Native(u"grand.iso");
    Spit(download, "a");
    SignDetached(download, {Author}, download.string() + ".sig");
    // A gibibyte of holes: long enough to read for Escape to come during it.
    fs::resize_file(download, std::uintmax_t(1) << 30);
    FakeWindow window;
    window.Choose(FromUtf8(download.string()));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (GpgvChildren().empty() && window.Reading() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(GpgvChildren().empty()) << "gpgv runs beside the read";
    ASSERT_TRUE(window.Reading());
    window.Escape();
    EXPECT_EQ(window.result, u"Lecture arrêtée");
    const auto escaped = std::chrono::steady_clock::now();
    while (!GpgvChildren().empty() && std::chrono::steady_clock::now() - escaped < std::chrono::seconds(2))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(GpgvChildren().empty());
    EXPECT_FALSE(window.TakeMessage());
}

// A share that stops answering (stalled_share.sh mirrors a folder where
// every read of a signature or a keyring takes seconds): the verdict comes
// at the time limit, says why the signature was not checked, and the gpgv
// the kernel held in its read is gone once the share answers.
TEST_F(Signatures, AStalledShareStillGetsAVerdict)
{
    const char* share = std::getenv("ORVENNE_STALLED_SHARE");
    const char* folder = std::getenv("ORVENNE_SHARE_FOLDER");
    if (!share || !folder)
        GTEST_SKIP() << "run by stalled_share.sh";
    enum TStalls { SignatureBeside, ListSignature, Keyring };
    const struct {
        const char* name;
        TStalls stalls;
        TAnswer answer;
        std::u16string says;
    } rows[] = {
        {"the download's signature", SignatureBeside, TAnswer::UnprovenSignature,
         u"La signature «\u00a0logiciel.iso.sig\u00a0» n'a pas pu être vérifiée : elle n'a pas pu être lue, son "
         u"dossier ne répond pas."},
        {"the list's signature", ListSignature, TAnswer::Match,
         u"Vous pouvez installer le logiciel\nEmpreinte lue dans «\u00a0SHA256SUMS\u00a0».\nLa signature "
         u"«\u00a0SHA256SUMS.sign\u00a0» n'a pas pu être vérifiée : elle n'a pas pu être lue, son dossier ne répond "
         u"pas."},
        {"the person's keyring", Keyring, TAnswer::UnprovenSignature,
         u"La signature «\u00a0logiciel.iso.asc\u00a0» n'a pas pu être vérifiée : gpgv, le vérificateur de GnuPG, "
         u"n'a pas répondu à temps"},
    };
    SetSideFileLimit(std::chrono::seconds(1));
    SetGpgvLimit(std::chrono::seconds(2));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A folder of its own each: one that stalled is known to, for as
        // long as its read hangs.
        const std::string here = std::string("/") + std::to_string(int(row.stalls));
        const fs::path real = fs::path(folder) / here.substr(1);
        fs::create_directories(real);
        TestFiles made; // where gpg writes, off the share
        const fs::path download = made.Native(u"logiciel.iso");
        Spit(download, "a");
        if (row.stalls == ListSignature) {
            Spit(real / "SHA256SUMS", ListText);
            SignDetached(real / "SHA256SUMS", {Author}, made.Native(u"SHA256SUMS.sign"));
            fs::copy_file(made.Native(u"SHA256SUMS.sign"), real / "SHA256SUMS.sign");
        } else {
            // Armoured as .asc, which answers: only the keyring stalls.
            const std::u16string signature = row.stalls == Keyring ? u"logiciel.iso.asc" : u"logiciel.iso.sig";
            SignDetached(download, {Author}, made.Native(signature), row.stalls == Keyring ? "--armor" : "");
            fs::copy_file(made.Native(signature), real / made.Native(signature).filename());
        }
        fs::copy_file(download, real / "logiciel.iso");
        fs::copy_file(Trusted, real / "trusted.gpg");
        for (const fs::path& file : fs::directory_iterator(real))
            fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
        const std::string through = share + here;
        if (row.stalls == Keyring)
            SetSignatureKeys({"/usr/bin/gpgv", {through + "/trusted.gpg"}});

        FakeWindow window;
        window.Choose(FromUtf8(through + "/logiciel.iso"));
        ASSERT_TRUE(window.Finish()) << "a verdict";
        const auto message = window.TakeMessage();
        SetSignatureKeys({"/usr/bin/gpgv", {Trusted.string()}});
        ASSERT_TRUE(message);
        ExpectSaid(*message, row.answer, row.says);
        // Killed at the limit, it ends once the share answers its read:
        // the verdict did not wait for that.
        if (row.stalls == Keyring) {
            EXPECT_FALSE(GpgvChildren().empty()) << "the share has not answered gpgv yet";
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!GpgvChildren().empty() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(GpgvChildren().empty()) << "no gpgv left";
    }
    SetSideFileLimit(std::chrono::seconds(10));
    SetGpgvLimit(std::chrono::seconds(30));
}
#endif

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
        {"as signed", byAuthor, "a", TAnswer::Match, u"Vous pouvez installer le logiciel\nTexte signé par la clé "
                                                     u"de votre trousseau «\u00a0Auteur Test"},
        // A mirror's changed download, and the line changed to match it.
        {"its line changed for another file", lineChanged, "b", TAnswer::BadSignature,
         u"Attention : le texte collé a été modifié après avoir été signé."},
        {"a line slipped in before it", ToUtf8(Sha256B) + "  logiciel.iso\n" + byAuthor, "b", TAnswer::Modified,
         u"\nTexte signé par la clé de votre trousseau «\u00a0Auteur Test"},
        {"a key nobody imported", signedBy(Stranger), "a", TAnswer::Match,
         u"\nLe texte est signé par une clé qu'Orvenne ne connaît pas"},
        {"a revoked key", signedBy(Revoked), "a", TAnswer::RevokedKey, u"par une clé que son propriétaire a révoquée"},
        {"not signed", ListText, "a", TAnswer::Match,
         u"Vous pouvez installer le logiciel\nCette empreinte, copiée d'une page, prouve que le fichier est celui que "
         u"la page décrit, pas que la page vient de l'auteur : modifiée avec le fichier, elle donnerait l'empreinte du "
         u"fichier modifié. Quand l'auteur publie une liste d'empreintes signée, vérifier le fichier avec elle en dit "
         u"plus."},
    };
    // On the clipboard: when the window comes back once the file is read,
    // or copied before Orvenne started on the file.
    enum TWay { PastedFirst, PastedAfter, OnTheClipboard, OnTheClipboardAtStart };
    for (const auto& row : rows) {
        for (TWay way : {PastedFirst, PastedAfter, OnTheClipboard, OnTheClipboardAtStart}) {
            // A clear-signed text on the clipboard counts as pasted, and is
            // called the clipboard's.
            const bool clipboard = way == OnTheClipboard || way == OnTheClipboardAtStart;
            if (clipboard && row.text == ListText)
                continue;
            SCOPED_TRACE(std::string(row.name) + (way == PastedFirst      ? ", pasted first"
                                                  : way == PastedAfter    ? ", pasted after the read"
                                                  : way == OnTheClipboard ? ", on the clipboard"
                                                                          : ", on the clipboard at start"));
            std::u16string says = row.says;
            if (const auto at = says.find(u"texte collé"); clipboard && at != std::u16string::npos)
                says.replace(at, 11, u"texte du presse-papiers");
            TestFiles folder;
            const std::u16string download = folder.Write(u"logiciel.iso", row.download);
            FakeWindow window;
            if (way == PastedFirst)
                window.CtrlV(FromUtf8(row.text));
            if (way == OnTheClipboardAtStart)
                window.Activate(FromUtf8(row.text));
            window.Choose(download);
            ASSERT_TRUE(window.Finish());
            if (way == PastedAfter || way == OnTheClipboard) {
                ASSERT_FALSE(window.TakeMessage());
                if (way == PastedAfter)
                    window.CtrlV(FromUtf8(row.text));
                else
                    window.Activate(FromUtf8(row.text));
                ASSERT_TRUE(window.Finish());
            }
            const auto message = window.TakeMessage();
            ASSERT_TRUE(message);
            // A signed list from the clipboard whose line differs is still
            // the clipboard's, never « modifié », until « Verifier » makes
            // it the person's.
            const bool stale = clipboard && row.answer == TAnswer::Modified;
            if (stale)
                ExpectSaid(*message, TAnswer::StaleClipboard, u"L'empreinte du presse-papiers ne correspond pas");
            else
                ExpectSaid(*message, row.answer, says);
            if (row.text == ListText) {
                EXPECT_EQ(message->Text, row.says);
            }
            // Checked once: Verifier again asks gpgv nothing more, and says the same.
            window.Verify();
            ASSERT_TRUE(window.Finish());
            const auto again = window.TakeMessage();
            ASSERT_TRUE(again);
            if (stale)
                ExpectSaid(*again, TAnswer::Modified, row.says);
            else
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
         u"Vous pouvez installer le logiciel\nCette empreinte, copiée d'une page, prouve que le fichier est celui que la "
         u"page décrit",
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
        // Opened alone, nothing to compare: a signature Windows trusts is
        // a verdict, and so is a program changed since it was signed.
        {"alone, signed, by a publisher Windows knows", 0, u"", TAnswer::Match,
         u"Vous pouvez installer le logiciel\nProgramme signé par Éditeur Exemple.",
         u"programme signé par Éditeur Exemple"},
        {"alone, changed after signing", 0x80096010, u"", TAnswer::BadSignature,
         u"Attention : le programme «\u00a0setup.exe\u00a0» a été modifié après avoir été signé par son éditeur",
         u"programme modifié après sa signature"},
        {"alone, a revoked certificate", 0x800B010C, u"", TAnswer::RevokedKey, u"certificat révoqué",
         u"programme signé par un certificat révoqué"},
        // Nothing proven either way: the window waits for a fingerprint.
        {"alone, not signed", 0x800B0100, u"", TAnswer::NeedReference, u"", u""},
        {"alone, a certificate of nobody Windows knows", 0x800B0109, u"", TAnswer::NeedReference, u"", u""},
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
        if (row.answer == TAnswer::NeedReference) {
            EXPECT_FALSE(actions.Message);
            continue;
        }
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
} // namespace
