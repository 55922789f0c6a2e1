// What a drop hands over: one local file, byte for byte, or a reason.
#include "beside.h"
#include "drop.h"
#include "fake_window.h"
#include "digest.h"

#include <gtest/gtest.h>

namespace {

std::string Md5Hex(const std::string& bytes)
{
    const TFingerprint fingerprint = Md5Sum(bytes.data(), bytes.size());
    return HexText(fingerprint.data(), fingerprint.size());
}

TEST(Drop, ReadsOneLocalFile)
{
    const struct {
        const char* name;
        std::string uriList;
        std::string path; // empty: refused
        bool checksumFile;
    } rows[] = {
        {"plain", "file:///home/l%C3%A9a/logiciel.iso\r\n", "/home/léa/logiciel.iso", false},
        {"spaces and percent", "file:///tmp/mon%20logiciel%2525.iso", "/tmp/mon logiciel%25.iso", false},
        {"not UTF-8", "file:///tmp/%FF%FE.bin\n", "/tmp/\xff\xfe.bin", false},
        {"localhost", "file://localhost/tmp/a.iso\n", "/tmp/a.iso", false},
        {"comment line", "# from a file manager\r\nfile:///tmp/a.iso\r\n", "/tmp/a.iso", false},
        {"checksum file", "file:///tmp/SHA/logiciel.iso.MD5\n", "/tmp/SHA/logiciel.iso.MD5", true},
        {"Debian's list", "file:///tmp/MD5SUMS\n", "/tmp/MD5SUMS", true},
        {"two files", "file:///tmp/a.iso\r\nfile:///tmp/b.iso\r\n", "", false},
        {"remote", "https://example.org/a.iso\r\n", "", false},
        {"another host", "file://serveur/partage/a.iso\n", "", false},
        {"nothing", "\r\n", "", false},
    };
    for (const auto& row : rows) {
        const TDrop drop = ReadDrop(row.uriList);
        if (row.path.empty()) {
            ASSERT_TRUE(drop.Refusal) << row.name;
            EXPECT_EQ(drop.Refusal->Answer, TAnswer::Refused) << row.name;
            EXPECT_TRUE(drop.Refusal->Warning) << row.name;
        } else {
            EXPECT_FALSE(drop.Refusal) << row.name;
            EXPECT_EQ(drop.Path, row.path) << row.name;
            EXPECT_EQ(drop.ChecksumFile, row.checksumFile) << row.name;
        }
    }
    const TDrop two = ReadDrop("file:///a\nfile:///b\n");
    ASSERT_TRUE(two.Refusal);
    EXPECT_NE(two.Refusal->Text.find(u"un seul fichier"), std::u16string::npos);
}

TEST(Drop, PathsFromExplorer)
{
    EXPECT_EQ(ReadDroppedPaths({"C:\\dl\\a.iso"}).Path, "C:\\dl\\a.iso");
    EXPECT_TRUE(ReadDroppedPaths({"C:\\dl\\a.iso.md5"}).ChecksumFile);
    const TDrop two = ReadDroppedPaths({"a", "b"});
    ASSERT_TRUE(two.Refusal);
    EXPECT_EQ(two.Refusal->Answer, TAnswer::Refused);
    EXPECT_TRUE(ReadDroppedPaths({}).Refusal);
}

// A list dropped is the reference, whole; a file named like a list that is
// too large or not text is a download, and checked as one.
TEST(Drop, ChecksumListsAreReadOrChecked)
{
    TestFiles files;
    const std::u16string download = files.Write(u"logiciel.iso", "a");
    std::string list = "\xef\xbb\xbf"; // a BOM, as Windows' editors write
    for (int i = 0; list.size() < 45000; ++i)
        list += B + "  fichier-" + std::to_string(i) + ".iso\r\n";
    list += A + "  logiciel.iso\r\n";
    files.Write(u"MD5SUMS", list);
    const std::string large(LargestChecksumFile + 1, 'a');
    files.Write(u"gros.md5", large);
    const std::string binary = std::string("\x7f" "ELF\0\0", 6) + A;
    files.Write(u"binaire.md5", binary);

    const THandedList read = ReadHandedList(ToUtf8(files.Path(u"MD5SUMS")));
    ASSERT_TRUE(read.List);
    EXPECT_FALSE(read.Refusal);
    EXPECT_EQ(read.Text, FromUtf8(list.substr(3))) << "whole, without its BOM";
    EXPECT_EQ(read.Kind, TDigestKind::Md5);
    ASSERT_EQ(read.Present.size(), 1u) << "the only one of its files here";
    EXPECT_TRUE(SamePath(FromUtf8(read.Present[0]), download));

    const struct {
        const char16_t* name;
        std::string bytes; // as checked; empty: it is read as none
    } downloads[] = {
        {u"gros.md5", large},
        {u"binaire.md5", binary},
        {u"absent.md5", {}},
    };
    for (const auto& row : downloads) {
        SCOPED_TRACE(ToUtf8(row.name));
        const THandedList file = ReadHandedList(ToUtf8(files.Path(row.name)));
        EXPECT_FALSE(file.List);
        EXPECT_FALSE(file.Refusal);

        // Through the driver, as a window hands a drop over: checked as
        // the download it is.
        FakeWindow window;
        window.driver.Dropped(ReadDroppedPaths({ToUtf8(files.Path(row.name))}));
        ASSERT_TRUE(window.Finish());
        EXPECT_TRUE(SamePath(window.file, files.Path(row.name)));
        EXPECT_EQ(window.reference, u"");
        if (row.bytes.empty()) {
            EXPECT_EQ(window.TakeAnswer(), TAnswer::Unreadable);
        } else {
            EXPECT_EQ(window.result, FromUtf8(Md5Hex(row.bytes)));
            EXPECT_EQ(window.TakeAnswer(), std::nullopt);
        }
    }
}

// Text, UTF-8 or not, comes through: what is not UTF-8 shows as U+FFFD and
// costs nothing around it.
TEST(Text, Utf8BothWays)
{
    const std::u16string text = u"é€𝄞 zéro";
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
    EXPECT_EQ(FromUtf8("a\xff" "b\xc3"), u"a\ufffd" u"b\ufffd");
    EXPECT_EQ(FromUtf8("\xc0\xaf"), u"\ufffd\ufffd") << "overlong";
    EXPECT_EQ(FromUtf8("\xed\xa0\x80"), u"\ufffd\ufffd\ufffd") << "a surrogate";
}

} // namespace
