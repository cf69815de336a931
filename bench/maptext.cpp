// Throughput of map text: a 200 by 200 wilderness map text read into a grid and
// written back to text, per round trip; bytes are those of the map text.
// "roundtrip_mb_s", the text's megabytes read and written back a second in the
// median round trip (thread CPU time), must stay at least 25: about a third of
// what it does today.
#include "bench/benchreport.h"
#include "platform/random.h"
#include "world/location.h"
#include "world/outdoormap.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

QString MakeMapText(int Width, int Height) {
    TRandomService::Instance().Seed(200);
    TTileGrid grid;
    grid.SetSize(Width, Height);
    for (int x = 0; x < Width; ++x)
        for (int y = 0; y < Height; ++y)
            grid.TheMap[x][y].TerrainType = static_cast<TTerrainType>(Random(TerrainTypeCount));
    return grid.MapToString();
}

void MapTextRoundTrip(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    TLocation wilderness;
    wilderness.MapWidth = size;
    wilderness.MapHeight = size;
    wilderness.SetMapTiles(MakeMapText(size, size));
    const QString& text = wilderness.MapTiles();
    const std::vector<double> times = TimesOfIterations(state, TTiming::ThreadCpu, [&] {
        TOutDoorMap map;
        map.BuildMapFromLocation(&wilderness);
        QString written = map.MapToString();
        benchmark::DoNotOptimize(written.data());
    });
    state.SetBytesProcessed(state.iterations() * text.size());
    state.counters["text_bytes"] = static_cast<double>(text.size());
    ReportAtLeast(state, "roundtrip_mb_s", MegabytesPerSecond(static_cast<double>(text.size()), Median(times)), 25);
}

} // namespace

BENCHMARK(MapTextRoundTrip)->Arg(200)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
