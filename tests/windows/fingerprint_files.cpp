// Prints the fingerprints of every file in a folder, all computed in one
// read, as coreutils' tools do: "<tool> <digest>  <name>" (md5sum, sha1sum,
// sha256sum, sha512sum, b2sum), one line each, names in UTF-8.
#include "fingerprint.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    constexpr const char* Tools[AlgorithmCount] = {"md5sum", "sha1sum", "sha256sum", "sha512sum", "b2sum"};
    constexpr TAlgorithms All = (1u << AlgorithmCount) - 1;
    int status = 0;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        const std::u8string path = entry.path().u8string();
        const std::u8string name = entry.path().filename().u8string();
        const TFileFingerprint result =
            FileFingerprint(std::string(path.begin(), path.end()), {}, TReadWay::Read, All);
        if (!result.Ok()) {
            status = 1;
            continue;
        }
        for (std::size_t algorithm = 0; algorithm < AlgorithmCount; ++algorithm)
            std::printf("%s %s  %s\n", Tools[algorithm], result.Texts[algorithm].c_str(),
                        std::string(name.begin(), name.end()).c_str());
    }
    return status;
}
