// Our SHA-1, SHA-256, SHA-512 and BLAKE2b against OpenSSL's (EVP), the same
// buffers in one run, by each engine's fastest path and by the portable code.
#include "bench_common.h"
#include "digests_ratios.h"

#include <benchmark/benchmark.h>

namespace {

using namespace digests_bench;

void BM_Ours(benchmark::State& state)
{
    const TEngine& engine = Engines[state.range(0)];
    // The choice of path outlasts this call, so it is made before the timed loop and undone after
    // it; a case with portable 0 sets nothing and counts on the fastest paths being in force.
    if (state.range(2) != 0)
        UsePath(engine.Kind, TEnginePath::Portable);
    for (auto _ : state)
        benchmark::DoNotOptimize(Ours(engine.Kind, Buffer(), std::size_t(state.range(1))));
    UseFastestPaths();
    state.SetLabel(std::string(engine.Name) + (state.range(2) ? " portable" : ""));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(1));
}

void BM_OpenSSL(benchmark::State& state)
{
    const TEngine& engine = Engines[state.range(0)];
    // Built before the loop, so that fetching the digest and allocating the context stay out of
    // the timing.
    const TOpenSsl openssl(engine.OpenSslName);
    for (auto _ : state)
        benchmark::DoNotOptimize(openssl(Buffer(), std::size_t(state.range(1))));
    state.SetLabel(engine.Name);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(1));
}

void Cases(benchmark::internal::Benchmark* b, bool portableToo)
{
    b->ArgNames({"engine", "bytes", "portable"});
    // Four engines by three sizes give 12 cases, and 24 when portableToo adds the second path; the
    // engine is passed as its index in Engines, which both benchmarks look up through range(0).
    for (std::int64_t engine = 0; engine < std::int64_t(std::size(Engines)); ++engine)
        for (std::int64_t size : {64, 64 << 10, 16 << 20})
            for (std::int64_t portable : {0, 1})
                if (portable == 0 || portableToo)
                    b->Args({engine, size, portable});
}

BENCHMARK(BM_Ours)->Apply([](auto* b) { Cases(b, true); });
BENCHMARK(BM_OpenSSL)->Apply([](auto* b) { Cases(b, false); });

} // namespace

int main(int argc, char** argv)
{
    return RunThenCompare(argc, argv, [] { PrintRatios(9); });
}
