// Independent digests for the tests: coreutils' md5sum, sha256sum, b2sum
// and their kin, run on files.
#pragma once

#include "kind.h"

#include <cstdio>
#include <string>
#include <vector>

namespace oracle {

// The md5sum digests of `paths`, in order. Empty on any failure.
inline std::vector<std::string> Md5sum(const std::vector<std::string>& paths)
{
    std::string command = "md5sum --";
    for (const auto& path : paths)
        command += " '" + path + "'"; // test-made paths hold no quote
    std::vector<std::string> digests;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return digests;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe))
        digests.emplace_back(line, 32);
    if (pclose(pipe) != 0 || digests.size() != paths.size())
        digests.clear();
    return digests;
}

// The coreutils tool that prints a computed kind's fingerprints.
inline const char* Tool(TDigestKind kind)
{
    static constexpr const char* Tools[DigestKindCount] = {"md5sum", "sha1sum", "sha256sum", "sha512sum", "b2sum"};
    return Tools[KindIndex(kind)];
}

// What `tool` (sha256sum, b2sum, ...) prints as the digest of `path`.
inline std::string Sum(const std::string& tool, const std::string& path)
{
    std::string digest;
    FILE* pipe = popen((tool + " -- '" + path + "'").c_str(), "r");
    if (!pipe)
        return digest;
    char line[4096];
    if (std::fgets(line, sizeof line, pipe))
        digest = std::string(line).substr(0, std::string(line).find(' '));
    if (pclose(pipe) != 0)
        digest.clear();
    return digest;
}

inline std::string Md5sumOfCommand(const std::string& producer)
{
    std::string digest;
    FILE* pipe = popen((producer + " | md5sum").c_str(), "r");
    if (!pipe)
        return digest;
    char line[256];
    if (std::fgets(line, sizeof line, pipe))
        digest.assign(line, 32);
    if (pclose(pipe) != 0)
        digest.clear();
    return digest;
}

// What `tool -c` (md5sum, sha256sum, b2sum, ...) says of `list`, run in
// `folder`, for the files there: "NAME: OK" or "NAME: FAILED" lines.
inline std::string CheckList(const std::string& tool, const std::string& folder, const std::string& list)
{
    std::string said;
    FILE* pipe = popen(("cd '" + folder + "' && " + tool + " -c --ignore-missing '" + list + "' 2>/dev/null").c_str(), "r");
    if (!pipe)
        return said;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe))
        said += line;
    pclose(pipe);
    return said;
}

} // namespace oracle
