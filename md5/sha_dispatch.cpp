#include "blake2b_blocks.h"
#include "digests.h"
#include "sha_blocks.h"

#include <atomic>

namespace {

bool Detected()
{
#ifdef ORVENNE_SHA_X86
    __builtin_cpu_init();
    return __builtin_cpu_supports("sha") && __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("ssse3");
#else
    return false;
#endif
}

const bool Available = Detected();

bool DetectedAvx2()
{
#ifdef ORVENNE_BLAKE2B_AVX2
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

const bool Avx2 = DetectedAvx2();
std::atomic<bool> Wanted{true};

} // namespace

bool ShaExtensionsAvailable()
{
    return Available;
}

void UseShaExtensions(bool use)
{
    Wanted.store(use, std::memory_order_relaxed);
}

bool ShaExtensionsInUse()
{
    return Available && Wanted.load(std::memory_order_relaxed);
}

// The tests' and benchmarks' switch to the portable code covers BLAKE2b's
// vector code too.
bool VectorBlake2bInUse()
{
    return Avx2 && Wanted.load(std::memory_order_relaxed);
}
