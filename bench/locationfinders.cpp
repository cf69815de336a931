// The tile finders of one 200 by 200 location read cells parsed once from its
// map text: a few thousand finder calls together cost about what one split of
// the text costs. "ratio" is the time of the finder calls over the time of one
// split (target: at most 2).
#include "bench/benchreport.h"
#include "platform/random.h"
#include "world/location.h"
#include "world/mapcells.h"
#include "world/tilemap.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int cSide = 200;
constexpr int cFinderCalls = 3000;

// A wilderness as the model draws them: mostly grass and forest with some
// mountains, water and paths.
QString WildernessText() {
    TRandomScope scope(std::make_shared<TRandomService>(200));
    const TTerrainType mix[] = {ttGrass, ttGrass, ttForest, ttForest, ttForest, ttMountain, ttWater, ttPath};
    TTileGrid grid;
    grid.SetSize(cSide, cSide);
    for (int x = 0; x < cSide; ++x)
        for (int y = 0; y < cSide; ++y)
            grid.TheMap[x][y].TerrainType = mix[Random(static_cast<int>(std::size(mix)))];
    return grid.MapToString();
}

double Seconds(std::chrono::steady_clock::duration Span) { return std::chrono::duration<double>(Span).count(); }

void LocationFindersAgainstOneSplit(benchmark::State& state) {
    TRandomScope scope(std::make_shared<TRandomService>(7));
    TLocation location;
    location.MapWidth = cSide;
    location.MapHeight = cSide;
    location.SetMapTiles(WildernessText());
    double findersTotal = 0, splitTotal = 0;
    for (auto _ : state) {
        location.SetMapTiles(location.MapTiles() + QLatin1Char(' ')); // a changed text: the first finder reads it anew
        const auto findersStart = std::chrono::steady_clock::now();
        int x = 0, y = 0;
        for (int i = 0; i < cFinderCalls / 4; ++i) {
            location.GetTownLocation(x, y);
            location.GetHiddenChestLocation(x, y);
            location.GetOutDoorLocation(x, y);
            location.GetChestLocation(x, y);
        }
        benchmark::DoNotOptimize(x + y);
        const auto splitStart = std::chrono::steady_clock::now();
        QStringList codes = SplitMapCodes(location.MapTiles());
        benchmark::DoNotOptimize(codes.data());
        const auto splitEnd = std::chrono::steady_clock::now();
        findersTotal += Seconds(splitStart - findersStart);
        splitTotal += Seconds(splitEnd - splitStart);
    }
    state.counters["finder_calls"] = cFinderCalls;
    if (splitTotal > 0)
        ReportAtMost(state, "ratio", findersTotal / splitTotal, 2);
}

} // namespace

BENCHMARK(LocationFindersAgainstOneSplit)->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
