// Our engine against OpenSSL's MD5 (EVP), the same buffers in one run.
#include "bench_common.h"
#include "digest.h"
#include "random_bytes.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

TFingerprint Ours(const std::uint8_t* data, std::size_t size)
{
    TMd5Work work;
    Md5Start(work);
    // The length is narrowed to 32 bits, so a buffer must stay below 4 GiB; the largest used here
    // is 64 MiB.
    Md5Feed(work, data, std::uint32_t(size));
    TFingerprint fingerprint;
    Md5Close(work, fingerprint);
    return fingerprint;
}

// Holds the fetched MD5 and one context for its lifetime, so that a timed call pays for neither;
// each call starts the context afresh, which lets one object hash many buffers in turn, but not
// from two threads at once.
struct OpenSslMd5 {
    EVP_MD* md = EVP_MD_fetch(nullptr, "MD5", nullptr);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    ~OpenSslMd5()
    {
        EVP_MD_CTX_free(context);
        EVP_MD_free(md);
    }
    TFingerprint operator()(const std::uint8_t* data, std::size_t size) const
    {
        TFingerprint fingerprint;
        EVP_DigestInit_ex(context, md, nullptr);
        EVP_DigestUpdate(context, data, size);
        EVP_DigestFinal_ex(context, fingerprint.data(), nullptr);
        return fingerprint;
    }
};

void BM_Orvenne(benchmark::State& state)
{
    const auto* data = Buffer(state.range(1) != 0);
    const auto size = std::size_t(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(Ours(data, size));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(0));
}

void BM_OpenSSL(benchmark::State& state)
{
    const auto* data = Buffer(state.range(1) != 0);
    const auto size = std::size_t(state.range(0));
    OpenSslMd5 openssl;
    for (auto _ : state)
        benchmark::DoNotOptimize(openssl(data, size));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"bytes", "misaligned"});
    // Four sizes, each with both values of the flag, make eight cases per engine, from 64 bytes,
    // where starting and closing weigh most, to 64 MiB, where they hardly count.
    for (std::int64_t size : {64, 1024, 64 << 10, 64 << 20})
        for (std::int64_t misaligned : {0, 1})
            b->Args({size, misaligned});
}

BENCHMARK(BM_Orvenne)->Apply(Sizes);
BENCHMARK(BM_OpenSSL)->Apply(Sizes);

// The two engines alternate on the same 64 MiB so that a noisy neighbour
// slows both alike; the ratio is of the medians.
void PrintRatio(int rounds)
{
    const auto* data = Buffer(false);
    OpenSslMd5 openssl;
    std::vector<double> ours, theirs;
    bool same = true;
    for (int round = 0; round < rounds; ++round) {
        TFingerprint a, b;
        ours.push_back(Seconds([&] { a = Ours(data, MaxSize); }));
        theirs.push_back(Seconds([&] { b = openssl(data, MaxSize); }));
        // One differing round is enough to clear this for good; the timings are still printed,
        // with a warning after them.
        same = same && a == b;
    }
    const double mib = double(MaxSize) / (1 << 20);
    std::printf("\n64 MiB, %d interleaved rounds: Orvenne %.0f MiB/s, OpenSSL %.0f MiB/s%s\n", rounds,
                mib / Median(ours), mib / Median(theirs), same ? "" : "  DIGESTS DIFFER");
    // Times, not speeds, are divided, hence theirs on top: medians of 0.10 s for OpenSSL and 0.08
    // s for Orvenne give 1.250, and above 1 means Orvenne is faster.
    std::printf("ratio Orvenne/OpenSSL at 64 MiB: %.3f\n", Median(theirs) / Median(ours));
}

} // namespace

int main(int argc, char** argv)
{
    return RunThenCompare(argc, argv, [] { PrintRatio(15); });
}
