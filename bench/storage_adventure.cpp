// The large adventure of the adventure benchmark stored and loaded by the data
// module, next to that adventure's own JSON write and read.
//   save: SaveAdventure (which writes the JSON and then the row) against
//         SaveToJSON alone; "ratio" is save over JSON write.
//   load: LoadAdventures followed by the JSON read that opens the adventure,
//         against the JSON read alone; "ratio" is the median of the iterations'
//         own ratios (each pair runs back to back, so a time slice lost to
//         another process spoils one pair instead of the sum).
// Target for both: storage adds at most half again (ratio <= 1.5).
#include "bench/benchreport.h"
#include "storage/datamodule.h"
#include "tests/support/largeadventure.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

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
};

void ReportTextSize(benchmark::State& State, const QString& AText) {
    State.counters["json_chars"] = static_cast<double>(AText.size());
}

double MedianRatio(std::vector<double> ARatios) {
    if (ARatios.empty())
        return 0;
    std::sort(ARatios.begin(), ARatios.end());
    const size_t middle = ARatios.size() / 2;
    return ARatios.size() % 2 ? ARatios[middle] : (ARatios[middle - 1] + ARatios[middle]) / 2;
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
    ReportAgainstBaseline(State, save, "storage_ms", json, "json_ms");
}

// Few iterations: each load keeps the adventures of the loads before alive, as
// the module does for whoever still holds one. The adventures read from the text
// are kept alive the same way, so that both reads fill memory the process has
// not used before: freed and reused memory is much cheaper to fill, and would
// favour the text's read alone.
void BM_LoadAdventuresAgainstJsonRead(benchmark::State& State) {
    TStoredAdventure stored;
    if (!stored.Start(State))
        return;
    stored.Module.SaveAdventure(&stored.Adventure);
    const QString text = stored.Adventure.AdventureJSON;
    std::vector<std::unique_ptr<TAdventure>> readFromText;
    std::chrono::nanoseconds load{0}, json{0};
    std::vector<double> ratios;
    for (auto _ : State) {
        const auto t0 = TClock::now();
        readFromText.push_back(std::make_unique<TAdventure>());
        TAdventure& fromText = *readFromText.back();
        fromText.LoadFromJSON(text, false, false);
        benchmark::DoNotOptimize(fromText.Locations.data());
        const auto t1 = TClock::now();
        stored.Module.LoadAdventures();
        TAdventure* opened = stored.Module.Adventures().at(0);
        opened->LoadFromJSON(opened->AdventureJSON, false, false);
        benchmark::DoNotOptimize(opened->Locations.data());
        const auto t2 = TClock::now();
        json += t1 - t0;
        load += t2 - t1;
        ratios.push_back(std::chrono::duration<double>(t2 - t1).count() / std::chrono::duration<double>(t1 - t0).count());
    }
    ReportTextSize(State, text);
    if (json.count() > 0)
        ReportTimes(State, load, "storage_ms", json, "json_ms");
    State.counters["ratio"] = MedianRatio(ratios);
}

} // namespace

BENCHMARK(BM_SaveAdventureAgainstJsonWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAdventuresAgainstJsonRead)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK_MAIN();
