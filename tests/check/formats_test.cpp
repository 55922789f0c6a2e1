// The lists and blocks that people really have, written from their
// formats: each pasted and each dropped as the file it comes in, for the
// file it names, whole (a match) and with other bytes (modified).
#include "fake_window.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Only a to z move, by plain arithmetic on the code unit, so digits and accented letters come back
// as they were: "ca97" becomes "CA97". The rows for gpg's groups and PowerShell use it, since both
// write their digits in capitals.
std::u16string Upper(std::u16string text)
{
    for (char16_t& c : text)
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
    return text;
}

// Groups of `size` digits, `perLine` groups a line, lines after the first
// indented by `indent`.
std::u16string Groups(const std::u16string& hex, std::size_t size, std::size_t perLine, std::size_t indent)
{
    // With 128 digits, groups of 8 and 6 groups a line, this gives lines of 6, 6 and 4 groups. No
    // separator follows the last group, so the caller adds the line break it wants, or leaves it
    // out as one certutil row does on purpose.
    std::u16string out;
    for (std::size_t i = 0; i < hex.size(); i += size) {
        // i / size is the index of the group about to be written, so the break falls before groups
        // 6, 12 and so on when perLine is 6. Group 0 is kept out by i > 0; its remainder is also 0
        // and would otherwise open the text with a line break.
        if (i > 0)
            out += (i / size) % perLine == 0 ? u"\n" + std::u16string(indent, u' ') : u" ";
        // substr stops at the end of the text, so a length that is no multiple of size gives a
        // shorter last group instead of an error.
        out += hex.substr(i, size);
    }
    return out;
}

// Closes the clear-signed rows. One of its lines holds a long run of hex digits, so those rows
// also check that nothing in the signature is taken for the digest of the download.
const std::u16string Signature = u"-----BEGIN PGP SIGNATURE-----\n\n"
                                 u"iQIzBAEBCAAdFiEEQUAmNpeFZ7rbGCPnrd5Fr8lUTjkFAmVlG2MACgkQrd5Fr8lU\n"
                                 u"Tjn0ZRAAoVfI4dbA7c0ffee5ad1e3c4b9a8d7e6f5a4b3c2d1e0f9a8b7c6d5e4f\n"
                                 u"=Qx1Y\n-----END PGP SIGNATURE-----\n";

// One row of the table, with all its text in UTF-16 as the window gets it by paste. The tests turn
// text into UTF-8 when they write it out as a file.
struct Format {
    // More than a label for failures: AListThatNamesItselfChecksItsDownload picks its rows by
    // finding "names itself" in it, so rewording such a name takes the row out of that test.
    const char* name;
    std::u16string file;     // the file it comes in
    std::u16string download; // the file it is checked for
    // Has to carry the digest of a file holding the single byte "a" for the download, because the
    // tests expect a match for "a" and a modified file for "b".
    std::u16string text;
};

// Builds the table anew at each call and returns it by value; the range-for loops keep that
// temporary alive until they end.
std::vector<Format> AllFormats()
{
    // In lists of several files, the A digest stands on the line of the download and the other
    // lines carry a different one, so choosing the wrong line loses the match. The Arch row makes
    // its other digest by dropping the first digit of Blake2bA and adding a 0, which keeps the
    // length at 128. In gpg's row the indent of 30 is the length of "apache-tomcat-10.1.17.tar.gz:
    // ", so the later lines stand under the first group.
    return {
        {"Debian SHA256SUMS", u"SHA256SUMS", u"debian-12.2.0-amd64-netinst.iso",
         Sha256B + u"  debian-12.2.0-amd64-DVD-1.iso\n" + Sha256A + u"  debian-12.2.0-amd64-netinst.iso\n"},
        {"Debian SHA512SUMS", u"SHA512SUMS", u"debian-12.2.0-amd64-netinst.iso",
         Sha512B + u"  debian-12.2.0-amd64-DVD-1.iso\n" + Sha512A + u"  debian-12.2.0-amd64-netinst.iso\n"},
        {"Ubuntu SHA256SUMS", u"SHA256SUMS", u"ubuntu-22.04.3-desktop-amd64.iso",
         Sha256A + u" *ubuntu-22.04.3-desktop-amd64.iso\n" + Sha256B + u" *ubuntu-22.04.3-live-server-amd64.iso\n"},
        {"Fedora CHECKSUM, clear-signed", u"Fedora-Workstation-39-1.5-x86_64-CHECKSUM",
         u"Fedora-Workstation-Live-x86_64-39-1.5.iso",
         u"-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n"
         u"# Fedora-Workstation-Live-x86_64-39-1.5.iso: 2296381440 bytes\n"
         u"SHA256 (Fedora-Workstation-Live-x86_64-39-1.5.iso) = " + Sha256A + u"\n"
         u"# Fedora-Workstation-Live-osb-x86_64-39-1.5.iso: 2296381440 bytes\n"
         u"SHA256 (Fedora-Workstation-Live-osb-x86_64-39-1.5.iso) = " + Sha256B + u"\n" + Signature},
        {"Linux Mint sha256sum.txt", u"sha256sum.txt", u"linuxmint-21.2-cinnamon-64bit.iso",
         Sha256A + u" *linuxmint-21.2-cinnamon-64bit.iso\n" + Sha256B + u" *linuxmint-21.2-mate-64bit.iso\n"},
        {"Node.js SHASUMS256.txt", u"SHASUMS256.txt", u"node-v20.10.0-x64.msi",
         Sha256B + u"  node-v20.10.0-darwin-arm64.tar.gz\n" + Sha256A + u"  node-v20.10.0-x64.msi\n"},
        {"Node.js SHASUMS256.txt.asc", u"SHASUMS256.txt.asc", u"node-v20.10.0-x64.msi",
         u"-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n" + Sha256B + u"  node-v20.10.0-darwin-arm64.tar.gz\n" +
             Sha256A + u"  node-v20.10.0-x64.msi\n" + Signature},
        {"Blender .sha256, absolute paths", u"blender-4.0.2.sha256", u"blender-4.0.2-linux-x64.tar.xz",
         Sha256B + u"  blender-4.0.2-windows-x64.msi\n" + Sha256A +
             u"  /home/builder/release/blender-4.0.2-linux-x64.tar.xz\n" + Sha256B + u"  blender-4.0.2-macos-arm64.dmg\n"},
        {"KeePassXC .DIGEST", u"KeePassXC-2.7.6-Win64.msi.DIGEST", u"KeePassXC-2.7.6-Win64.msi",
         Sha256A + u"  KeePassXC-2.7.6-Win64.msi\n"},
        {"VeraCrypt -sha256sum.txt", u"veracrypt-1.26.7-sha256sum.txt", u"VeraCrypt Setup 1.26.7.exe",
         Sha256B + u" *VeraCrypt Portable 1.26.7.exe\n" + Sha256A + u" *VeraCrypt Setup 1.26.7.exe\n"},
        {"Apache .sha512, bare", u"apache-tomcat-10.1.17.tar.gz.sha512", u"apache-tomcat-10.1.17.tar.gz",
         Sha512A + u"\n"},
        {"Apache .sha512, gpg's groups", u"apache-tomcat-10.1.17.tar.gz.sha512", u"apache-tomcat-10.1.17.tar.gz",
         u"apache-tomcat-10.1.17.tar.gz: " + Groups(Upper(Sha512A), 8, 6, 30) + u"\n"},
        {"GitHub's sha256:", u"checksum.txt", u"tool-linux-amd64.tar.gz", u"sha256:" + Sha256A},
        {"PowerShell Get-FileHash", u"setup.exe.sha256", u"setup.exe",
         u"\nAlgorithm       Hash                                                                   Path\n"
         u"---------       ----                                                                   ----\n"
         u"SHA256          " + Upper(Sha256A) + u"       C:\\Users\\léa\\Downloads\\setup.exe\n\n"},
        {"certutil, bytes apart", u"setup.exe.sha256", u"setup.exe",
         u"SHA256 hash of C:\\Users\\léa\\Downloads\\setup.exe:\n" + Groups(Sha256A, 2, 32, 0) +
             u"\nCertUtil: -hashfile command completed successfully.\n"},
        {"certutil, whole", u"setup.exe.sha512", u"setup.exe",
         u"SHA512 hash of setup.exe:\n" + Sha512A + u"\nCertUtil: -hashfile command completed successfully.\n"},
        {"download page, three kinds", u"CHECKSUMS.txt", u"logiciel.iso",
         u"MD5: " + Md5A + u"\nSHA-1: " + Sha1A + u"\nSHA-256: " + Sha256A + u"\n"},
        {"Arch b2sums.txt", u"b2sums.txt", u"archlinux-2023.12.01-x86_64.iso",
         Blake2bA + u"  archlinux-2023.12.01-x86_64.iso\n" + Blake2bA.substr(1) + u"0  archlinux-bootstrap.tar.gz\n"},
        {"a size column", u"SHA256SUMS", u"ChangeLog",
         Sha256B + u"  10128  po/ChangeLog\n" + Sha256A + u"  4521  ChangeLog\n" + Sha256B + u"  88  README\n"},
        {"a size column right-aligned, one blank before the names", u"SHA256SUMS", u"ChangeLog",
         Sha256B + u"      10128 po/ChangeLog\n" + Sha256A + u"       4521 ChangeLog\n" + Sha256B + u"  123456789 README\n"},
        {"the same name in a sub-folder", u"SHA256SUMS", u"ChangeLog",
         Sha256B + u"  po/ChangeLog\n" + Sha256A + u"  ChangeLog\n" + Sha256B + u"  src/build.sh\n"},
        {"./ before the name, the same name in a sub-folder", u"MD5SUMS", u"build.sh",
         Md5B + u"  ./tools/build.sh\n" + Md5A + u"  ./build.sh\n"},
        {"a list that names itself", u"MD5SUMS", u"logiciel-2.0.iso",
         Md5B + u"  MD5SUMS\n" + Md5A + u"  logiciel-2.0.iso\n"},
        {"a signed list that names itself and its signature", u"SHASUMS256.txt.asc", u"node-v20.10.0-x64.msi",
         u"-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n" + Sha256B + u"  SHASUMS256.txt\n" + Sha256B +
             u"  SHASUMS256.txt.asc\n" + Sha256B + u"  SHASUMS256.txt.sig\n" + Sha256A + u"  node-v20.10.0-x64.msi\n" +
             Signature},
        {"certutil on Windows 7 and 8", u"setup.exe.md5", u"setup.exe",
         u"MD5 hash of file setup.exe:\n" + Groups(Md5A, 2, 16, 0) +
             u"\nCertUtil: -hashfile command completed successfully.\n"},
        {"certutil copied from a page, its closing sentence on the last digits' line", u"setup.exe.sha256",
         u"setup.exe",
         u"SHA256 hash of setup.exe:\n" + Groups(Sha256A, 2, 32, 0) +
             u"CertUtil: -hashfile command completed successfully.\n"},
        {"certutil wrapped by a page, from the heading on", u"setup.exe.sha256", u"setup.exe",
         u"SHA256 hash of file setup.exe: " + Groups(Sha256A, 2, 16, 0) +
             u"\nCertUtil: -hashfile command completed successfully.\n"},
        {"certutil copied from a page with its line breaks", u"bfsvc.exe.sha256", u"bfsvc.exe",
         u"SHA256 hash of C:\\Windows\\System32\\bfsvc.exe:<br />\n" + Sha256A +
             u"<br />\nCertUtil: -hashfile command completed successfully.<br />\n"},
        {"Markdown emphasis and code", u"CHECKSUMS.txt", u"logiciel.iso",
         u"## Empreintes\n\n- **MD5:** `" + Md5A + u"`\n- **SHA256:** `" + Sha256A + u"`\n"},
        {"HTML tags around the digits", u"CHECKSUMS.txt", u"logiciel.iso",
         u"<p>SHA-256 : <code>" + Sha256A + u"</code></p>\n"},
        {"a browser's copy of a name with two dots", u"SHA256SUMS", u"logiciel-2.0 (1).tar.gz",
         Sha256B + u"  logiciel-2.0.zip\n" + Sha256A + u"  logiciel-2.0.tar.gz\n"},
        {"a browser's copy, no space", u"SHA256SUMS", u"logiciel-2.0(2).tar.gz",
         Sha256B + u"  logiciel-2.0.zip\n" + Sha256A + u"  logiciel-2.0.tar.gz\n"},
    };
}

// Runs each row with both contents and in three ways. The ways differ only in how the list and the
// download reach the window; the last two checks are common to them all.
TEST(Formats, PastedOrDroppedEachNamesItsFile)
{
    for (const Format& format : AllFormats()) {
        SCOPED_TRACE(format.name);
        for (const char* bytes : {"a", "b"}) {
            // way is a std::string, so == below compares the words themselves, and + can build the
            // trace message.
            for (const std::string way : {"pasted", "dropped", "found beside"}) {
                SCOPED_TRACE(way + ", the file holding " + bytes);
                // New files and a new window for each pass, so that no list, choice or answer of
                // one pass is there for the next.
                TestFiles files;
                // The list is written in every way, pasted included, and before the window gets
                // anything, so it is already on disk when the download is chosen.
                files.Write(format.file, ToUtf8(format.text));
                FakeWindow window;
                const std::u16string download = files.Write(format.download, bytes);
                // The row is skipped if the file's name is not that of a list, or if the text
                // lacks the download's exact name. The bare Apache digest fails the second test,
                // and so does "logiciel-2.0 (1).tar.gz", whose list says "logiciel-2.0.tar.gz". A
                // list of kind Untold still counts as a list, since the optional holds a value.
                if (way == "found beside") {
                    // A list names the file it is for; a page's block does not.
                    if (!ListKindOfName(ToUtf8(format.file)) || format.text.find(format.download) == std::u16string::npos)
                        continue;
                    window.Choose(download);
                } else if (way == "dropped") {
                    // Only the list is dropped, never the download: the window has to find that
                    // one through the name in the list.
                    const TDrop drop = ReadDroppedPaths({ToUtf8(files.Path(format.file))});
                    ASSERT_TRUE(drop.ChecksumFile) << "a list by its name";
                    // A list that names the one file beside it checks it.
                    window.driver.Dropped(drop);
                    // What the drop started must end before window.file is looked at, as the next
                    // lines depend on whether the list has chosen a file.
                    ASSERT_TRUE(window.Finish());
                    // A bare digest names no file, so the download is then chosen by hand. The
                    // check after it holds for both routes: a list that chose some other file
                    // fails there.
                    if (window.file.empty())
                        window.Choose(download);
                    EXPECT_TRUE(SamePath(window.file, download));
                } else {
                    // The paste comes first, so the reference is known by the time the file is
                    // chosen.
                    window.Paste(format.text);
                    window.Choose(download);
                }
                // For a dropped list this is the second Finish, needed for rows where the download
                // was chosen by hand after the first.
                ASSERT_TRUE(window.Finish());
                // bytes is a plain pointer, so its first character is compared, not the pointer.
                EXPECT_EQ(window.TakeAnswer(), *bytes == 'a' ? TAnswer::Match : TAnswer::Modified);
            }
        }
    }
}

// Some lists name themselves, or their signature: handed over, they still
// check the one download they name beside them, with no dialog.
TEST(Formats, AListThatNamesItselfChecksItsDownload)
{
    // Unlike the test above, this one never calls Choose, so the list alone must lead to the
    // download.
    for (const Format& format : AllFormats()) {
        if (std::string_view(format.name).find("names itself") == std::string_view::npos)
            continue;
        SCOPED_TRACE(format.name);
        TestFiles files;
        // The list lies on disk under a name that its own lines give, so two of the files it names
        // exist: itself and the download. The list must be left out for a single candidate to
        // remain.
        files.Write(format.file, ToUtf8(format.text));
        const std::u16string download = files.Write(format.download, "a");
        FakeWindow window;
        window.driver.Dropped(ReadDroppedPaths({ToUtf8(files.Path(format.file))}));
        ASSERT_TRUE(window.Finish());
        // dialogFolder stays empty as long as no dialog was asked for; a window that could not
        // settle on one file would have to ask.
        EXPECT_FALSE(window.dialogFolder) << "the dialog opened";
        EXPECT_TRUE(SamePath(window.file, download));
        EXPECT_EQ(window.TakeAnswer(), TAnswer::Match);
    }
}

// A list's name decides the kind where its lines say none: 128 digits in
// SHA512SUMS are SHA-512, never BLAKE2b.
TEST(Formats, TheListsNameTellsTheKind)
{
    TestFiles files;
    // BLAKE2b and SHA-512 digests both have 128 hex digits, so the line itself cannot tell them
    // apart. The digits are the right BLAKE2b ones for "a", which makes the answer depend on the
    // kind alone.
    files.Write(u"SHA512SUMS", ToUtf8(Blake2bA + u"  a.iso\n"));
    const std::u16string a = files.Write(u"a.iso", "a");
    FakeWindow window;
    window.driver.Dropped(ReadDroppedPaths({ToUtf8(files.Path(u"SHA512SUMS"))}));
    ASSERT_TRUE(window.Finish());
    EXPECT_TRUE(SamePath(window.file, a)) << "the one file it names, chosen";
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Modified) << "BLAKE2b's digits under SHA-512's name";
    // Pasted, the same line may be either.
    FakeWindow pasted;
    // A new window with the text alone, so no list name narrows the kind: the digits are tried as
    // BLAKE2b too, and the same file now matches.
    pasted.Paste(Blake2bA + u"  a.iso\n");
    pasted.Choose(a);
    ASSERT_TRUE(pasted.Finish());
    EXPECT_EQ(pasted.TakeAnswer(), TAnswer::Match);
}

// Works on names alone: none of these paths is created. Both slash and backslash paths are
// covered, and a signature ending counts only after a list's name: SHASUMS256.txt.asc is a list,
// x.iso.sig is not.
TEST(ListNames, WhatIsAListAndOfWhichKind)
{
    const struct {
        const char* name;
        // nullopt means the name is not a list's; Untold means it is one but does not say which
        // digest. The two never compare equal, so the rows keep them apart.
        std::optional<TDigestKind> kind;
    } rows[] = {
        {"/dl/MD5SUMS", TDigestKind::Md5},
        {"/dl/SHA256SUMS", TDigestKind::Sha256},
        {"/dl/SHA512SUMS", TDigestKind::Sha512},
        {"C:\\dl\\b2sums.txt", TDigestKind::Blake2b},
        {"/dl/x.iso.sha256", TDigestKind::Sha256},
        {"/dl/x.iso.md5", TDigestKind::Md5},
        {"/dl/Fedora-39-x86_64-CHECKSUM", TDigestKind::Untold},
        {"/dl/SHASUMS256.txt.asc", TDigestKind::Sha256},
        {"/dl/x.msi.DIGEST", TDigestKind::Untold},
        {"/dl/veracrypt-1.26.7-sha256sum.txt", TDigestKind::Sha256},
        {"/dl/x.iso", std::nullopt},
        {"/dl/notes.txt", std::nullopt},
        {"/dl/x.iso.sig", std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ListKindOfName(row.name), row.kind) << row.name;
}

} // namespace
