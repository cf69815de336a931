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
//
// The machine that runs them is shared, so no single time decides a figure: a
// time is the median of many runs, and a ratio against a yardstick the median
// of the ratios of many rounds that run both in turn (TimeRounds).
//
// A yardstick runs none of the code it measures (bench/yardsticks.h): one that
// did would slow down with it and hide the change. A target sits between the
// figure's spread over many runs on a loaded machine and its median 20% worse,
// so that noise never misses it and a slowdown of a fifth does; the comment
// beside each target gives the median measured, the spread and the margin.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <limits>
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

// The throughput of Bytes handled in Ms milliseconds, in megabytes a second.
inline double MegabytesPerSecond(double Bytes, double Ms) { return Bytes / 1e6 / (Ms / 1000); }

// The clock a figure is timed on: the wall clock where the work waits for more
// than the processor (a disk, a server, the event loop), the thread's CPU time
// where the work is the thread's own.
enum class TTiming { Wall, ThreadCpu };

inline std::chrono::nanoseconds TimeNow(TTiming Timing) {
    if (Timing == TTiming::ThreadCpu)
        return ThreadCpuTime();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

// Runs AWork once and returns its time in milliseconds.
template <class Work>
double MillisecondsOf(TTiming Timing, Work&& AWork) {
    const auto start = TimeNow(Timing);
    AWork();
    return Milliseconds(TimeNow(Timing) - start);
}

// The middle of Values; not a number when there are none, which misses any target.
inline double Median(std::vector<double> Values) {
    if (Values.empty())
        return std::numeric_limits<double>::quiet_NaN();
    std::sort(Values.begin(), Values.end());
    const size_t middle = Values.size() / 2;
    return Values.size() % 2 ? Values[middle] : (Values[middle - 1] + Values[middle]) / 2;
}

// The median of Times at most Target, with the slowest beside it as
// "<name>_max" (a figure of its own, without a target). No times miss the target.
inline void ReportMedianAtMost(benchmark::State& State, const std::string& Name, const std::vector<double>& Times,
                               double Target) {
    ReportAtMost(State, Name, Median(Times), Target);
    if (!Times.empty())
        State.counters[Name + "_max"] = *std::max_element(Times.begin(), Times.end());
}

// A figure against a yardstick is measured in rounds, one an iteration of the
// benchmark: Prepare (untimed), our work, then the yardstick's, in the same
// process one right after the other. A change of the machine's load between
// rounds weighs on both sides of a round alike, and a pause that lands on one
// side (the thread waiting for a processor, another process's burst on the
// caches) spoils that round alone, which the median of the rounds' ratios
// passes over; the sum of all rounds would carry it into the figure.
struct TRounds {
    std::vector<double> Ours; // milliseconds, one a round
    std::vector<double> Base;
};

struct TNoPreparation {
    void operator()() const {}
};

template <class Ours, class Base, class Prepare = TNoPreparation>
TRounds TimeRounds(benchmark::State& State, TTiming Timing, Ours AOurs, Base ABase, Prepare APrepare = {}) {
    TRounds rounds;
    for (auto _ : State) {
        APrepare();
        rounds.Ours.push_back(MillisecondsOf(Timing, AOurs));
        rounds.Base.push_back(MillisecondsOf(Timing, ABase));
    }
    return rounds;
}

// The time of AWork in each iteration, in milliseconds, Prepare untimed before it.
template <class Work, class Prepare = TNoPreparation>
std::vector<double> TimesOfIterations(benchmark::State& State, TTiming Timing, Work AWork, Prepare APrepare = {}) {
    return TimeRounds(State, Timing, AWork, TNoPreparation{}, APrepare).Ours;
}

// "ratio", the median of the rounds' ratios of our time over the yardstick's,
// at most Target, with "ratio_max" beside it; each side's median time under its
// own name. A round whose yardstick took no time gives no ratio.
inline void ReportMedianRatio(benchmark::State& State, const TRounds& Rounds, const char* OursName,
                              const char* BaseName, double Target) {
    std::vector<double> ratios;
    for (size_t round = 0; round < Rounds.Ours.size(); ++round)
        if (Rounds.Base[round] > 0)
            ratios.push_back(Rounds.Ours[round] / Rounds.Base[round]);
    ReportMedianAtMost(State, "ratio", ratios, Target);
    State.counters[OursName] = Median(Rounds.Ours);
    State.counters[BaseName] = Median(Rounds.Base);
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
