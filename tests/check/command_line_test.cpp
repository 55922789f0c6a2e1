// orvenne [FILE], --help, --version, and what is refused.
#include "command_line.h"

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
        {"version", {"--version"}, W::Version, std::nullopt, 0, "orvenne 1.0.0\n"},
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

} // namespace
