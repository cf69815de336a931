// The large adventure of the adventure benchmark stored and loaded by the data
// module, next to that adventure's own JSON write and read.
//   save: SaveAdventure (which writes the JSON and then the row) against
//         SaveToJSON alone; "ratio" is save over JSON write.
//   load: LoadAdventures followed by the JSON read that opens the adventure,
//         against the JSON read alone; "ratio" is the ratio of the totals of
//         all iterations, each side timed in the thread's CPU time (each pair
//         runs back to back, but on a loaded machine a wall-clock pause of a
//         few milliseconds, when the thread waits for a processor, lands on one
//         side or the other and swings a ratio of a few iterations by a third;
//         the work itself, faults of fresh memory included, is what is timed).
// Target for both: storage adds at most half again (ratio <= 1.5).
#include "bench/benchreport.h"
#include "storage/datamodule.h"
#include "tests/support/largeadventure.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using TClock = std::chrono::steady_clock;

struct TStoredAdventure {
    QTemporaryDir Folder;
    TFakeCatalogue Catalogue;
    TdmData Module{Folder.path()};
    TAdventure Adventure;

    bool Start(benchmark::State& State) {
        if (!Module.LoadData(nullptr)) {
            State.SkipWithError(Module.LastLoadError().toStdString().c_str());
            return false;
        }
        AddLargeAdventureCatalogue(Catalogue);
        FillLargeAdventure(Adventure);
        return true;
    }

    // What opening the last adventure asks of the module and the adventure.
    TAdventure* Open() {
        Module.LoadAdventures();
        TAdventure* opened = Module.Adventures().at(0);
        opened->LoadFromJSON(opened->AdventureJSON, false, false);
        Module.HoldAdventure(opened);
        return opened;
    }
};

void ReportTextSize(benchmark::State& State, const QString& AText) {
    State.counters["json_chars"] = static_cast<double>(AText.size());
}

void BM_SaveAdventureAgainstJsonWrite(benchmark::State& State) {
    TStoredAdventure stored;
    if (!stored.Start(State))
        return;
    stored.Module.SaveAdventure(&stored.Adventure); // the row exists; each save updates it
    std::chrono::nanoseconds save{0}, json{0};
    for (auto _ : State) {
        const auto t0 = TClock::now();
        const QString text = stored.Adventure.SaveToJSON(true, false);
        benchmark::DoNotOptimize(text.constData());
        const auto t1 = TClock::now();
        stored.Module.SaveAdventure(&stored.Adventure);
        const auto t2 = TClock::now();
        json += t1 - t0;
        save += t2 - t1;
    }
    ReportTextSize(State, stored.Adventure.AdventureJSON);
    ReportAgainstBaseline(State, save, "storage_ms", json, "json_ms", 1.5);
}

// Each side keeps the adventure it read last while it reads the next, and
// frees the one before, as an open keeps the adventure in play until another
// is: both fill memory the process has used already.
void BM_LoadAdventuresAgainstJsonRead(benchmark::State& State) {
    TStoredAdventure stored;
    if (!stored.Start(State))
        return;
    stored.Module.SaveAdventure(&stored.Adventure);
    const QString text = stored.Adventure.AdventureJSON;
    std::unique_ptr<TAdventure> previous, readFromText;
    std::chrono::nanoseconds load{0}, json{0};
    for (auto _ : State) {
        const auto t0 = ThreadCpuTime();
        previous = std::move(readFromText);
        readFromText = std::make_unique<TAdventure>();
        readFromText->LoadFromJSON(text, false, false);
        benchmark::DoNotOptimize(readFromText->Locations.data());
        const auto t1 = ThreadCpuTime();
        TAdventure* opened = stored.Open();
        benchmark::DoNotOptimize(opened->Locations.data());
        const auto t2 = ThreadCpuTime();
        json += t1 - t0;
        load += t2 - t1;
    }
    ReportTextSize(State, text);
    ReportAgainstBaseline(State, load, "storage_ms", json, "json_ms", 1.5);
}

} // namespace

BENCHMARK(BM_SaveAdventureAgainstJsonWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAdventuresAgainstJsonRead)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_MAIN();
