// The large adventure of the adventure benchmark stored and loaded by the data
// module, next to that adventure's own JSON write and read.
//   save: SaveAdventure (which writes the JSON and then the row) against
//         SaveToJSON alone, in wall time, as the save waits for the disk;
//         "ratio" is save over JSON write.
//   load: LoadAdventures followed by the JSON read that opens the adventure,
//         against the JSON read alone, in the thread's CPU time (the work
//         itself, faults of fresh memory included); "ratio" is load over JSON
//         read.
// Each ratio is the median of the ratios of many rounds, both sides run in
// turn in each (bench/benchreport.h: TimeRounds). Target for both: storage adds
// at most half again (ratio <= 1.5).
#include "bench/benchreport.h"
#include "storage/datamodule.h"
#include "tests/support/largeadventure.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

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
    const TRounds rounds = TimeRounds(
        State, TTiming::Wall, [&] { stored.Module.SaveAdventure(&stored.Adventure); },
        [&] {
            const QString text = stored.Adventure.SaveToJSON(true, false);
            benchmark::DoNotOptimize(text.constData());
        });
    ReportTextSize(State, stored.Adventure.AdventureJSON);
    ReportMedianRatio(State, rounds, "storage_ms", "json_ms", 1.5);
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
    const TRounds rounds = TimeRounds(
        State, TTiming::ThreadCpu,
        [&] {
            TAdventure* opened = stored.Open();
            benchmark::DoNotOptimize(opened->Locations.data());
        },
        [&] {
            previous = std::move(readFromText);
            readFromText = std::make_unique<TAdventure>();
            readFromText->LoadFromJSON(text, false, false);
            benchmark::DoNotOptimize(readFromText->Locations.data());
        });
    ReportTextSize(State, text);
    ReportMedianRatio(State, rounds, "storage_ms", "json_ms", 1.5);
}

} // namespace

BENCHMARK(BM_SaveAdventureAgainstJsonWrite)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_LoadAdventuresAgainstJsonRead)->Unit(benchmark::kMillisecond)->Iterations(150);
BENCHMARK_MAIN();
