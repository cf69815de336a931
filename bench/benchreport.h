#pragma once
// How a benchmark reports its figures and their targets.
//
// A figure is a user counter "<name>". Its target is a second counter beside it:
//   "<name>_target"  the figure must be at most this (times, ratios, memory);
//   "<name>_floor"   the figure must be at least this (throughput).
// scripts/run-benchmarks prints every figure that has a target beside it and
// exits non-zero when one misses, or when a benchmark program reports no target
// at all. So a new benchmark joins by reporting a figure with ReportAtMost or
// ReportAtLeast below (for instance ReportAtMost(State, "exit_ms", ms, 1000));
// the script needs no edit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

inline void ReportAtMost(benchmark::State& State, const std::string& Name, double Value, double Target) {
    State.counters[Name] = Value;
    State.counters[Name + "_target"] = Target;
}

inline void ReportAtLeast(benchmark::State& State, const std::string& Name, double Value, double Floor) {
    State.counters[Name] = Value;
    State.counters[Name + "_floor"] = Floor;
}

// The calling thread's CPU time. The machine running the benchmarks is shared,
// and wall time swings with the load of the others; the figures with absolute
// targets count the work done by the thread that does it.
inline std::chrono::nanoseconds ThreadCpuTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

inline double Milliseconds(std::chrono::nanoseconds Span) { return static_cast<double>(Span.count()) / 1e6; }

// Each time as milliseconds per iteration, under its own name.
inline void ReportTimes(benchmark::State& State, std::chrono::nanoseconds Ours, const char* OursName,
                        std::chrono::nanoseconds Base, const char* BaseName) {
    State.counters[OursName] = benchmark::Counter(Milliseconds(Ours), benchmark::Counter::kAvgIterations);
    State.counters[BaseName] = benchmark::Counter(Milliseconds(Base), benchmark::Counter::kAvgIterations);
}

// The times and "ratio", ours over the baseline's, at most Target. A baseline
// that took no time gives no ratio and no counters at all.
inline void ReportAgainstBaseline(benchmark::State& State, std::chrono::nanoseconds Ours, const char* OursName,
                                  std::chrono::nanoseconds Base, const char* BaseName, double Target) {
    if (Base.count() <= 0)
        return;
    ReportAtMost(State, "ratio", static_cast<double>(Ours.count()) / static_cast<double>(Base.count()), Target);
    ReportTimes(State, Ours, OursName, Base, BaseName);
}

// The median of Times (at least one) at most Target, with the slowest beside it
// as "<name>_max" (a figure of its own, without a target).
inline void ReportMedianAtMost(benchmark::State& State, const std::string& Name, std::vector<double> Times,
                               double Target) {
    if (Times.empty())
        return;
    std::sort(Times.begin(), Times.end());
    const size_t middle = Times.size() / 2;
    const double median = Times.size() % 2 ? Times[middle] : (Times[middle - 1] + Times[middle]) / 2;
    ReportAtMost(State, Name, median, Target);
    State.counters[Name + "_max"] = Times.back();
}

// The times of Runs calls of Measure (each returns its own time), taken in the
// benchmark's last iteration.
template <class Measure>
std::vector<double> TimesOfRuns(benchmark::State& State, int Runs, Measure AMeasure) {
    std::vector<double> times;
    for (auto _ : State) {
        times.clear();
        for (int run = 0; run < Runs; ++run)
            times.push_back(AMeasure());
    }
    return times;
}

// A time per iteration in milliseconds, at most Target.
inline void ReportMillisecondsPerIteration(benchmark::State& State, const std::string& Name,
                                           std::chrono::nanoseconds Total, double Target) {
    const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(State.iterations(), 1));
    ReportAtMost(State, Name, Milliseconds(Total) / iterations, Target);
}

// A field of /proc/self/status in bytes ("VmRSS" resident memory, "VmHWM" its
// high-water mark), or -1.
inline double StatusBytes(const std::string& Field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(Field + ":", 0) == 0)
            return std::stod(line.substr(Field.size() + 1)) * 1024.0;
    return -1;
}
