#include "cpu.h"

#include <atomic>

namespace {

struct TFeatures {
    bool Sha = false; // with SSSE3 and SSE4.1, which the SHA code uses too
    bool AvxBmi2 = false;
    bool Avx2 = false;
};

TFeatures Detect()
{
    TFeatures features;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    features.Sha = __builtin_cpu_supports("sha") && __builtin_cpu_supports("sse4.1") &&
                   __builtin_cpu_supports("ssse3");
#if defined(__x86_64__)
    features.AvxBmi2 =
        __builtin_cpu_supports("avx") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
#endif
    features.Avx2 = __builtin_cpu_supports("avx2");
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
    }
    return false;
}

constexpr TEnginePath AllPaths[] = {TEnginePath::Portable, TEnginePath::ShaExtensions, TEnginePath::AvxBmi2,
                                    TEnginePath::Avx2};

TEnginePath Fastest(TDigestKind kind)
{
    return PathsAvailable(kind).back();
}

// Read before every run of blocks: relaxed, since only tests change them,
// and never while the engine computes.
struct TChosen {
    std::atomic<TEnginePath> Paths[DigestKindCount];

    TChosen()
    {
        for (TDigestKind kind : ComputedKinds)
            Paths[KindIndex(kind)].store(Fastest(kind), std::memory_order_relaxed);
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
        UsePath(kind, Fastest(kind));
}
