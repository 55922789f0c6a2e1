// Prints the fingerprints of every file in a folder, all computed in one
// read, as coreutils' tools do: "<tool> <digest>  <name>" (md5sum, sha1sum,
// sha256sum, sha512sum, b2sum), one line each, names in UTF-8.
#include "file_fingerprint.h"
#include "oracle.h"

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
        const TFileFingerprint result =
            FileFingerprint(std::string(path.begin(), path.end()), {}, EveryKind);
        if (!result.Ok()) {
            status = 1;
            continue;
        }
        for (TDigestKind kind : ComputedKinds)
            std::printf("%s %s  %s\n", oracle::Tool(kind), result.Text(kind).c_str(),
                        std::string(name.begin(), name.end()).c_str());
    }
    return status;
}
