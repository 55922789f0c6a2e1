// Every engine by every path this processor runs, the portable ones
// included: the parameter of the engines' tests. Each test runs its engine
// on the path it names, and every engine goes back to its fastest after.
#pragma once

#include "cpu.h"
#include "digest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct TEnginePathCase {
    TDigestKind Kind;
    TEnginePath Path;
};

inline std::vector<TEnginePathCase> EveryEnginePath()
{
    std::vector<TEnginePathCase> cases;
    for (TDigestKind kind : ComputedKinds)
        for (TEnginePath path : PathsAvailable(kind))
            cases.push_back({kind, path});
    return cases;
}

inline std::string EnginePathName(const testing::TestParamInfo<TEnginePathCase>& info)
{
    std::string name;
    for (char16_t c : KindName(info.param.Kind))
        if (c != u'-')
            name += char(c);
    return name + "_" + PathName(info.param.Path);
}

class TEnginePathTest : public testing::TestWithParam<TEnginePathCase> {
protected:
    void SetUp() override { ASSERT_TRUE(UsePath(GetParam().Kind, GetParam().Path)); }
    void TearDown() override { UseFastestPaths(); }
};
