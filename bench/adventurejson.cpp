// A large adventure (40 locations with 60 by 60 maps, 400 characters, 200 quests)
// written in its stored form and read back, against plain nlohmann::json::parse
// plus dump of the same text. "ratio" is our time over the plain one (target: at
// most 3). The reference is slower than ours, so the ratio alone would let ours
// grow unseen: "roundtrip_mb_s", the text's megabytes written and read back a
// second (thread CPU time), must stay at least 100.
#include "bench/benchreport.h"
#include "tests/support/largeadventure.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <nlohmann/json.hpp>

namespace {

void BM_AdventureJsonAgainstPlainParseAndDump(benchmark::State& State) {
    TFakeCatalogue catalogue;
    AddLargeAdventureCatalogue(catalogue);

    TAdventure adventure;
    FillLargeAdventure(adventure);
    const std::string text = adventure.SaveToJSON(true, false).toStdString();

    std::chrono::nanoseconds ours{0};
    std::chrono::nanoseconds plain{0};
    std::chrono::nanoseconds oursCpu{0};
    for (auto _ : State) {
        const auto cpu0 = ThreadCpuTime();
        const auto t0 = std::chrono::steady_clock::now();
        const QString written = adventure.SaveToJSON(true, false);
        TAdventure copy;
        copy.LoadFromJSON(written, true, false);
        benchmark::DoNotOptimize(copy.Locations.data());
        const auto t1 = std::chrono::steady_clock::now();
        oursCpu += ThreadCpuTime() - cpu0;
        nlohmann::json document = nlohmann::json::parse(text);
        std::string dumped = document.dump();
        benchmark::DoNotOptimize(dumped.data());
        const auto t2 = std::chrono::steady_clock::now();
        ours += t1 - t0;
        plain += t2 - t1;
    }
    State.counters["text_bytes"] = static_cast<double>(text.size());
    ReportAgainstBaseline(State, ours, "ours_ms", plain, "plain_ms", 3);
    if (oursCpu.count() > 0)
        ReportAtLeast(State, "roundtrip_mb_s",
                      static_cast<double>(text.size()) * static_cast<double>(State.iterations()) / 1e6 /
                          std::chrono::duration<double>(oursCpu).count(),
                      100);
}
BENCHMARK(BM_AdventureJsonAgainstPlainParseAndDump)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
