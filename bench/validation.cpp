// Validation of an adventure as the creator runs it (the seal check, then every
// check with every message listed) on the large adventure of the benchmarks at
// 40 and at 160 places, each against one walk over the same adventure in the
// same run (thread CPU time). The walk reads every text validation reads (the
// characters' titles, the items' titles, the quests' narratives), so it grows
// linearly in the work and suffers the larger adventure's worse use of the caches
// as validation does: dividing by it leaves how the checks themselves grow.
// "growth" is validation over walk at 160 places over the same at 40, both sizes
// measured in turn in each of many rounds, the median of the rounds; the target
// is what n log n in the number of places gives against a linear walk,
// 160 log 160 / (40 log 40) / 4 = 1.38 (a check that walks every place for each
// quest or character gives 4).
//
// The allocator gives freed memory at the top of its heap back to the system
// once more than 128 KB of it is free, and takes it back page by page, each page
// a fault, at the next run. The messages of one validation of the large
// adventure pass that line and those of the small one do not: a step the
// allocator takes once, which two sizes alone would read as growth. The
// benchmark keeps freed memory, so the figure is the checks' own growth.
#include "bench/benchreport.h"
#include "tests/support/largeadventure.h"
#include "world/container.h"
#include "world/inventoryitem.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QHash>

#include <chrono>
#include <cmath>
#include <vector>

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
    size_t seen = 0;
    AAdventure.ForEachCharacter([&](TBaseCharacter* Character) {
        seen += qHash(Character->Title) + qHash(Character->TemplateTitle);
        return true;
    });
    AAdventure.ForEachItemContainer([&](TContainerOfInventory* Container) {
        for (const auto& item : Container->InventoryItems)
            seen += qHash(item->Title);
        return true;
    });
    for (const auto& quest : AAdventure.QuestItems)
        seen += qHash(quest->Narrative);
    benchmark::DoNotOptimize(seen);
    return ThreadCpuTime() - start;
}

void BM_ValidationGrowth(benchmark::State& State) {
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    TFakeCatalogue catalogue;
    AddLargeAdventureCatalogue(catalogue);
    TAdventure small, large;
    FillLargeAdventure(small, 40);
    FillLargeAdventure(large, 160);
    std::vector<double> smallCheck, smallWalk, largeCheck, largeWalk, growth;
    // Each adventure is validated once untimed before its walk and validation
    // are timed, so that neither of the two starts from caches the other size
    // has just filled.
    for (auto _ : State) {
        ValidationTime(small);
        smallWalk.push_back(Milliseconds(WalkTime(small)));
        smallCheck.push_back(Milliseconds(ValidationTime(small)));
        ValidationTime(large);
        largeWalk.push_back(Milliseconds(WalkTime(large)));
        largeCheck.push_back(Milliseconds(ValidationTime(large)));
        if (smallWalk.back() > 0 && smallCheck.back() > 0 && largeWalk.back() > 0)
            growth.push_back(largeCheck.back() / largeWalk.back() / (smallCheck.back() / smallWalk.back()));
    }
    State.counters["places_40_ms"] = Median(smallCheck);
    State.counters["places_160_ms"] = Median(largeCheck);
    State.counters["walk_40_ms"] = Median(smallWalk);
    State.counters["walk_160_ms"] = Median(largeWalk);
    const double nLogNOverLinear = (160 * std::log(160.0)) / (40 * std::log(40.0)) / 4;
    ReportMedianAtMost(State, "growth", growth, nLogNOverLinear);
}
BENCHMARK(BM_ValidationGrowth)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
