// Timing one run, and the median of several: what every benchmark here
// compares with, Google Benchmark's or not.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sched.h>
#endif

inline double Seconds(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The processors of a shared machine need not run at one speed: another
// system on the host slowed one of this machine's two by a fifth for
// minutes on end. Two codes compared on one thread stay on the processor
// they started on, so that a move between them is not taken for a
// difference between the codes.
inline void StayOnThisProcessor()
{
#ifdef _WIN32
    SetThreadAffinityMask(GetCurrentThread(), DWORD_PTR(1) << GetCurrentProcessorNumber());
#else
    const int processor = sched_getcpu();
    if (processor < 0)
        return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(processor, &set);
    sched_setaffinity(0, sizeof set, &set);
#endif
}
