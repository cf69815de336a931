// Time of the data module's start-up: a first start (database created and
// seeded) and a second start on the same folder (open and load only).
#include "storage/datamodule.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void FirstStart(benchmark::State& state) {
    // Folders are made and removed outside the measured time.
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
    for (auto _ : state) {
        state.PauseTiming();
        folders.push_back(std::make_unique<QTemporaryDir>());
        state.ResumeTiming();
        TdmData module(folders.back()->path());
        if (!module.LoadData(nullptr))
            state.SkipWithError(module.LastLoadError().toStdString().c_str());
    }
}

void SecondStart(benchmark::State& state) {
    QTemporaryDir folder;
    {
        TdmData first(folder.path());
        if (!first.LoadData(nullptr))
            state.SkipWithError(first.LastLoadError().toStdString().c_str());
    }
    for (auto _ : state) {
        TdmData module(folder.path());
        if (!module.LoadData(nullptr))
            state.SkipWithError(module.LastLoadError().toStdString().c_str());
    }
}

} // namespace

BENCHMARK(FirstStart)->Unit(benchmark::kMillisecond);
BENCHMARK(SecondStart)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
