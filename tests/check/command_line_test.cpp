// orvenne [FILE], --help, --version, and what is refused.
#include "command_line.h"
#include "given_path.h"
#include "text.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, Cases)
{
    using W = TCommandLine;
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        TCommandLine::TWhat what;
        std::optional<std::string> file;
        int status;
        const char* says;
    } rows[] = {
        {"none", {}, W::Run, std::nullopt, 0, ""},
        {"a file", {"/tmp/a.iso"}, W::Run, "/tmp/a.iso", 0, ""},
        {"a name that is not UTF-8", {"/tmp/\xff\xfe.bin"}, W::Run, "/tmp/\xff\xfe.bin", 0, ""},
        {"two files: one at a time", {"a.iso", "b.iso"}, W::Misuse, std::nullopt, 2, "un seul fichier à la fois"},
        {"a dash is a name", {"-"}, W::Run, "-", 0, ""},
        {"after --", {"--", "--help"}, W::Run, "--help", 0, ""},
        {"help", {"a.iso", "--help"}, W::Help, std::nullopt, 0, "Usage : orvenne [FICHIER]"},
        {"short help", {"-h"}, W::Help, std::nullopt, 0, "--version"},
        {"Windows' help", {"/?"}, W::Help, std::nullopt, 0, "--version"},
        {"an address", {"file:///tmp/mon%20logiciel.iso"}, W::Run, "/tmp/mon logiciel.iso", 0, ""},
        {"quoted, as Explorer copies a path", {"\"/tmp/a b.iso\""}, W::Run, "/tmp/a b.iso", 0, ""},
        {"after --, an option's name is a file's", {"--", "-reverse"}, W::Run, "-reverse", 0, ""},
        {"version", {"--version"}, W::Version, std::nullopt, 0, "orvenne 1.0.0\nMD5 : "},
        {"unknown option", {"--verbose", "a.iso"}, W::Misuse, std::nullopt, 2, "option inconnue « --verbose »"},
    };
    for (const auto& row : rows) {
        const TCommandLine line = ReadCommandLine(row.arguments, "orvenne", "1.0.0");
        EXPECT_EQ(line.What, row.what) << row.name;
        EXPECT_EQ(line.File, row.file) << row.name;
        EXPECT_EQ(line.ExitStatus, row.status) << row.name;
        EXPECT_NE(line.Text.find(row.says), std::string::npos) << row.name << ": " << line.Text;
    }
}

// A path as people give it in the file field: pasted with a line break,
// quoted, as an address, from the home folder.
TEST(PathAsGiven, NamesTheFile)
{
    const char* home = std::getenv(
#ifdef _WIN32
        "USERPROFILE"
#else
        "HOME"
#endif
    );
    ASSERT_TRUE(home);
    const struct {
        const char* name;
        std::u16string given;
        std::u16string path;
    } rows[] = {
        {"as it is", u"/tmp/a.iso", u"/tmp/a.iso"},
        {"blanks and a line break", u"  /tmp/a.iso\r\n", u"/tmp/a.iso"},
        {"double quotes", u"\"C:\\Users\\léa\\x.iso\"", u"C:\\Users\\léa\\x.iso"},
        {"single quotes", u" '/tmp/mon logiciel.iso' ", u"/tmp/mon logiciel.iso"},
        {"a lone quote stays", u"\"/tmp/a.iso", u"\"/tmp/a.iso"},
        {"an address", u"file:///tmp/l%C3%A9a/a%20b.iso\n", u"/tmp/léa/a b.iso"},
        {"localhost", u"file://localhost/tmp/a.iso", u"/tmp/a.iso"},
        {"another host stays", u"file://serveur/a.iso", u"file://serveur/a.iso"},
        {"the home folder", u"~/Téléchargements/a.iso", FromUtf8(home) + u"/Téléchargements/a.iso"},
        {"a tilde inside stays", u"/tmp/~/a.iso", u"/tmp/~/a.iso"},
        {"blanks only", u" \n", u""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ToUtf8(PathAsGiven(row.given)), ToUtf8(row.path)) << row.name;
}

// Taking blanks out while typing keeps the caret by what it followed.
TEST(CaretAfter, StaysByTheText)
{
    const struct {
        const char* name;
        std::u16string before, after;
        std::size_t caret, expected;
    } rows[] = {
        {"a space typed in the middle", u"ab c", u"abc", 3, 2},
        {"a space typed at the end", u"abc ", u"abc", 4, 3},
        {"before the change", u"ab cd", u"abcd", 1, 1},
        {"spaces pasted", u"a  b  c", u"abc", 7, 3},
        {"a new text, shorter", u"abcdef", u"xy", 6, 2},
        {"at the start", u" abc", u"abc", 0, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CaretAfter(row.before, row.after, row.caret), row.expected) << row.name;
}

} // namespace
