// The one place that reads what the processor can do and decides which
// code each engine runs (as Go's internal/cpu and BoringSSL's sha/internal.h
// do): the engines ask EnginePath, nothing else asks the processor.
#pragma once

#include "kind.h"

#include <vector>

// Only the block functions differ from one path to another; the buffering,
// padding and output are written once.
enum class TEnginePath {
    Portable,      // plain C++, every processor
    ShaExtensions, // SHA-1 and SHA-256: x86's SHA instructions
    AvxBmi2,       // SHA-512: AVX2 for two blocks' schedules at once, rorx and andn
    Avx2,          // BLAKE2b: four lanes of 64 bits, chosen where vector adds are as quick as scalar ones
    Avx512,        // SHA-512: AVX-512VL's rotations and three-way xor in the message schedule
};

// What a path is called in test names and benchmark lines.
const char* PathName(TEnginePath path);

// The paths this processor runs for `kind`, the portable one first.
std::vector<TEnginePath> PathsAvailable(TDigestKind kind);

// The path `kind` runs unless told otherwise: the fastest on this
// processor (the last available, but for BLAKE2b's vector code where
// vector adds are slow).
TEnginePath FastestPath(TDigestKind kind);

// The path `kind` runs now: the fastest, unless a test or a benchmark
// chose another.
TEnginePath EnginePath(TDigestKind kind);

// Roughly what a byte costs `kind` on the path it runs now, against MD5's,
// as measured on AMD Zen 3 and Zen 5: only the order counts, for a read
// that shares its digests between two threads.
double CostAgainstMd5(TDigestKind kind);

// Tests and benchmarks only, never while that engine computes: `kind`
// runs `path` from now on. False, and nothing changed, when the processor
// cannot run it.
bool UsePath(TDigestKind kind, TEnginePath path);
// Every engine back to its fastest path.
void UseFastestPaths();
