// orvenne [FILE]: what the command line asks for.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct TCommandLine {
    enum TWhat { Run, Help, Version, Misuse } What = Run;
    std::optional<std::string> File; // with Run: the file to check at start, as given
    std::string Text;                // with Help and Version for stdout, with Misuse for stderr (UTF-8)
    int ExitStatus = 0;              // with every answer but Run
    std::string Unknown;             // with Misuse: the option not known, if that was it
};

// `arguments` without the program's own name. More than one file is a
// misuse, said as such.
TCommandLine ReadCommandLine(const std::vector<std::string>& arguments, const std::string& program,
                             const std::string& version);
