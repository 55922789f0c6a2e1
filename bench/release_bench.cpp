// The time a person waits for a whole release's tally: a SHA-256 list of
// four warm files of 512 MiB handed over, through the driver as the windows
// use it. Against OpenSSL's SHA-256 of each file read the same way (`openssl
// dgst`: read, digest), one after the other, and against `sha256sum -c
// --ignore-missing`; in one run, interleaved.
#include "openssl_file.h"
#include "quiet_window.h"
#include "text.h"
#include "timing.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t FileSize = std::uintmax_t(512) << 20;
constexpr int Files = 4;
const fs::path Folder = fs::temp_directory_path() / "orvenne-bench-release";

std::string OpenSslSha256(const fs::path& path)
{
    return OpenSslFile(path, EVP_sha256());
}

std::string Name(int i)
{
    return "partie-" + std::to_string(i) + ".img";
}

} // namespace

int main()
{
    fs::create_directories(Folder);
    const fs::path list = Folder / "SHA256SUMS";
    std::error_code error;
    if (!fs::exists(list)) {
        std::vector<std::uint64_t> words(std::size_t(1) << 24); // 128 MiB at a time
        std::mt19937_64 random(17);
        std::string sums;
        for (int i = 0; i < Files; ++i) {
            {
                std::ofstream out(Folder / Name(i), std::ios::binary);
                for (std::uintmax_t written = 0; written < FileSize; written += words.size() * 8) {
                    for (std::uint64_t& word : words)
                        word = random();
                    out.write(reinterpret_cast<const char*>(words.data()), std::streamsize(words.size() * 8));
                }
            }
            sums += OpenSslSha256(Folder / Name(i)) + "  " + Name(i) + "\n";
        }
        std::ofstream(list, std::ios::binary) << sums;
    }
    for (int i = 0; i < Files; ++i)
        std::system(("cat '" + (Folder / Name(i)).string() + "' > /dev/null").c_str()); // warm

    constexpr int Rounds = 5;
    std::vector<double> tally, openssl, coreutils;
    bool good = true;
    const std::string check = "cd '" + Folder.string() + "' && sha256sum -c --ignore-missing --quiet SHA256SUMS";
    for (int round = 0; round < Rounds; ++round) {
        TQuietWindow window;
        tally.push_back(Seconds([&] {
            window.Driver.HandedOver(list.string());
            window.Finish();
            window.Finish();
        }));
        good = good && window.Message && window.Message->Answer == TAnswer::Match &&
               window.Message->Summary.starts_with(u"4 fichiers conformes");
        // As the verdict's reads run: each on a thread of its own.
        openssl.push_back(Seconds([&] {
            for (int i = 0; i < Files; ++i)
                std::thread([&] { OpenSslSha256(Folder / Name(i)); }).join();
        }));
        coreutils.push_back(Seconds([&] { good = std::system(check.c_str()) == 0 && good; }));
    }
    std::printf("the tally of a release, 4 warm files of 512 MiB and their SHA-256 list, %d interleaved rounds "
                "(seconds, medians)%s\n",
                Rounds, good ? "" : "  NOT ALL CONFORM");
    std::printf("  Orvenne %.3f, OpenSSL file by file %.3f, sha256sum -c --ignore-missing %.3f\n", Median(tally),
                Median(openssl), Median(coreutils));
    std::printf("ratio release / OpenSSL file by file: %.3f (goal 0.6 at most)\n", Median(tally) / Median(openssl));
    std::printf("ratio release / sha256sum -c --ignore-missing: %.3f (goal 0.3 at most)\n",
                Median(tally) / Median(coreutils));
    return good ? 0 : 1;
}
