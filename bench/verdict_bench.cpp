// The time a person waits for the verdict: from « the file is chosen » to
// the message, through the driver as the windows use it (no window), with
// the author's list beside a warm 1 GiB file, so that the reference's kind
// is known before the read. Against OpenSSL's digest of the same kind over
// the same file, read the same way (`openssl dgst`: read, digest), and
// against coreutils' own tool where there is one (not under Windows); in
// one run, interleaved.
#include "digest.h"
#include "openssl_file.h"
#include "quiet_window.h"
#include "text.h"
#include "timing.h"

#include <openssl/evp.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t FileSize = std::uintmax_t(1) << 30;
const fs::path Folder = fs::temp_directory_path() / "orvenne-bench-verdict";

struct TKindCase {
    TDigestKind Kind;
    const char* List;      // as publishers name it
    const char* Tool;      // coreutils' own
    const EVP_MD* (*Md)(); // OpenSSL's
};

const TKindCase Cases[] = {
    {TDigestKind::Md5, "MD5SUMS", "md5sum", EVP_md5},
    {TDigestKind::Sha1, "SHA1SUMS", "sha1sum", EVP_sha1},
    {TDigestKind::Sha256, "SHA256SUMS", "sha256sum", EVP_sha256},
    {TDigestKind::Sha512, "SHA512SUMS", "sha512sum", EVP_sha512},
    {TDigestKind::Blake2b, "B2SUMS", "b2sum", EVP_blake2b512},
};

// A folder per kind: the file (a hard link to one set of bytes) and the
// author's list of that kind beside it, as a download page gives both.
fs::path Prepare(const TKindCase& row, const fs::path& bytes)
{
    const fs::path folder = Folder / (std::string(row.List) + ".d");
    fs::create_directories(folder);
    const fs::path file = folder / "x.iso";
    std::error_code error;
    if (!fs::exists(file, error))
        fs::create_hard_link(bytes, file);
    std::ofstream(folder / row.List, std::ios::binary) << OpenSslFile(bytes, row.Md()) << "  x.iso\n";
    return file;
}

} // namespace

int main()
{
    fs::create_directories(Folder);
    const fs::path bytes = Folder / "bytes";
    std::error_code error;
    if (fs::file_size(bytes, error) != FileSize) {
        std::vector<std::uint64_t> words(FileSize / 8);
        std::mt19937_64 random(11);
        for (std::uint64_t& word : words)
            word = random();
        std::ofstream(bytes, std::ios::binary).write(reinterpret_cast<const char*>(words.data()), FileSize);
    }
    constexpr int Rounds = 5;
    std::printf("verdict with the list beside a warm 1 GiB file, %d interleaved rounds (seconds, medians)\n", Rounds);
    for (const TKindCase& row : Cases) {
        // Writing the list read the whole file: it is warm.
        const fs::path file = Prepare(row, bytes);
        // The path as the windows hand it over: UTF-8.
        const std::u8string chosen = file.u8string();
        const std::u16string path = FromUtf8(std::string(chosen.begin(), chosen.end()));
        std::vector<double> verdict, openssl, coreutils;
        bool match = true;
        for (int round = 0; round < Rounds; ++round) {
            TQuietWindow window;
            verdict.push_back(Seconds([&] {
                window.Driver.FileChosen(path);
                window.Finish();
            }));
            match = match && window.Message && window.Message->Answer == TAnswer::Match;
            // On a thread of its own, as the verdict's read is: each lands
            // on whichever processor the system gives a new thread, and
            // the two need not run at one speed.
            openssl.push_back(Seconds([&] { std::thread([&] { OpenSslFile(file, row.Md()); }).join(); }));
#ifndef _WIN32
            const std::string tool = std::string(row.Tool) + " '" + file.string() + "' > /dev/null";
            coreutils.push_back(Seconds([&] { std::system(tool.c_str()); }));
#endif
        }
        const std::string name = ToUtf8(KindName(row.Kind));
        std::printf("  %s: verdict %.3f, OpenSSL %.3f%s\n", name.c_str(), Median(verdict), Median(openssl),
                    match ? "" : "  NO MATCH");
        std::printf("ratio verdict %s known at start / OpenSSL %s file: %.3f\n", name.c_str(), name.c_str(),
                    Median(verdict) / Median(openssl));
        if (!coreutils.empty())
            std::printf("ratio verdict %s known at start / %s: %.3f (%s %.3f s)\n", name.c_str(), row.Tool,
                        Median(verdict) / Median(coreutils), row.Tool, Median(coreutils));
    }
    return 0;
}
