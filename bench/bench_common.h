// What both benchmarks share: timing one run, the median of several, and a
// main that runs Google Benchmark's table before an interleaved comparison.
#pragma once

#include "timing.h"

#include <benchmark/benchmark.h>

#include <functional>

inline int RunThenCompare(int argc, char** argv, const std::function<void()>& compare)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    compare();
    return 0;
}
