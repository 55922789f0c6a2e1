// What a drop hands over: one local file, byte for byte, or a reason.
#include "drop.h"

#include <gtest/gtest.h>

namespace {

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

} // namespace
