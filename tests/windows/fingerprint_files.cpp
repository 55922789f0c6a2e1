// Prints the fingerprint of every file in a folder as md5sum does:
// "<digest>  <name>", one line each, names in UTF-8.
#include "fingerprint.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    int status = 0;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        const std::u8string path = entry.path().u8string();
        const std::u8string name = entry.path().filename().u8string();
        const TFileFingerprint result = FileFingerprint(std::string(path.begin(), path.end()));
        if (!result.Ok()) {
            status = 1;
            continue;
        }
        std::printf("%s  %s\n", FingerprintText(result.Fingerprint).c_str(), std::string(name.begin(), name.end()).c_str());
    }
    return status;
}
