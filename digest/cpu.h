// The one place that reads what the processor can do and decides which
// code each engine runs (as Go's internal/cpu and BoringSSL's sha/internal.h
// do): the engines ask EnginePath, nothing else asks the processor.
#pragma once

#include "kind.h"

#include <optional>
#include <string_view>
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
// processor (the last available, but for vector code that this processor
// runs slowly: BLAKE2b's where vector adds are slow).
TEnginePath FastestPath(TDigestKind kind);

// Where vector adds take as long as scalar ones: not on AMD's Zen 5
// (family 1Ah) and later, where they take two cycles and BLAKE2b's vector
// code loses to its portable code. Told by what the processor is, so that
// the choice is the same at every start.
bool VectorAddsQuick(bool amd, unsigned family);

// The path named so (PathName's names, letter case aside); none for
// another name.
std::optional<TEnginePath> PathNamed(std::string_view name);

// The path `kind` runs by default: the fastest, unless the environment
// forces one for every engine, for a bug report or a comparison:
// ORVENNE_ENGINE_PATH=Portable (or ShaExtensions, AvxBmi2, Avx2, Avx512:
// each engine that has that path runs it, the others their portable code).
TEnginePath DefaultPath(TDigestKind kind);
TEnginePath DefaultPath(TDigestKind kind, std::optional<TEnginePath> forced);

// The path `kind` runs now: the default, unless a test or a benchmark
// chose another.
TEnginePath EnginePath(TDigestKind kind);

// Roughly what a byte costs `kind` on the path it runs now, against MD5's,
// from the table of kinds.
double CostAgainstMd5(TDigestKind kind);

// Tests and benchmarks only, never while that engine computes: `kind`
// runs `path` from now on. False, and nothing changed, when the processor
// cannot run it.
bool UsePath(TDigestKind kind, TEnginePath path);
// Every engine back to its default path.
void UseFastestPaths();
