// A large adventure (40 locations with 60 by 60 maps, 400 characters, 200 quests)
// written in its stored form, and read back from it, each against nlohmann/json
// doing the same to the same text, in the thread's CPU time, in turn over many
// rounds:
//   write: SaveToJSON against nlohmann/json writing the document the text holds;
//   read:  LoadFromJSON against nlohmann/json parsing the text.
// Both sides end with the text as the game holds it (UTF-16), and start from
// the text as the game holds it. "ratio" is the median of the rounds' ratios of
// our time over the library's. Ours is some three times quicker than the
// library, so a target far above the ratio would let ours slow down unseen:
// each target sits between the ratio's spread over many runs on a loaded
// machine and that median 20% higher (see each target). "mb_s", the text's megabytes our median round handles a
// second, is a floor far below what any machine does (at least 50), against a
// reader or writer gone many times slower on a machine quick enough to hide it.
#include "bench/benchreport.h"
#include "tests/support/largeadventure.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {

// 32 runs beside other builds (load 19-23): median 0.37, all within 0.26-0.42
// (a quick run now and then). The target leaves the honest runs 22% above
// their median: it catches a SaveToJSON 20% slower, while a writer 20% slower
// (some three quarters of SaveToJSON) reads about 0.43 and is caught by the
// save benchmark (bench/storage_adventure.cpp) instead.
constexpr double cWriteRatioTarget = 0.45;
// 32 runs beside other builds (load 19-23): median 0.355, all within 0.33-0.39.
// A LoadFromJSON 20% slower reads about 0.43, a token reader 20% slower (some
// 70% of it) about 0.40; the target leaves the honest runs 15% above their
// median.
constexpr double cReadRatioTarget = 0.41;
constexpr double cMegabytesPerSecondFloor = 50;

struct TLargeAdventureText {
    TFakeCatalogue Catalogue;
    TAdventure Adventure;
    std::string Text;

    TLargeAdventureText() {
        AddLargeAdventureCatalogue(Catalogue);
        FillLargeAdventure(Adventure);
        Text = Adventure.SaveToJSON(true, false).toStdString();
    }
};

void ReportRounds(benchmark::State& State, const TRounds& ARounds, const std::string& AText, double ATarget) {
    State.counters["text_bytes"] = static_cast<double>(AText.size());
    ReportMedianRatio(State, ARounds, "ours_ms", "library_ms", ATarget);
    ReportAtLeast(State, "mb_s", MegabytesPerSecond(static_cast<double>(AText.size()), Median(ARounds.Ours)),
                  cMegabytesPerSecondFloor);
}

void BM_AdventureJsonWriteAgainstLibrary(benchmark::State& State) {
    TLargeAdventureText large;
    const nlohmann::ordered_json document = nlohmann::ordered_json::parse(large.Text);
    const TRounds rounds = TimeRounds(
        State, TTiming::ThreadCpu,
        [&] {
            const QString written = large.Adventure.SaveToJSON(true, false);
            benchmark::DoNotOptimize(written.constData());
        },
        [&] {
            const QString dumped = QString::fromStdString(document.dump());
            benchmark::DoNotOptimize(dumped.constData());
        });
    ReportRounds(State, rounds, large.Text, cWriteRatioTarget);
}
BENCHMARK(BM_AdventureJsonWriteAgainstLibrary)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_AdventureJsonReadAgainstLibrary(benchmark::State& State) {
    TLargeAdventureText large;
    const QString text = QString::fromStdString(large.Text);
    const TRounds rounds = TimeRounds(
        State, TTiming::ThreadCpu,
        [&] {
            TAdventure copy;
            copy.LoadFromJSON(text, true, false);
            benchmark::DoNotOptimize(copy.Locations.data());
        },
        [&] {
            const nlohmann::json document = nlohmann::json::parse(text.toStdString());
            benchmark::DoNotOptimize(&document);
        });
    ReportRounds(State, rounds, large.Text, cReadRatioTarget);
}
BENCHMARK(BM_AdventureJsonReadAgainstLibrary)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace

BENCHMARK_MAIN();
