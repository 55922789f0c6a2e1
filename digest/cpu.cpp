#include "cpu.h"

#include "digest.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#if defined(__x86_64__)
#include <cpuid.h>
#endif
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
// What the processor is: its vendor, and its family as cpuid gives it
// (the base family, plus the extended one where the base is 15).
bool AmdFamily(unsigned& family)
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx))
        return false;
    const bool amd = ebx == 0x68747541 && edx == 0x69746e65 && ecx == 0x444d4163; // "AuthenticAMD"
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return false;
    family = (eax >> 8) & 0xf;
    if (family == 0xf)
        family += (eax >> 20) & 0xff;
    return amd;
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
    unsigned family = 0;
    const bool amd = AmdFamily(family);
    features.QuickVectors = features.Avx2 && VectorAddsQuick(amd, family);
#endif
    return features;
}

const TFeatures Features = Detect();

// What a path needs of the processor, whichever engine has it.
bool CanRun(TEnginePath path)
{
    switch (path) {
    case TEnginePath::Portable:
        return true;
    case TEnginePath::ShaExtensions:
        return Features.Sha;
    case TEnginePath::AvxBmi2:
        return Features.AvxBmi2;
    case TEnginePath::Avx2:
        return Features.Avx2;
    case TEnginePath::Avx512:
        return Features.Avx512;
    }
    return false;
}

// A path the processor runs at the speed it was written for: BLAKE2b's
// four lanes, one dependent chain, lose to the portable code's four chains
// where vector adds are slow.
bool Quick(TEnginePath path)
{
    return path != TEnginePath::Avx2 || Features.QuickVectors;
}

// The table's row for `path` of `kind`; none when that engine has no such path.
const TPathCost* CostOf(TDigestKind kind, TEnginePath path)
{
    if (!IsComputed(kind))
        return nullptr;
    for (const TPathCost& one : DigestInfo(kind).Paths)
        if (one.Cost > 0 && one.Path == path)
            return &one;
    return nullptr;
}

bool Runs(TDigestKind kind, TEnginePath path)
{
    return CostOf(kind, path) != nullptr && CanRun(path);
}

constexpr TEnginePath AllPaths[] = {TEnginePath::Portable, TEnginePath::ShaExtensions, TEnginePath::AvxBmi2,
                                    TEnginePath::Avx2, TEnginePath::Avx512};

} // namespace

TEnginePath FastestPath(TDigestKind kind)
{
    const std::vector<TEnginePath> paths = PathsAvailable(kind);
    const auto fastest = std::find_if(paths.rbegin(), paths.rend(), Quick);
    return fastest == paths.rend() ? TEnginePath::Portable : *fastest;
}

namespace {

// Read before every run of blocks: relaxed, since only tests change them,
// and never while the engine computes.
struct TChosen {
    std::atomic<TEnginePath> Paths[DigestKindCount];

    TChosen()
    {
        for (TDigestKind kind : ComputedKinds)
            Paths[KindIndex(kind)].store(DefaultPath(kind), std::memory_order_relaxed);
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
    const TPathCost* cost = CostOf(kind, EnginePath(kind));
    return cost ? cost->Cost : 1;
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
        UsePath(kind, DefaultPath(kind));
}

bool VectorAddsQuick(bool amd, unsigned family)
{
    return !(amd && family >= 0x1a);
}

std::optional<TEnginePath> PathNamed(std::string_view name)
{
    for (TEnginePath path : AllPaths)
        if (name.size() == std::strlen(PathName(path)) &&
            std::equal(name.begin(), name.end(), PathName(path), [](char a, char b) {
                return (a | 0x20) == (b | 0x20);
            }))
            return path;
    return std::nullopt;
}

TEnginePath DefaultPath(TDigestKind kind, std::optional<TEnginePath> forced)
{
    if (!forced)
        return FastestPath(kind);
    return Runs(kind, *forced) ? *forced : TEnginePath::Portable;
}

TEnginePath DefaultPath(TDigestKind kind)
{
    static const std::optional<TEnginePath> forced = [] {
        const char* named = std::getenv("ORVENNE_ENGINE_PATH");
        return named ? PathNamed(named) : std::nullopt;
    }();
    return DefaultPath(kind, forced);
}
