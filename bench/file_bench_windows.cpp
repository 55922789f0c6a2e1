// The Windows reader against the engine on the same bytes in memory, run
// through wine: a 1 GiB file in the cache, read as the window does it, on a
// worker thread. Google Benchmark has no mingw build in Debian: the rounds
// are interleaved and the medians compared, as the other benchmarks do.
#include "job.h"
#include "through_worker.h"
#include "timing.h"

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t FileSize = std::size_t(1) << 30;

TFingerprint InMemory(const std::vector<std::uint8_t>& bytes)
{
    return Md5Sum(bytes.data(), bytes.size());
}

TFileFingerprint ThroughWorker(const std::string& path, TDigestKinds kinds = Bit(TDigestKind::Md5))
{
    return ::ThroughWorker(path, kinds);
}

} // namespace

int main()
{
    std::vector<std::uint8_t> bytes(FileSize);
    std::mt19937_64 random(7);
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        const std::uint64_t word = random();
        std::memcpy(bytes.data() + i, &word, 8);
    }
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "orvenne-bench-windows-1GiB";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(FileSize));
    const std::u8string name = file.u8string();
    const std::string path(name.begin(), name.end());

    const TFingerprint expected = InMemory(bytes);
    ThroughWorker(path); // into the cache
    // Every read of the window computes SHA-256 beside MD5, on another
    // thread over the same blocks.
    const TDigestKinds both = Bit(TDigestKind::Md5) | Bit(TDigestKind::Sha256);
    std::vector<double> memory, read, paired;
    bool same = true;
    for (int round = 0; round < 7; ++round) {
        TFileFingerprint result, pair;
        memory.push_back(Seconds([&] { InMemory(bytes); }));
        read.push_back(Seconds([&] { result = ThroughWorker(path); }));
        paired.push_back(Seconds([&] { pair = ThroughWorker(path, both); }));
        same = same && result.Ok() && result.Text(TDigestKind::Md5) == FingerprintText(expected) && pair.Text(TDigestKind::Md5) == FingerprintText(expected) &&
               pair.Text(TDigestKind::Sha256) == HexText(Sha256Sum(bytes.data(), bytes.size()).data(), 32);
    }
    std::filesystem::remove(file);
    const double mib = double(FileSize) / (1 << 20);
    std::printf("1 GiB, 7 interleaved rounds (MiB/s): engine in memory %.0f, Windows reader (worker) %.0f%s\n",
                mib / Median(memory), mib / Median(read), same ? "" : "  FINGERPRINTS DIFFER");
    std::printf("ratio Windows reader/engine in memory: %.3f\n", Median(memory) / Median(read));
    std::printf("ratio MD5+SHA-256 file path / MD5 file path: %.3f\n", Median(read) / Median(paired));
    return same ? 0 : 1;
}
