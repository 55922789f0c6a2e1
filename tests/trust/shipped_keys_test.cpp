// The keyring Orvenne ships, as built from the reviewed table of
// publishers: every key listed and no other, each named after its
// publisher, made by make_keyring.sh from the files the table names.
#include "signature.h"
#include "test_files.h"
#include "text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The publishers' table, as reviewed: fingerprint and publisher from each
// line that is no comment.
std::vector<std::pair<std::string, std::u16string>> ListedPublishers()
{
    std::vector<std::pair<std::string, std::u16string>> listed;
    std::istringstream lines(Slurp(ORVENNE_PUBLISHERS));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const auto bar = line.find(" | ", 41);
        listed.emplace_back(line.substr(0, 40), FromUtf8(line.substr(43, bar - 43)));
    }
    return listed;
}

// The primary keys a keyring holds: fingerprint and expiry (0: none).
std::vector<std::pair<std::string, std::int64_t>> PrimaryKeys(const fs::path& keyring)
{
    TestFiles scratch;
    const fs::path listing = scratch.Native(u"listing");
    const fs::path home = scratch.Native(u"home");
    fs::create_directories(home);
    fs::permissions(home, fs::perms::owner_all, fs::perm_options::replace);
    std::system(("gpg --batch --homedir '" + home.string() + "' --with-colons --show-keys '" + keyring.string() +
                 "' > '" + listing.string() + "' 2>/dev/null")
                    .c_str());
    std::vector<std::pair<std::string, std::int64_t>> primaries;
    std::istringstream lines(Slurp(listing));
    std::int64_t expires = -1;
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, ':');)
            fields.push_back(field);
        if (fields.size() > 6 && fields[0] == "pub")
            expires = fields[6].empty() ? 0 : std::stoll(fields[6]);
        else if (fields.size() > 9 && fields[0] == "fpr" && expires >= 0) {
            primaries.emplace_back(fields[9], expires);
            expires = -1;
        }
    }
    std::system(("gpgconf --homedir '" + home.string() + "' --kill all >/dev/null 2>&1").c_str());
    std::sort(primaries.begin(), primaries.end());
    return primaries;
}

// The keyring built holds every key the table lists, and no other; the
// program names each after the publisher the table gives; the downloads
// people check most have their publisher's key. A key expired or expiring
// within six months is reported: kept for the releases it signed.
TEST(ShippedKeys, TheKeyringHoldsTheListedKeysAndNoOther)
{
    const auto listed = ListedPublishers();
    std::vector<std::pair<std::string, std::u16string>> named;
    for (const TPublisherKey& key : PublisherKeys())
        named.emplace_back(std::string(key.Fingerprint), std::u16string(key.Publisher));
    EXPECT_EQ(named, listed);

    std::vector<std::string> fingerprints;
    for (const auto& [fingerprint, publisher] : listed)
        fingerprints.push_back(fingerprint);
    std::sort(fingerprints.begin(), fingerprints.end());
    const auto keys = PrimaryKeys(ORVENNE_KEYRING);
    std::vector<std::string> held;
    for (const auto& [fingerprint, expires] : keys)
        held.push_back(fingerprint);
    EXPECT_EQ(held, fingerprints);

    const struct {
        std::u16string publisher;
        std::string fingerprint; // one of its keys, as its page gives it; empty: any
    } wanted[] = {
        {u"Debian", "DF9B9C49EAA9298432589D76DA87E80D6294BE9B"},
        {u"Arch Linux", ""},
        {u"Ubuntu", "843938DF228D22F7B3742BC0D94AA3F0EFE21092"}, // CD images
        {u"Ubuntu", "D2EB44626FDDC30B513D5BB71A5D6C4C7DB87C81"}, // cloud images
        {u"Fedora", ""},
        {u"Qubes OS", "427F11FD0FAA4B080123F01CDDFA1A3E36879494"}, // the master key
        {u"VeraCrypt", ""},
        {u"VideoLAN", ""},
        {u"OpenWrt", ""},
        {u"Tor Browser", "EF6E286DDA85EA2A4BA7DE684E2C6E8793298290"},
        {u"KeePassXC", ""},
        {u"Electrum", ""},
        {u"LibreOffice", ""},
    };
    for (const auto& [publisher, fingerprint] : wanted)
        EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [&](const auto& key) {
            return key.second == publisher && (fingerprint.empty() || key.first == fingerprint);
        })) << ToUtf8(publisher) << " " << fingerprint;

    const std::int64_t soon = std::int64_t(std::time(nullptr)) + 183 * 24 * 60 * 60;
    for (const auto& [fingerprint, expires] : keys)
        if (expires != 0 && expires < soon) {
            std::printf("shipped key %s expires or expired %s: kept for the releases it signed\n",
                        fingerprint.c_str(), ToUtf8(FrenchDate(expires)).c_str());
            RecordProperty("expiring " + fingerprint, ToUtf8(FrenchDate(expires)));
        }
}

// The keyring is built from the files the table names, minimal: a key the
// file holds that the table does not list stays out, and a file missing
// fails the build rather than shipping it short.
TEST(ShippedKeys, MadeFromTheListedKeysOnly)
{
    TestFiles folder;
    const fs::path home = folder.Native(u"gnupg");
    fs::create_directories(home);
    fs::permissions(home, fs::perms::owner_all, fs::perm_options::replace);
    const std::string gpg = "gpg --batch --quiet --yes --pinentry-mode loopback --passphrase '' --homedir '" +
                            home.string() + "' ";
    std::system((gpg + "--quick-gen-key 'Éditeur <editeur@example.org>' ed25519 sign 0 >/dev/null 2>&1").c_str());
    std::system((gpg + "--quick-gen-key 'Autre <autre@example.org>' ed25519 sign 0 >/dev/null 2>&1").c_str());
    const fs::path both = folder.Native(u"paquet/usr/share/keyrings/deux.gpg");
    fs::create_directories(both.parent_path());
    std::system((gpg + "--export --output '" + both.string() + "'").c_str());
    const auto keys = PrimaryKeys(both);
    ASSERT_EQ(keys.size(), 2u);
    const std::string listedKey = keys[0].first, other = keys[1].first;
    const fs::path table = folder.Native(u"publishers.txt");
    const fs::path keyring = folder.Native(u"keys.gpg");
    const auto make = [&](const std::string& file) {
        std::string text = "# fingerprint | publisher | package | file | page\n";
        text += listedKey;
        text += " | Éditeur | paquet 1.0 | ";
        text += file;
        text += " | https://example.org/\n";
        Spit(table, text);
        std::string command = "'";
        for (const std::string& word : {std::string(ORVENNE_MAKE_KEYRING), table.string(), folder.Folder.string()})
            command += word + "' '";
        command += keyring.string() + "' 2>/dev/null";
        return std::system(command.c_str());
    };
    ASSERT_EQ(make("/usr/share/keyrings/deux.gpg"), 0);
    const auto built = PrimaryKeys(keyring);
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0].first, listedKey);
    EXPECT_NE(built[0].first, other);
    fs::remove(keyring);
    EXPECT_NE(make("/usr/share/keyrings/absent.gpg"), 0);
    EXPECT_FALSE(fs::exists(keyring));
    std::system(("gpgconf --homedir '" + home.string() + "' --kill all >/dev/null 2>&1").c_str());
}

} // namespace
