// The tile finders of one 200 by 200 location read cells parsed once from its
// map text: a few thousand finder calls, the first of which parses the text
// anew, cost a small multiple of one split of the text. The split they are
// measured against is a plain one written here, not the game's own, which the
// finders run inside: a slower one of ours would slow both sides alike and go
// unseen. The two run in turn over many rounds, in the thread's CPU time;
// "ratio" is the median of the rounds' ratios of the time of the finder calls
// over the time of one split (see the target).
#include "bench/benchreport.h"
#include "platform/random.h"
#include "world/location.h"
#include "world/tilemap.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int cSide = 200;
constexpr int cFinderCalls = 3000;
// 40 runs beside other builds (load 19-23): median 4.87, all within 4.71-5.02.
// Finders 20% slower read about 5.9; the target leaves the honest runs 12%
// above their median.
constexpr double cRatioTarget = 5.5;

// The map codes of a text: the runs of characters between blanks and commas.
QStringList PlainSplit(const QString& AText) {
    QStringList codes;
    const QChar* at = AText.constData();
    const QChar* end = at + AText.size();
    while (at < end) {
        while (at < end && (at->isSpace() || *at == QLatin1Char(',')))
            ++at;
        const QChar* start = at;
        while (at < end && !at->isSpace() && *at != QLatin1Char(','))
            ++at;
        if (at > start)
            codes.append(QString(start, at - start));
    }
    return codes;
}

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
        state, TTiming::ThreadCpu,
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
            QStringList codes = PlainSplit(location.MapTiles());
            benchmark::DoNotOptimize(codes.data());
        },
        // a changed text: the first finder reads it anew
        [&] { location.SetMapTiles(location.MapTiles() + QLatin1Char(' ')); });
    state.counters["finder_calls"] = cFinderCalls;
    ReportMedianRatio(state, rounds, "finders_ms", "split_ms", cRatioTarget);
}

} // namespace

BENCHMARK(LocationFindersAgainstOneSplit)->Unit(benchmark::kMillisecond)->Iterations(150);

BENCHMARK_MAIN();
