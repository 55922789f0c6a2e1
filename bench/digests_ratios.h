// Our SHA-1, SHA-256, SHA-512 and BLAKE2b against OpenSSL's (EVP) on the
// same 64 MiB, alternating, printed as ratio lines: on Linux after Google
// Benchmark's table, on Windows (under wine) on their own.
#pragma once

#include "digests.h"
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

inline const TEngine Engines[] = {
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

// Each engine alternates with OpenSSL's on the same 64 MiB, so that a noisy
// neighbour slows both alike; the ratio is of the medians.
inline void PrintRatios(int rounds)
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

} // namespace digests_bench
