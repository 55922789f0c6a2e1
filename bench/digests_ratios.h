// Our SHA-1, SHA-256, SHA-512 and BLAKE2b against OpenSSL's (EVP) on the
// same 64 MiB, alternating, printed as ratio lines: on Linux after Google
// Benchmark's table, on Windows (under wine) on their own.
#pragma once

#include "cpu.h"
#include "digest.h"
#include "random_bytes.h"
#include "timing.h"

#include <openssl/evp.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace digests_bench {

using TDigestBytes = std::array<std::uint8_t, 64>;

struct TEngine {
    TDigestKind Kind;
    const char* Name;
    const char* OpenSslName;
    double Floor; // the ratio the engine must keep
};

inline const TEngine Engines[] = {
    {TDigestKind::Sha1, "SHA-1", "SHA1", 0.95},
    {TDigestKind::Sha256, "SHA-256", "SHA2-256", 0.95},
    {TDigestKind::Sha512, "SHA-512", "SHA2-512", 0.90},
    {TDigestKind::Blake2b, "BLAKE2b", "BLAKE2B-512", 0.90},
};

// Ours, through the table of kinds as the reader calls it.
inline TDigestBytes Ours(TDigestKind kind, const std::uint8_t* data, std::size_t size)
{
    const TDigestInfo& info = DigestInfo(kind);
    TDigestWork work;
    info.Start(work);
    info.Feed(work, data, size);
    TDigestBytes digest{};
    info.Close(work, digest.data());
    return digest;
}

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

// Each engine alternates with OpenSSL's on the same 64 MiB, so that a noisy
// neighbour slows both alike; the ratio is of the medians.
inline void PrintRatios(int rounds)
{
    StayOnThisProcessor();
    std::printf("\n64 MiB, %d interleaved rounds:\n", rounds);
    for (const TEngine& engine : Engines) {
        // The chosen path, the portable one, and any other this processor
        // has but was not chosen for, so that the choice is seen to hold.
        std::vector<TEnginePath> paths = {FastestPath(engine.Kind)};
        for (TEnginePath path : PathsAvailable(engine.Kind))
            if (path != paths.front())
                paths.push_back(path);
        for (TEnginePath path : paths) {
            const bool chosen = path == paths.front();
            UsePath(engine.Kind, path);
            const TOpenSsl openssl(engine.OpenSslName);
            std::vector<double> ours, theirs;
            bool same = true;
            for (int round = 0; round < rounds; ++round) {
                TDigestBytes a, b;
                ours.push_back(Seconds([&] { a = Ours(engine.Kind, Buffer(), MaxSize); }));
                theirs.push_back(Seconds([&] { b = openssl(Buffer(), MaxSize); }));
                same = same && a == b;
            }
            const double ratio = Median(theirs) / Median(ours);
            std::string name = engine.Name;
            if (path == TEnginePath::Portable && !chosen)
                name += " portable";
            else if (!chosen)
                name += std::string(" ") + PathName(path) + " (not chosen)";
            std::printf("ratio %s/OpenSSL at 64 MiB: %.3f (%.0f against %.0f MiB/s, %s)%s%s\n", name.c_str(), ratio,
                        64 / Median(ours), 64 / Median(theirs), PathName(EnginePath(engine.Kind)),
                        !chosen || ratio >= engine.Floor ? "" : "  BELOW ITS FLOOR",
                        same ? "" : "  DIGESTS DIFFER");
        }
    }
    UseFastestPaths();
}

} // namespace digests_bench
