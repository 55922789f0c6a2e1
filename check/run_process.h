// Runs a helper program (gpgv) to its end: what it is given on its
// standard input, what it writes on its output and its errors. Never on
// the window's thread.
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
};

TProcessResult RunProcess(const std::vector<std::string>& arguments, std::string_view input,
                          std::chrono::milliseconds limit);
