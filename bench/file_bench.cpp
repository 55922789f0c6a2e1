// FileFingerprint on a 1 GiB file in the page cache, against the engine on
// the same bytes in memory and against md5sum and openssl dgst -md5.
#include "bench_common.h"
#include "fingerprint.h"
#include "md5.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace {

constexpr std::uintmax_t FileSize = std::uintmax_t(1) << 30;
const std::string FilePath = "/tmp/orvenne-bench-1GiB";

// Made once and kept between runs; its bytes are random so that no storage
// layer can shortcut them.
const std::vector<std::uint8_t>& FileBytes()
{
    static std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> made(FileSize);
        std::error_code error;
        if (std::filesystem::file_size(FilePath, error) == FileSize) {
            std::ifstream(FilePath, std::ios::binary).read(reinterpret_cast<char*>(made.data()), FileSize);
            return made;
        }
        std::mt19937_64 random(7);
        for (std::size_t i = 0; i < made.size(); i += 8) {
            const std::uint64_t word = random();
            std::memcpy(made.data() + i, &word, 8);
        }
        std::ofstream(FilePath, std::ios::binary).write(reinterpret_cast<const char*>(made.data()), FileSize);
        return made;
    }();
    return bytes;
}

TFingerprint InMemory()
{
    TMd5Work work;
    Md5Start(work);
    Md5FeedWhole(work, FileBytes().data(), FileSize);
    TFingerprint fingerprint;
    Md5Close(work, fingerprint);
    return fingerprint;
}

void BM_EngineInMemory(benchmark::State& state)
{
    FileBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(InMemory());
    state.SetBytesProcessed(std::int64_t(state.iterations() * FileSize));
}

void BM_FileFingerprint(benchmark::State& state)
{
    FileBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(FileFingerprint(FilePath));
    state.SetBytesProcessed(std::int64_t(state.iterations() * FileSize));
}

BENCHMARK(BM_EngineInMemory)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FileFingerprint)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void PrintRatios(int rounds)
{
    FileBytes();
    const std::string md5sum = "md5sum " + FilePath + " > /dev/null";
    const std::string openssl = "openssl dgst -md5 " + FilePath + " > /dev/null";
    std::vector<double> memory, file, coreutils, dgst;
    for (int round = 0; round < rounds; ++round) {
        memory.push_back(Seconds([] { benchmark::DoNotOptimize(InMemory()); }));
        file.push_back(Seconds([] { benchmark::DoNotOptimize(FileFingerprint(FilePath)); }));
        coreutils.push_back(Seconds([&] { benchmark::DoNotOptimize(std::system(md5sum.c_str())); }));
        dgst.push_back(Seconds([&] { benchmark::DoNotOptimize(std::system(openssl.c_str())); }));
    }
    const double mib = double(FileSize) / (1 << 20);
    std::printf("\n1 GiB in the page cache, %d interleaved rounds (MiB/s): engine in memory %.0f, "
                "FileFingerprint %.0f, md5sum %.0f, openssl dgst %.0f\n",
                rounds, mib / Median(memory), mib / Median(file), mib / Median(coreutils), mib / Median(dgst));
    std::printf("ratio FileFingerprint/engine in memory: %.3f\n", Median(memory) / Median(file));
    std::printf("ratio FileFingerprint/md5sum: %.3f\n", Median(coreutils) / Median(file));
    std::printf("ratio FileFingerprint/openssl dgst -md5: %.3f\n", Median(dgst) / Median(file));
}

} // namespace

int main(int argc, char** argv)
{
    return RunThenCompare(argc, argv, [] { PrintRatios(5); });
}
