// Runs a helper program (gpgv) to its end: what it is given on its
// standard input, what it writes on its output, its errors and a status
// channel of its own. Never on the window's thread.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

struct TProcessResult {
    bool Ran = false; // it could be started, and ended in time
    int Status = -1;  // its exit status
    std::string Out;
    std::string Err;
    std::string StatusLines; // what it wrote on the status channel
};

// An argument that stands for the status channel: replaced by the number
// the program is to write it to (a descriptor on POSIX systems, a handle
// on Windows, as GnuPG's programs take it with --status-fd).
inline constexpr std::string_view StatusChannel = "\x01status-channel";

// `environment`: the program's whole environment, "NAME=value" each;
// nothing of Orvenne's own is passed on (on Windows, the system's folder
// is added, which its libraries need).
TProcessResult RunProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                          std::string_view input, std::chrono::milliseconds limit);
