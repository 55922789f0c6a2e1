// Our SHA-1, SHA-256, SHA-512 and BLAKE2b against OpenSSL's (EVP), the same
// buffers in one run, by the SHA extensions and by the portable code.
#include "bench_common.h"
#include "digests.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <array>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr std::size_t MaxSize = std::size_t(64) << 20;

const std::uint8_t* Buffer()
{
    static std::vector<std::uint8_t> storage = [] {
        std::vector<std::uint8_t> bytes(MaxSize + 64);
        std::mt19937 random(1);
        for (auto& byte : bytes)
            byte = std::uint8_t(random());
        return bytes;
    }();
    const auto address = reinterpret_cast<std::uintptr_t>(storage.data());
    return storage.data() + ((64 - address % 64) % 64);
}

using TDigestBytes = std::array<std::uint8_t, 64>;

struct TEngine {
    const char* Name;
    const char* OpenSslName;
    TDigestBytes (*Ours)(const std::uint8_t*, std::size_t);
    double Floor; // the ratio the engine must keep
};

template <typename Digest>
TDigestBytes Widened(const Digest& digest)
{
    TDigestBytes bytes{};
    std::copy(digest.begin(), digest.end(), bytes.begin());
    return bytes;
}

const TEngine Engines[] = {
    {"SHA-1", "SHA1", [](const std::uint8_t* d, std::size_t n) { return Widened(Sha1Sum(d, n)); }, 0.95},
    {"SHA-256", "SHA2-256", [](const std::uint8_t* d, std::size_t n) { return Widened(Sha256Sum(d, n)); }, 0.95},
    {"SHA-512", "SHA2-512", [](const std::uint8_t* d, std::size_t n) { return Widened(Sha512Sum(d, n)); }, 0.90},
    {"BLAKE2b", "BLAKE2B-512", [](const std::uint8_t* d, std::size_t n) { return Widened(Blake2bSum(d, n)); }, 0.90},
};

class TOpenSsl {
public:
    explicit TOpenSsl(const char* name)
        : Md(EVP_MD_fetch(nullptr, name, nullptr)), Context(EVP_MD_CTX_new())
    {
    }
    ~TOpenSsl()
    {
        EVP_MD_CTX_free(Context);
        EVP_MD_free(Md);
    }
    TDigestBytes operator()(const std::uint8_t* data, std::size_t size) const
    {
        TDigestBytes digest{};
        EVP_DigestInit_ex(Context, Md, nullptr);
        EVP_DigestUpdate(Context, data, size);
        EVP_DigestFinal_ex(Context, digest.data(), nullptr);
        return digest;
    }

private:
    EVP_MD* Md;
    EVP_MD_CTX* Context;
};

void BM_Ours(benchmark::State& state)
{
    const TEngine& engine = Engines[state.range(0)];
    UseShaExtensions(state.range(2) == 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.Ours(Buffer(), std::size_t(state.range(1))));
    UseShaExtensions(true);
    state.SetLabel(std::string(engine.Name) + (state.range(2) ? " portable" : ""));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(1));
}

void BM_OpenSSL(benchmark::State& state)
{
    const TEngine& engine = Engines[state.range(0)];
    const TOpenSsl openssl(engine.OpenSslName);
    for (auto _ : state)
        benchmark::DoNotOptimize(openssl(Buffer(), std::size_t(state.range(1))));
    state.SetLabel(engine.Name);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(1));
}

void Cases(benchmark::internal::Benchmark* b, bool portableToo)
{
    b->ArgNames({"engine", "bytes", "portable"});
    for (std::int64_t engine = 0; engine < std::int64_t(std::size(Engines)); ++engine)
        for (std::int64_t size : {64, 64 << 10, 16 << 20})
            for (std::int64_t portable : {0, 1})
                if (portable == 0 || portableToo)
                    b->Args({engine, size, portable});
}

BENCHMARK(BM_Ours)->Apply([](auto* b) { Cases(b, true); });
BENCHMARK(BM_OpenSSL)->Apply([](auto* b) { Cases(b, false); });

// Each engine alternates with OpenSSL's on the same 64 MiB, so that a noisy
// neighbour slows both alike; the ratio is of the medians.
void PrintRatios(int rounds)
{
    std::printf("\n64 MiB, %d interleaved rounds (SHA extensions %s):\n", rounds,
                ShaExtensionsAvailable() ? "present" : "absent");
    for (const TEngine& engine : Engines) {
        for (bool portable : {false, true}) {
            if (portable && !ShaExtensionsAvailable())
                continue; // the same code either way
            UseShaExtensions(!portable);
            const TOpenSsl openssl(engine.OpenSslName);
            std::vector<double> ours, theirs;
            bool same = true;
            for (int round = 0; round < rounds; ++round) {
                TDigestBytes a, b;
                ours.push_back(Seconds([&] { a = engine.Ours(Buffer(), MaxSize); }));
                theirs.push_back(Seconds([&] { b = openssl(Buffer(), MaxSize); }));
                same = same && a == b;
            }
            const double ratio = Median(theirs) / Median(ours);
            std::printf("ratio %s%s/OpenSSL at 64 MiB: %.3f (%.0f against %.0f MiB/s)%s%s\n", engine.Name,
                        portable ? " portable" : "", ratio, 64 / Median(ours), 64 / Median(theirs),
                        portable ? "" : (ratio >= engine.Floor ? "" : "  BELOW ITS FLOOR"),
                        same ? "" : "  DIGESTS DIFFER");
        }
    }
    UseShaExtensions(true);
}

} // namespace

int main(int argc, char** argv)
{
    return RunThenCompare(argc, argv, [] { PrintRatios(9); });
}
