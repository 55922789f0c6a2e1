// A 1 GiB file fingerprinted as the window does it, on a worker thread,
// read through, with the page cache warm and cold; against the
// engine on the same bytes in memory and against md5sum; and a 4 GiB one
// read cold and warm.
#include "bench_common.h"
#include "job.h"
#include "through_worker.h"
#include "digest.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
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
    return Md5Sum(FileBytes().data(), FileBytes().size());
}

// As the window does it: a job, and a wait for its word.
TFileFingerprint ThroughWorker(TDigestKinds kinds = Bit(TDigestKind::Md5))
{
    return ::ThroughWorker(FilePath, kinds);
}

// Takes the file out of the page cache; no root needed.
void DropFromCache(const std::string& path = FilePath)
{
    const int descriptor = open(path.c_str(), O_RDONLY);
    fdatasync(descriptor);
    posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
    close(descriptor);
}

void BM_EngineInMemory(benchmark::State& state)
{
    FileBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(InMemory());
    state.SetBytesProcessed(std::int64_t(state.iterations() * FileSize));
}

void BM_FileRead(benchmark::State& state)
{
    FileBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(ThroughWorker());
    state.SetBytesProcessed(std::int64_t(state.iterations() * FileSize));
}

BENCHMARK(BM_EngineInMemory)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FileRead)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void PrintRatios(int rounds)
{
    const TFingerprint expected = InMemory();
    const std::string md5sum = "md5sum " + FilePath + " > /dev/null";
    std::vector<double> memory, read, coreutils, coldRead, coldCoreutils;
    bool same = true;
    for (int round = 0; round < rounds; ++round) {
        TFileFingerprint r;
        memory.push_back(Seconds([] { benchmark::DoNotOptimize(InMemory()); }));
        read.push_back(Seconds([&] { r = ThroughWorker(); }));
        coreutils.push_back(Seconds([&] { benchmark::DoNotOptimize(std::system(md5sum.c_str())); }));
        same = same && r.Text(TDigestKind::Md5) == FingerprintText(expected);

        DropFromCache();
        coldRead.push_back(Seconds([&] { r = ThroughWorker(); }));
        DropFromCache();
        coldCoreutils.push_back(Seconds([&] { benchmark::DoNotOptimize(std::system(md5sum.c_str())); }));
        same = same && r.Text(TDigestKind::Md5) == FingerprintText(expected);
    }
    const double mib = double(FileSize) / (1 << 20);
    std::printf("\n1 GiB, %d interleaved rounds (MiB/s)%s\n", rounds, same ? "" : "  FINGERPRINTS DIFFER");
    std::printf("  warm: engine in memory %.0f, read %.0f, md5sum %.0f\n", mib / Median(memory), mib / Median(read),
                mib / Median(coreutils));
    std::printf("  cold: read %.0f, md5sum %.0f\n", mib / Median(coldRead), mib / Median(coldCoreutils));
    std::printf("ratio read file (the program's way, worker)/engine in memory: %.3f\n", Median(memory) / Median(read));
    std::printf("ratio read file/md5sum, warm: %.3f\n", Median(coreutils) / Median(read));
    std::printf("cold/warm time, read: %.3f\n", Median(coldRead) / Median(read));
    std::printf("cold/warm time, md5sum: %.3f\n", Median(coldCoreutils) / Median(coreutils));
}

// What a read costs while nothing tells the kind: SHA-256 beside MD5, on
// another thread over the same blocks, against MD5 alone; warm, interleaved.
// Cold too, as a fresh download is read: both processors are busy hashing
// then, and whatever the read-ahead costs comes out of their time.
void PrintSecondDigestRatio(int rounds)
{
    const TDigestKinds both = Bit(TDigestKind::Md5) | Bit(TDigestKind::Sha256);
    std::vector<double> alone, paired, coldPaired;
    bool same = true;
    for (int round = 0; round < rounds; ++round) {
        TFileFingerprint a, b, c;
        alone.push_back(Seconds([&] { a = ThroughWorker(); }));
        paired.push_back(Seconds([&] { b = ThroughWorker(both); }));
        DropFromCache();
        coldPaired.push_back(Seconds([&] { c = ThroughWorker(both); }));
        same = same && a.Text(TDigestKind::Md5) == b.Text(TDigestKind::Md5) && b.Text(TDigestKind::Sha256).size() == 64 &&
               c.Text(TDigestKind::Md5) == b.Text(TDigestKind::Md5) && c.Text(TDigestKind::Sha256) == b.Text(TDigestKind::Sha256);
    }
    std::printf("ratio MD5+SHA-256 file path / MD5 file path: %.3f%s\n", Median(alone) / Median(paired),
                same ? "" : "  FINGERPRINTS DIFFER");
    std::printf("cold/warm time, MD5+SHA-256 read: %.3f\n", Median(coldPaired) / Median(paired));
}

// A download as large as a system image, read once as it comes off the
// disk: long enough that the start of the read-ahead weighs nothing.
constexpr std::uintmax_t LargeSize = std::uintmax_t(4) << 30;
const std::string LargePath = "/tmp/orvenne-bench-4GiB";

// Made once and kept, in pieces: it is never held whole in memory.
void MakeLargeFile()
{
    std::error_code error;
    if (std::filesystem::file_size(LargePath, error) == LargeSize)
        return;
    std::ofstream out(LargePath, std::ios::binary | std::ios::trunc);
    std::mt19937_64 random(11);
    std::vector<std::uint64_t> piece((16 << 20) / 8);
    for (std::uintmax_t written = 0; written < LargeSize; written += piece.size() * 8) {
        for (std::uint64_t& word : piece)
            word = random();
        out.write(reinterpret_cast<const char*>(piece.data()), std::streamsize(piece.size() * 8));
    }
}

void PrintLargeColdRatio(int rounds)
{
    MakeLargeFile();
    const std::string md5sum = "md5sum " + LargePath + " > /dev/null";
    const auto readLarge = [] { return ::ThroughWorker(LargePath, Bit(TDigestKind::Md5)); };
    const TFileFingerprint first = readLarge();
    std::vector<double> warm, cold, coreutils, coldCoreutils;
    bool same = first.Length == LargeSize;
    for (int round = 0; round < rounds; ++round) {
        TFileFingerprint w, c;
        warm.push_back(Seconds([&] { w = readLarge(); }));
        coreutils.push_back(Seconds([&] { benchmark::DoNotOptimize(std::system(md5sum.c_str())); }));
        DropFromCache(LargePath);
        cold.push_back(Seconds([&] { c = readLarge(); }));
        DropFromCache(LargePath);
        coldCoreutils.push_back(Seconds([&] { benchmark::DoNotOptimize(std::system(md5sum.c_str())); }));
        same = same && w.Text(TDigestKind::Md5) == first.Text(TDigestKind::Md5) && c.Text(TDigestKind::Md5) == first.Text(TDigestKind::Md5);
    }
    const double mib = double(LargeSize) / (1 << 20);
    std::printf("\n4 GiB, %d interleaved rounds (MiB/s)%s\n", rounds, same ? "" : "  FINGERPRINTS DIFFER");
    std::printf("  read: warm %.0f, cold %.0f; md5sum: warm %.0f, cold %.0f\n", mib / Median(warm),
                mib / Median(cold), mib / Median(coreutils), mib / Median(coldCoreutils));
    std::printf("cold/warm time, read, 4 GiB: %.3f\n", Median(cold) / Median(warm));
    std::printf("cold/warm time, md5sum, 4 GiB: %.3f\n", Median(coldCoreutils) / Median(coreutils));
}

} // namespace

int main(int argc, char** argv)
{
    return RunThenCompare(argc, argv, [] {
        PrintRatios(5);
        PrintSecondDigestRatio(9);
        PrintLargeColdRatio(3);
    });
}
