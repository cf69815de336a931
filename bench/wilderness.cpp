// The wilderness engine on a 200 by 200 wilderness with 40 parties, 20 chests and
// 20 markers.
//   BM_WildernessFrame, BM_WildernessStep: one frame, and one step with its
//     drawing (the step, the monsters' move and the frame), against a baseline in
//     the same run that only fills a 1400 by 900 image and blits each view cell's
//     tile, the two in turn over many rounds; "ratio" is the median of the
//     rounds' ratios of our time over the baseline's (targets: at most 3 and 4).
//   BM_WildernessFrameAsSeen, BM_WildernessStepAsSeen: the same on the play
//     screen as the player sees it (bench/playscreen.h), 1920 by 1080, the frame
//     shown and painted; "frame_ms" at most 4, "step_ms" at most 8 (each the
//     median of its iterations, thread CPU time).
#include "bench/benchreport.h"
#include "bench/playscreen.h"
#include "engines/gamescreen.h"
#include "engines/outdoorengine.h"
#include "platform/random.h"
#include "tests/support/adventurefixture.h"
#include "tests/support/fakeenginehost.h"
#include "tests/support/picturecatalogue.h"
#include "world/container.h"
#include "world/location.h"
#include "world/monstercharacter.h"
#include "world/party.h"

#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

constexpr QSize ScreenSize(1400, 900);
} // namespace

// Holds the rest off: a rest (with its forage and, now and then, a restock of the
// wilderness) is not a step, and would be measured as one every 29 steps.
class TOutDoorEngineProbe {
public:
    static void PutOffRest(TOutDoorEngine& Engine) { Engine.FRestRoundCount = 21; }
};

namespace {

const TTilePictures& Pictures() {
    static const TTilePictures pictures;
    return pictures;
}

struct TBenchWilderness {
    TPictureCatalogue Catalogue{Pictures()};
    TFakeEngineHost Host;
    TNullScreen Screen{ScreenSize};
    TAdventure Adventure;
    TParty Party;
    TLocation* Wilderness;

    TBenchWilderness() {
        TRandomService::Instance().Seed(19);
        Wilderness = &AddLocation(Adventure, 0, ltWilderness);
        Wilderness->MapWidth = 200;
        Wilderness->MapHeight = 200;
        // Mostly open land with woods, hills and water, and a mountain here and
        // there, so most of the view is in sight and drawn.
        const TTerrainType kinds[] = {ttGrass, ttGrass, ttGrass, ttGrass, ttForest, ttForest,
                                      ttHill,  ttShrub, ttPath,  ttWater, ttSwamp};
        QString text;
        for (int i = 0; i < 200 * 200; ++i)
            text += " " + QString::number(Random(60) == 0 ? ttMountain : kinds[Random(std::size(kinds))]);
        Wilderness->SetMapTiles(text);
        const QImage monsterPicture = Pictures().ilMonsters.value(5);
        for (int i = 0; i < 40; ++i) {
            auto monster = std::make_unique<TMonsterCharacter>();
            monster->HitPoints = 10;
            monster->X = 80 + Random(40);
            monster->Y = 80 + Random(40);
            monster->Frames = {monsterPicture};
            Wilderness->AddCharacter(std::move(monster));
        }
        for (int i = 0; i < 20; ++i) {
            auto chest = std::make_unique<TContainerOfInventory>(true);
            chest->X = 80 + Random(40);
            chest->Y = 80 + Random(40);
            chest->IsVisible = i % 2 == 0;
            Wilderness->Chests.push_back(std::move(chest));
            auto marker = std::make_unique<TVisualMarker>();
            marker->X = 80 + Random(40);
            marker->Y = 80 + Random(40);
            Wilderness->VisualMarkers.push_back(std::move(marker));
        }
        auto member = std::make_unique<TBaseCharacter>();
        member->HitPoints = 10;
        Party.Add(std::move(member));
        Host.Party = &Party;
        Host.Adventure = &Adventure;
    }

    std::unique_ptr<TOutDoorEngine> MakeEngine(TGameScreen* AScreen) {
        auto engine = std::make_unique<TOutDoorEngine>(Host);
        engine->MainMap = std::make_unique<TOutDoorMap>();
        engine->MainMap->BuildMapFromLocation(Wilderness);
        engine->GameScreen = AScreen;
        engine->Init(Wilderness, false);
        engine->PlayerPos = QPoint(100, 100);
        engine->Resize();
        engine->Pause(); // the benchmark calls the tick itself
        return engine;
    }
};

// Fills an image and blits the tile of each view cell: the least a frame costs.
class TBaseline {
public:
    explicit TBaseline(const TOutDoorMap& Map) : FMap(Map), FImage(ScreenSize, QImage::Format_ARGB32_Premultiplied) {}
    void Draw() {
        FImage.fill(QColor(32, 32, 32));
        QPainter painter(&FImage);
        for (int i = 0; i < ScreenSize.width() / 32; ++i)
            for (int j = 0; j < ScreenSize.height() / 32; ++j)
                if (const QImage* tile = FMap.TheMap[79 + i][86 + j].Image)
                    painter.drawImage(32 * i, 32 * j, *tile);
        benchmark::DoNotOptimize(FImage.constBits());
    }

private:
    const TOutDoorMap& FMap;
    QImage FImage;
};

void BM_WildernessFrame(benchmark::State& State) {
    TBenchWilderness world;
    auto engine = world.MakeEngine(&world.Screen);
    TBaseline baseline(*engine->MainMap);
    const TRounds rounds = TimeRounds(
        State, TTiming::Wall,
        [&] {
            engine->GameTimerTimer();
            benchmark::DoNotOptimize(engine->Frame().constBits());
        },
        [&] { baseline.Draw(); });
    ReportMedianRatio(State, rounds, "frame_ms", "baseline_ms", 3);
}
BENCHMARK(BM_WildernessFrame)->Unit(benchmark::kMillisecond);

// A step as the player makes it: one arrow key, left and right in turn, with
// the rest held off (a rest is not a step).
void TakeStep(TOutDoorEngine& Engine, int Step) {
    TOutDoorEngineProbe::PutOffRest(Engine);
    Engine.ProcessKey(Step % 2 ? VK_LEFT : VK_RIGHT);
}

void BM_WildernessStep(benchmark::State& State) {
    TBenchWilderness world;
    auto engine = world.MakeEngine(&world.Screen);
    // Lets keys through; its clock never fires, as no event loop runs.
    engine->Resume();
    TBaseline baseline(*engine->MainMap);
    int step = 0;
    const TRounds rounds = TimeRounds(
        State, TTiming::Wall, [&] { TakeStep(*engine, ++step); }, [&] { baseline.Draw(); });
    ReportMedianRatio(State, rounds, "step_ms", "baseline_ms", 4);
}
BENCHMARK(BM_WildernessStep)->Unit(benchmark::kMillisecond);

void BM_WildernessFrameAsSeen(benchmark::State& State) {
    TBenchWilderness world;
    TShownPlayScreen screen;
    auto engine = world.MakeEngine(&screen);
    MeasureAsSeen(
        State, screen, [&] { engine->GameTimerTimer(); }, "frame_ms", cFrameTargetMs);
}
BENCHMARK(BM_WildernessFrameAsSeen)->Unit(benchmark::kMillisecond);

void BM_WildernessStepAsSeen(benchmark::State& State) {
    TBenchWilderness world;
    TShownPlayScreen screen;
    auto engine = world.MakeEngine(&screen);
    engine->Resume();
    int step = 0;
    MeasureAsSeen(
        State, screen, [&] { TakeStep(*engine, ++step); }, "step_ms", cStepTargetMs);
}
BENCHMARK(BM_WildernessStepAsSeen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
