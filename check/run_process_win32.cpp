#include "run_process.h"

// Windows has no helper program to run yet: whatever asks is told it did
// not run, and says so.
TProcessResult RunProcess(const std::vector<std::string>&, std::string_view, std::chrono::milliseconds)
{
    return {};
}
