// A path the reader must refuse before reading anything: the failure it
// names, no fingerprint, and no progress told.
#pragma once

#include "file_fingerprint.h"

#include <gtest/gtest.h>

#include <string>

inline void ExpectRefused(const std::string& path, TFileFailure failure)
{
    int told = 0;
    const TFileFingerprint result = FileFingerprint(path, [&](std::uint64_t, std::uint64_t) {
        ++told;
        return true;
    });
    EXPECT_EQ(result.Failure, failure) << "'" << path << "'";
    EXPECT_FALSE(result.Ok()) << "'" << path << "'";
    EXPECT_EQ(result.Texts, TByKind<std::string>{}) << "'" << path << "'";
    EXPECT_EQ(told, 0) << "'" << path << "'";
}
