// The tile finders of one 200 by 200 location read cells parsed once from its
// map text: a few thousand finder calls together cost about what one split of
// the text costs. The two run in turn over many rounds; "ratio" is the median of
// the rounds' ratios of the time of the finder calls over the time of one split
// (target: at most 2).
#include "bench/benchreport.h"
#include "platform/random.h"
#include "world/location.h"
#include "world/mapcells.h"
#include "world/tilemap.h"

#include <benchmark/benchmark.h>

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

void LocationFindersAgainstOneSplit(benchmark::State& state) {
    TRandomScope scope(std::make_shared<TRandomService>(7));
    TLocation location;
    location.MapWidth = cSide;
    location.MapHeight = cSide;
    location.SetMapTiles(WildernessText());
    const TRounds rounds = TimeRounds(
        state, TTiming::Wall,
        [&] {
            int x = 0, y = 0;
            for (int i = 0; i < cFinderCalls / 4; ++i) {
                location.GetTownLocation(x, y);
                location.GetHiddenChestLocation(x, y);
                location.GetOutDoorLocation(x, y);
                location.GetChestLocation(x, y);
            }
            benchmark::DoNotOptimize(x + y);
        },
        [&] {
            QStringList codes = SplitMapCodes(location.MapTiles());
            benchmark::DoNotOptimize(codes.data());
        },
        // a changed text: the first finder reads it anew
        [&] { location.SetMapTiles(location.MapTiles() + QLatin1Char(' ')); });
    state.counters["finder_calls"] = cFinderCalls;
    ReportMedianRatio(state, rounds, "finders_ms", "split_ms", 2);
}

} // namespace

BENCHMARK(LocationFindersAgainstOneSplit)->Unit(benchmark::kMillisecond)->Iterations(150);

BENCHMARK_MAIN();
