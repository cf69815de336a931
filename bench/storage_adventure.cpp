// The large adventure of the adventure benchmark stored and read back by the
// data module, each against a yardstick that does the same kind of work with the
// libraries alone (bench/yardsticks.h), so that a slower JSON writer or reader of
// ours shows in the ratio instead of slowing both sides alike.
//   save: SaveAdventure (our JSON write, then the row) against nlohmann/json
//         writing the same document and SQLite writing that text into a row of
//         a database kept as ours is; "ratio" is save over yardstick.
//   load: LoadAdventures followed by the JSON read that opens the adventure,
//         against SQLite reading the same text from such a row and nlohmann/json
//         parsing it; "ratio" is load over yardstick.
// Both in the thread's CPU time: both sides wait for the same disk, and the wait
// of a disk shared with other work would only add noise; what our code adds is
// processor work. Each ratio is the median of the ratios of many rounds, both
// sides run in turn in each (bench/benchreport.h: TimeRounds). The targets sit
// between the ratio's spread over many runs on a loaded machine and that
// median 20% higher (see each target).
#include "bench/benchreport.h"
#include "bench/yardsticks.h"
#include "storage/datamodule.h"
#include "tests/support/largeadventure.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// 40 runs beside other builds (load 20-23): median 0.42, all within 0.31-0.44.
// A save 20% slower reads about 0.50, a JSON writer 20% slower about 0.49; the
// target leaves the honest runs 10% above their median.
constexpr double cSaveRatioTarget = 0.46;
// 40 runs beside other builds (load 20-23): median 0.305, all within 0.29-0.32.
// An open 20% slower reads about 0.36; the target leaves the honest runs 11%
// above their median.
constexpr double cLoadRatioTarget = 0.34;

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
        Module.SaveAdventure(&Adventure); // the row exists; each save updates it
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

    // A database of its own beside the module's, holding the same text.
    TBareRow BareRow() {
        TBareRow row(Folder.filePath(QStringLiteral("yardstick.db")).toStdString());
        row.Write(Adventure.AdventureJSON.toStdString());
        return row;
    }
};

void ReportTextSize(benchmark::State& State, const QString& AText) {
    State.counters["json_chars"] = static_cast<double>(AText.size());
}

void BM_SaveAdventureAgainstLibraries(benchmark::State& State) {
    TStoredAdventure stored;
    if (!stored.Start(State))
        return;
    TBareRow row = stored.BareRow();
    const nlohmann::ordered_json document = nlohmann::ordered_json::parse(stored.Adventure.AdventureJSON.toStdString());
    const TRounds rounds = TimeRounds(
        State, TTiming::ThreadCpu, [&] { stored.Module.SaveAdventure(&stored.Adventure); },
        [&] { row.Write(document.dump()); });
    ReportTextSize(State, stored.Adventure.AdventureJSON);
    ReportMedianRatio(State, rounds, "storage_ms", "yardstick_ms", cSaveRatioTarget);
}

// Each side keeps the adventure it read last while it reads the next, and
// frees the one before, as an open keeps the adventure in play until another
// is: both fill memory the process has used already.
void BM_LoadAdventuresAgainstLibraries(benchmark::State& State) {
    TStoredAdventure stored;
    if (!stored.Start(State))
        return;
    TBareRow row = stored.BareRow();
    std::unique_ptr<nlohmann::json> previous, parsed;
    const TRounds rounds = TimeRounds(
        State, TTiming::ThreadCpu,
        [&] {
            TAdventure* opened = stored.Open();
            benchmark::DoNotOptimize(opened->Locations.data());
        },
        [&] {
            previous = std::move(parsed);
            parsed = std::make_unique<nlohmann::json>(nlohmann::json::parse(row.Read()));
            benchmark::DoNotOptimize(parsed.get());
        });
    ReportTextSize(State, stored.Adventure.AdventureJSON);
    ReportMedianRatio(State, rounds, "storage_ms", "yardstick_ms", cLoadRatioTarget);
}

} // namespace

BENCHMARK(BM_SaveAdventureAgainstLibraries)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_LoadAdventuresAgainstLibraries)->Unit(benchmark::kMillisecond)->Iterations(150);
BENCHMARK_MAIN();
