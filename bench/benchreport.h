#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

// Each time as milliseconds per iteration, under its own name.
inline void ReportTimes(benchmark::State& State, std::chrono::nanoseconds Ours, const char* OursName,
                        std::chrono::nanoseconds Base, const char* BaseName) {
    State.counters[OursName] = benchmark::Counter(Ours.count() / 1e6, benchmark::Counter::kAvgIterations);
    State.counters[BaseName] = benchmark::Counter(Base.count() / 1e6, benchmark::Counter::kAvgIterations);
}

// The times and "ratio", ours over the baseline's, which the targets are set in.
// A baseline that took no time gives no ratio and no counters at all.
inline void ReportAgainstBaseline(benchmark::State& State, std::chrono::nanoseconds Ours, const char* OursName,
                                  std::chrono::nanoseconds Base, const char* BaseName) {
    if (Base.count() <= 0)
        return;
    State.counters["ratio"] = static_cast<double>(Ours.count()) / static_cast<double>(Base.count());
    ReportTimes(State, Ours, OursName, Base, BaseName);
}
