// The time a person waits for the verdict on a signed download, through the
// driver as the windows use it, on a warm 2 GiB file: signed itself
// ("x.iso.sig" beside it, alone or beside an unsigned list), against the
// same file with a signed list beside it. gpgv takes the file's bytes as
// Orvenne reads them. Then how long Escape takes to leave no gpgv running.
// Interleaved, in one run; signed by a key made here, in a GnuPG home of
// the bench's own.
#include "quiet_window.h"
#include "signature.h"
#include "timing.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t FileSize = std::uintmax_t(2) << 30;
const fs::path Folder = fs::temp_directory_path() / "orvenne-bench-signed";

int Run(const std::string& command)
{
    return std::system(command.c_str());
}

std::string Gpg(const fs::path& home)
{
    return "gpg --batch --quiet --yes --pinentry-mode loopback --passphrase '' --homedir '" + home.string() + "' ";
}

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// This process's gpgv children, ended or not.
bool GpgvRunning()
{
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string stat = Slurp(entry.path() / "stat");
        const auto close = stat.rfind(')');
        if (close == std::string::npos || stat.find("(gpgv)") == std::string::npos)
            continue;
        std::istringstream rest(stat.substr(close + 2));
        std::string state;
        int parent = 0;
        rest >> state >> parent;
        if (parent == getpid())
            return true;
    }
    return false;
}

std::u16string PathOf(const fs::path& file)
{
    const std::u8string bytes = file.u8string();
    return FromUtf8(std::string(bytes.begin(), bytes.end()));
}

} // namespace

int main()
{
    fs::create_directories(Folder);
    const fs::path home = Folder / "gnupg";
    const fs::path keyring = Folder / "keys.gpg";
    const fs::path bytes = Folder / "bytes";
    std::error_code error;
    if (fs::file_size(bytes, error) != FileSize) {
        std::vector<std::uint64_t> words(std::size_t(1) << 24); // 128 MiB, written 16 times
        std::mt19937_64 random(13);
        std::ofstream out(bytes, std::ios::binary);
        for (std::uintmax_t written = 0; written < FileSize; written += words.size() * 8) {
            for (std::uint64_t& word : words)
                word = random();
            out.write(reinterpret_cast<const char*>(words.data()), std::streamsize(words.size() * 8));
        }
    }
    if (!fs::exists(keyring)) {
        fs::create_directories(home);
        fs::permissions(home, fs::perms::owner_all, fs::perm_options::replace);
        Run(Gpg(home) + "--quick-gen-key 'Banc <banc@example.org>' ed25519 sign 0");
        Run(Gpg(home) + "--export --output '" + keyring.string() + "'");
    }
    SetSignatureKeys({"/usr/bin/gpgv", {keyring.string()}});

    // Three folders, the same bytes in each (hard links): a signed list;
    // the file signed itself; the same beside an unsigned list.
    const fs::path listed = Folder / "signed-list", own = Folder / "signed-itself", both = Folder / "beside-a-list";
    for (const fs::path& folder : {listed, own, both}) {
        fs::create_directories(folder);
        if (!fs::exists(folder / "x.iso"))
            fs::create_hard_link(bytes, folder / "x.iso");
    }
    if (!fs::exists(own / "x.iso.sig")) {
        Run("cd '" + listed.string() + "' && sha256sum x.iso > SHA256SUMS");
        Run(Gpg(home) + "--detach-sign --output '" + (listed / "SHA256SUMS.sign").string() + "' '" +
            (listed / "SHA256SUMS").string() + "'");
        Run(Gpg(home) + "--detach-sign --output '" + (own / "x.iso.sig").string() + "' '" +
            (own / "x.iso").string() + "'");
        fs::copy_file(own / "x.iso.sig", both / "x.iso.sig", fs::copy_options::overwrite_existing);
        fs::copy_file(listed / "SHA256SUMS", both / "SHA256SUMS", fs::copy_options::overwrite_existing);
    }
    Run("cat '" + bytes.string() + "' > /dev/null"); // warm

    constexpr int Rounds = 5;
    std::vector<double> signedList, signedItself, besideAList, stops;
    bool good = true;
    for (int round = 0; round < Rounds; ++round) {
        for (auto [folder, times] : {std::pair{listed, &signedList}, std::pair{own, &signedItself},
                                     std::pair{both, &besideAList}}) {
            TQuietWindow window;
            times->push_back(Seconds([&] {
                window.Driver.FileChosen(PathOf(folder / "x.iso"));
                window.Finish();
            }));
            good = good && window.Message && window.Message->Answer == TAnswer::Match &&
                   window.Message->Text.find(u"signé") != std::u16string::npos;
        }
        // Escape a moment into the read of the file signed itself.
        TQuietWindow window;
        window.Driver.FileChosen(PathOf(own / "x.iso"));
        std::this_thread::sleep_for(std::chrono::milliseconds(300 + 100 * round));
        stops.push_back(Seconds([&] {
            window.Driver.Cancel();
            while (GpgvRunning())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }));
    }
    std::printf("verdict on a warm 2 GiB download signed with GnuPG, %d interleaved rounds (seconds, medians)%s\n",
                Rounds, good ? "" : "  NOT ALL SIGNED MATCHES");
    std::printf("  signed list %.3f, signed itself %.3f, signed itself beside an unsigned list %.3f\n",
                Median(signedList), Median(signedItself), Median(besideAList));
    std::printf("ratio verdict signed itself / signed list: %.3f\n", Median(signedItself) / Median(signedList));
    std::printf("ratio verdict signed itself beside an unsigned list / signed list: %.3f\n",
                Median(besideAList) / Median(signedList));
    std::printf("Escape to no gpgv left, signed itself: %.3f s (longest %.3f s)\n", Median(stops),
                *std::max_element(stops.begin(), stops.end()));
    return 0;
}
