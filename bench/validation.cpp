// Validation of an adventure as the creator runs it (the seal check, then every
// check with every message listed) on the large adventure of the benchmarks at
// 40 and at 160 places, each against one walk over the same adventure's
// characters and containers in the same run (thread CPU time): the walk grows
// linearly, and takes the larger adventure's worse use of the caches out of the
// figure. "growth" is validation over walk at 160 places over the same at 40:
// at most 2 (n log n gives 1.4; a check that walks every place for each quest or
// character gives 4).
#include "bench/benchreport.h"
#include "tests/support/largeadventure.h"
#include "world/container.h"
#include "world/inventoryitem.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

std::chrono::nanoseconds ValidationTime(TAdventure& AAdventure) {
    const auto start = ThreadCpuTime();
    benchmark::DoNotOptimize(AAdventure.FixBadSeals(false));
    bool characterError = false, monsterError = false;
    QStringList messages;
    benchmark::DoNotOptimize(AAdventure.ValidateAdventure(characterError, monsterError, &messages));
    return ThreadCpuTime() - start;
}

std::chrono::nanoseconds WalkTime(const TAdventure& AAdventure) {
    const auto start = ThreadCpuTime();
    qsizetype seen = 0;
    AAdventure.ForEachCharacter([&](TBaseCharacter* Character) {
        seen += Character->Title.size() + Character->TemplateTitle.size();
        return true;
    });
    AAdventure.ForEachItemContainer([&](TContainerOfInventory* Container) {
        for (const auto& item : Container->InventoryItems)
            seen += item->Title.size();
        return true;
    });
    benchmark::DoNotOptimize(seen);
    return ThreadCpuTime() - start;
}

void BM_ValidationGrowth(benchmark::State& State) {
    TFakeCatalogue catalogue;
    AddLargeAdventureCatalogue(catalogue);
    TAdventure small, large;
    FillLargeAdventure(small, 40);
    FillLargeAdventure(large, 160);
    std::chrono::nanoseconds smallCheck{0}, smallWalk{0}, largeCheck{0}, largeWalk{0};
    for (auto _ : State) {
        smallWalk += WalkTime(small);
        smallCheck += ValidationTime(small);
        largeWalk += WalkTime(large);
        largeCheck += ValidationTime(large);
    }
    const double iterations = static_cast<double>(State.iterations());
    State.counters["places_40_ms"] = Milliseconds(smallCheck) / iterations;
    State.counters["places_160_ms"] = Milliseconds(largeCheck) / iterations;
    if (smallCheck.count() > 0 && largeWalk.count() > 0) {
        const double smallRatio = static_cast<double>(smallCheck.count()) / static_cast<double>(smallWalk.count());
        const double largeRatio = static_cast<double>(largeCheck.count()) / static_cast<double>(largeWalk.count());
        ReportAtMost(State, "growth", largeRatio / smallRatio, 2);
    }
}
BENCHMARK(BM_ValidationGrowth)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
