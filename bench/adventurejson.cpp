// A large adventure (40 locations with 60 by 60 maps, 400 characters, 200 quests)
// written in its stored form and read back, against plain nlohmann::json::parse
// plus dump of the same text, both in the thread's CPU time, in turn over many
// rounds. "ratio" is the median of the rounds' ratios of our time over the
// plain one (target: at most 3). The reference is slower than ours, so the ratio
// alone would let ours grow unseen: "roundtrip_mb_s", the text's megabytes
// written and read back a second in our median round, must stay at least 100.
#include "bench/benchreport.h"
#include "tests/support/largeadventure.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {

void BM_AdventureJsonAgainstPlainParseAndDump(benchmark::State& State) {
    TFakeCatalogue catalogue;
    AddLargeAdventureCatalogue(catalogue);

    TAdventure adventure;
    FillLargeAdventure(adventure);
    const std::string text = adventure.SaveToJSON(true, false).toStdString();

    const TRounds rounds = TimeRounds(
        State, TTiming::ThreadCpu,
        [&] {
            const QString written = adventure.SaveToJSON(true, false);
            TAdventure copy;
            copy.LoadFromJSON(written, true, false);
            benchmark::DoNotOptimize(copy.Locations.data());
        },
        [&] {
            nlohmann::json document = nlohmann::json::parse(text);
            std::string dumped = document.dump();
            benchmark::DoNotOptimize(dumped.data());
        });
    State.counters["text_bytes"] = static_cast<double>(text.size());
    ReportMedianRatio(State, rounds, "ours_ms", "plain_ms", 3);
    ReportAtLeast(State, "roundtrip_mb_s", MegabytesPerSecond(static_cast<double>(text.size()), Median(rounds.Ours)),
                  100);
}
BENCHMARK(BM_AdventureJsonAgainstPlainParseAndDump)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace

BENCHMARK_MAIN();
