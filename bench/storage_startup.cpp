// Time of the data module's part of program start: a first start (database
// created and seeded) and a second start on the same folder (open and load
// only). Each start runs what the main window's start-up asks of the module:
// LoadData, then the auxiliary armour and the monster templates. Wall time, as
// the player waits for the disk as well: "start_ms", the median start of many,
// at most 1000 for a first start and 500 for a second.
#include "bench/benchreport.h"
#include "storage/datamodule.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// As at program start, the module is installed first, so the templates seeded
// take their pictures from it.
bool StartModule(const QString& AFolder, benchmark::State& state) {
    TdmData module(AFolder);
    InstallDataModule(&module);
    const bool ok = module.LoadData(nullptr);
    if (ok) {
        module.LoadCommonAuxArmor();
        module.LoadMonsters();
    } else {
        state.SkipWithError(module.LastLoadError().toStdString().c_str());
    }
    InstallDataModule(nullptr);
    return ok;
}

void FirstStart(benchmark::State& state) {
    // Each start on a folder of its own, made and removed outside the measured time.
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
    const std::vector<double> times = TimesOfIterations(
        state, TTiming::Wall, [&] { StartModule(folders.back()->path(), state); },
        [&] { folders.push_back(std::make_unique<QTemporaryDir>()); });
    ReportMedianAtMost(state, "start_ms", times, 1000);
}

void SecondStart(benchmark::State& state) {
    QTemporaryDir folder;
    if (!StartModule(folder.path(), state))
        return;
    const std::vector<double> times =
        TimesOfIterations(state, TTiming::Wall, [&] { StartModule(folder.path(), state); });
    ReportMedianAtMost(state, "start_ms", times, 500);
}

} // namespace

BENCHMARK(FirstStart)->Unit(benchmark::kMillisecond);
BENCHMARK(SecondStart)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
