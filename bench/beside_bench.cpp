// Looking beside a download for its checksum files, in a folder of 10,000
// files (a Downloads folder that was never tidied), one of them a list
// that names it. Google Benchmark; the figure to watch is well under 50 ms.
#include "beside.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::filesystem::path Folder = std::filesystem::temp_directory_path() / "orvenne-bench-beside";
constexpr int Files = 10000;

void MakeFolder()
{
    std::error_code error;
    if (std::filesystem::exists(Folder / "SHA256SUMS", error) &&
        std::distance(std::filesystem::directory_iterator(Folder), {}) == Files + 1)
        return;
    std::filesystem::remove_all(Folder, error);
    std::filesystem::create_directories(Folder);
    std::ofstream list(Folder / "SHA256SUMS");
    for (int i = 0; i < Files; ++i) {
        const std::string name = "fichier-" + std::to_string(i) + (i % 10 == 0 ? ".iso.sha256" : ".bin");
        std::ofstream(Folder / name) << "ca978112ca1bbdcafac231b39a23dc4da786eff8147c4e72b9807785afee48bb  "
                                     << name << "\n";
        if (i % 100 == 0)
            list << "ca978112ca1bbdcafac231b39a23dc4da786eff8147c4e72b9807785afee48bb  " << name << "\n";
    }
    list << "ca978112ca1bbdcafac231b39a23dc4da786eff8147c4e72b9807785afee48bb  fichier-5000.bin\n";
}

void FindInAFolderOf10000Files(benchmark::State& state)
{
    MakeFolder();
    const std::string download = (Folder / "fichier-5000.bin").string();
    for (auto _ : state) {
        const auto found = FindBeside(download);
        if (!found)
            state.SkipWithError("nothing found");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(FindInAFolderOf10000Files)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
