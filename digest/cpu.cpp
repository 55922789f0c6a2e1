#include "cpu.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <cstdint>

namespace {

struct TFeatures {
    bool Sha = false; // with SSSE3 and SSE4.1, which the SHA code uses too
    bool AvxBmi2 = false;
    bool Avx2 = false;
    bool Avx512 = false; // AVX-512F and VL: 128-bit vectors with its rotations
    // A vector add answers as soon as a scalar one. Where it takes twice
    // as long (AMD's Zen 5), BLAKE2b's four lanes, one dependent chain,
    // lose to the scalar code's four chains side by side.
    bool QuickVectors = false;
};

#if defined(__x86_64__)
// The time of a chain of dependent adds, the best of a few runs: what it
// measures is the processor's latency, not the load of the moment.
template <typename Chain>
std::chrono::nanoseconds BestTime(Chain chain)
{
    auto best = std::chrono::nanoseconds::max();
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        chain();
        const auto took = std::chrono::steady_clock::now() - start;
        best = std::min(best, std::chrono::duration_cast<std::chrono::nanoseconds>(took));
    }
    return best;
}

// Four adds each: the two chains measured five times take some 50
// microseconds at start, and each run is long beside the clock's step.
constexpr int ChainLength = 2048;

void ScalarChain()
{
    std::uint64_t x = 1;
    for (int i = 0; i < ChainLength; ++i)
        asm volatile("add %0, %0\n\tadd %0, %0\n\tadd %0, %0\n\tadd %0, %0" : "+r"(x));
}

__attribute__((target("avx2"))) void VectorChain()
{
    __m256i v = _mm256_set1_epi64x(1);
    for (int i = 0; i < ChainLength; ++i)
        asm volatile("vpaddq %0, %0, %0\n\tvpaddq %0, %0, %0\n\tvpaddq %0, %0, %0\n\tvpaddq %0, %0, %0" : "+x"(v));
}

bool QuickVectors()
{
    return BestTime(VectorChain).count() * 2 < BestTime(ScalarChain).count() * 3;
}
#endif

TFeatures Detect()
{
    TFeatures features;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    features.Sha = __builtin_cpu_supports("sha") && __builtin_cpu_supports("sse4.1") &&
                   __builtin_cpu_supports("ssse3");
#if defined(__x86_64__)
    features.AvxBmi2 = __builtin_cpu_supports("avx") && __builtin_cpu_supports("avx2") &&
                       __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
#endif
    features.Avx2 = __builtin_cpu_supports("avx2");
#endif
#if defined(__x86_64__)
    features.Avx512 = features.AvxBmi2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
    features.QuickVectors = features.Avx2 && QuickVectors();
#endif
    return features;
}

const TFeatures Features = Detect();

// The one vector path each engine has, where it has one.
bool Runs(TDigestKind kind, TEnginePath path)
{
    switch (path) {
    case TEnginePath::Portable:
        return IsComputed(kind);
    case TEnginePath::ShaExtensions:
        return Features.Sha && (kind == TDigestKind::Sha1 || kind == TDigestKind::Sha256);
    case TEnginePath::AvxBmi2:
        return Features.AvxBmi2 && kind == TDigestKind::Sha512;
    case TEnginePath::Avx2:
        return Features.Avx2 && kind == TDigestKind::Blake2b;
    case TEnginePath::Avx512:
        return Features.Avx512 && kind == TDigestKind::Sha512;
    }
    return false;
}

constexpr TEnginePath AllPaths[] = {TEnginePath::Portable, TEnginePath::ShaExtensions, TEnginePath::AvxBmi2,
                                    TEnginePath::Avx2, TEnginePath::Avx512};

} // namespace

TEnginePath FastestPath(TDigestKind kind)
{
    if (kind == TDigestKind::Blake2b && !Features.QuickVectors)
        return TEnginePath::Portable;
    return PathsAvailable(kind).back();
}

namespace {

// Read before every run of blocks: relaxed, since only tests change them,
// and never while the engine computes.
struct TChosen {
    std::atomic<TEnginePath> Paths[DigestKindCount];

    TChosen()
    {
        for (TDigestKind kind : ComputedKinds)
            Paths[KindIndex(kind)].store(FastestPath(kind), std::memory_order_relaxed);
    }
    std::atomic<TEnginePath>& operator[](TDigestKind kind) { return Paths[KindIndex(kind)]; }
};
TChosen Chosen;

} // namespace

const char* PathName(TEnginePath path)
{
    switch (path) {
    case TEnginePath::Portable:
        return "Portable";
    case TEnginePath::ShaExtensions:
        return "ShaExtensions";
    case TEnginePath::AvxBmi2:
        return "AvxBmi2";
    case TEnginePath::Avx2:
        return "Avx2";
    case TEnginePath::Avx512:
        return "Avx512";
    }
    return "?";
}

std::vector<TEnginePath> PathsAvailable(TDigestKind kind)
{
    std::vector<TEnginePath> paths;
    for (TEnginePath path : AllPaths)
        if (Runs(kind, path))
            paths.push_back(path);
    return paths;
}

TEnginePath EnginePath(TDigestKind kind)
{
    return Chosen[kind].load(std::memory_order_relaxed);
}

double CostAgainstMd5(TDigestKind kind)
{
    switch (EnginePath(kind)) {
    case TEnginePath::Portable:
        switch (kind) {
        case TDigestKind::Sha1:
            return 1.7;
        case TDigestKind::Sha256:
            return 2.6;
        case TDigestKind::Sha512:
            return 1.1;
        case TDigestKind::Blake2b:
            return 0.66;
        default:
            return 1;
        }
    case TEnginePath::ShaExtensions:
        return 0.45;
    case TEnginePath::AvxBmi2:
    case TEnginePath::Avx512:
        return 0.83;
    case TEnginePath::Avx2:
        return 0.6;
    }
    return 1;
}

bool UsePath(TDigestKind kind, TEnginePath path)
{
    if (!Runs(kind, path))
        return false;
    Chosen[kind].store(path, std::memory_order_relaxed);
    return true;
}

void UseFastestPaths()
{
    for (TDigestKind kind : ComputedKinds)
        UsePath(kind, FastestPath(kind));
}
