// Throughput of map text: a 200 by 200 wilderness map text read into a grid and
// written back to text, per round trip; bytes are those of the map text.
// "roundtrip_mb_s", the text's megabytes read and written back a second (thread
// CPU time), must stay at least 25: about a third of what it does today.
#include "bench/benchreport.h"
#include "platform/random.h"
#include "world/location.h"
#include "world/outdoormap.h"

#include <benchmark/benchmark.h>

#include <chrono>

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
    std::chrono::nanoseconds spent{0};
    for (auto _ : state) {
        const auto start = ThreadCpuTime();
        TOutDoorMap map;
        map.BuildMapFromLocation(&wilderness);
        QString written = map.MapToString();
        benchmark::DoNotOptimize(written.data());
        spent += ThreadCpuTime() - start;
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    state.counters["text_bytes"] = static_cast<double>(text.size());
    if (spent.count() > 0)
        ReportAtLeast(state, "roundtrip_mb_s",
                      static_cast<double>(text.size()) * static_cast<double>(state.iterations()) / 1e6 /
                          std::chrono::duration<double>(spent).count(),
                      25);
}

} // namespace

BENCHMARK(MapTextRoundTrip)->Arg(200)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
