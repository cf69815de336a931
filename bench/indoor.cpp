// The indoor engine in a 100 x 100 town with 60 townsfolk.
//   IndoorFrame, IndoorStep: a frame, and a key step with its drawing (the step,
//     the townsfolk's move and the frame), against the least a frame must do:
//     fill a 1400 x 900 screen and blit one tile per visible cell, the two in
//     turn over many rounds; "ratio" is the median of the rounds' ratios of the
//     engine's time over the baseline's (targets: at most 3 and 4).
//   IndoorFrameAsSeen, IndoorStepAsSeen: the same on the play screen as the
//     player sees it (bench/playscreen.h), 1920 by 1080, the frame shown and
//     painted; "frame_ms" at most 4, "step_ms" at most 8, each the median of
//     its iterations.
// All times are thread CPU time.
#include "bench/benchreport.h"
#include "bench/playscreen.h"
#include "engines/indoorengine.h"
#include "platform/random.h"
#include "storage/tilepictures.h"
#include "tests/support/fakeenginehost.h"
#include "tests/support/fakegamecontext.h"
#include "tests/support/picturecatalogue.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/location.h"
#include "world/party.h"

#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const QSize ScreenSize(1400, 900);

struct TTownBench {
    TTilePictures Pictures;
    TPictureCatalogue Catalogue{Pictures};
    TFakeGameContext Context;
    TFakeEngineHost Host;
    TNullScreen Screen{ScreenSize};
    TLocation Town;
    TIndoorEngine Engine{Host};

    explicit TTownBench(TGameScreen* AScreen = nullptr) {
        TRandomService::Instance().Seed(100);
        Town.LocationType = ltTown;
        Town.Lighting = 2;
        Town.MapWidth = Town.MapHeight = 100;
        QString text;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const int roll = Random(100);
                const TTerrainType t = x % 10 == 5 || y % 12 == 6 ? ttPath
                                       : roll < 8                 ? ttWall
                                       : roll < 16                ? ttForest
                                       : roll < 18                ? ttWater
                                                                  : ttGrass;
                text += " " + QString::number(static_cast<int>(t));
            }
        Town.SetMapTiles(text);
        for (int i = 0; i < 60; ++i) {
            auto person = std::make_unique<TBaseCharacter>(true);
            person->Title = "Townsfolk";
            person->X = 30 + i % 12 * 3;
            person->Y = 38 + i / 12 * 4;
            person->Frames = {Pictures.imlCitizens[1 + i % 20 * 2], Pictures.imlCitizens[2 + i % 20 * 2]};
            Town.AddCharacter(std::move(person));
        }
        for (int i = 0; i < 6; ++i) {
            Town.Chests.push_back(std::make_unique<TContainerOfInventory>(true));
            Town.Chests.back()->X = 40 + i;
            Town.Chests.back()->Y = 45;
        }
        Host.Party = &Context.MakeParty();
        Host.Location = &Town;
        Engine.SetSprites(&Pictures);
        Engine.GameScreen = AScreen ? AScreen : &Screen;
        Engine.MainMap.BuildMapFromLocation(&Town);
        Engine.Init(&Town, false, false);
        Engine.Pause();
        Engine.PlayerPos = QPoint(50, 50);
        Engine.CenterCamera();
    }

    // Fill and blit: the floor any frame of this size costs.
    void BaselineFrame(QImage& Frame) const {
        Frame.fill(QColor(32, 32, 32));
        QPainter painter(&Frame);
        for (int i = 0; i < ScreenSize.width() / 32; ++i)
            for (int j = 0; j < ScreenSize.height() / 32; ++j)
                if (const QImage* tile =
                        Engine.MainMap.TheMap[Engine.CameraPos.x() + i][Engine.CameraPos.y() + j].Image)
                    painter.drawImage(i * 32, j * 32, *tile);
    }
};

// The engine's work and the baseline in turn, over many rounds; "ratio" is the
// median of the rounds' ratios.
template <class Work>
void AgainstBaseline(benchmark::State& state, TTownBench& bench, Work AWork, double Target) {
    QImage frame(ScreenSize, QImage::Format_ARGB32_Premultiplied);
    const TRounds rounds = TimeRounds(state, TTiming::ThreadCpu, AWork, [&] {
        bench.BaselineFrame(frame);
        benchmark::DoNotOptimize(frame.constBits());
    });
    ReportMedianRatio(state, rounds, "engine_ms", "baseline_ms", Target);
}

// A key step as the player makes it: left and right in turn. The engine's clock
// is stopped; the benchmark's loop stands in for it.
auto KeyStep(TTownBench& bench) {
    bench.Engine.Resume();
    bench.Engine.Timer().stop();
    return [&bench, left = true]() mutable {
        bench.Engine.ProcessKey(left ? VK_LEFT : VK_RIGHT);
        left = !left;
    };
}

void IndoorFrame(benchmark::State& state) {
    TTownBench bench;
    AgainstBaseline(
        state, bench, [&] { bench.Engine.GameTimerTick(); }, 3);
}

void IndoorStep(benchmark::State& state) {
    TTownBench bench;
    AgainstBaseline(state, bench, KeyStep(bench), 4);
}

void IndoorFrameAsSeen(benchmark::State& state) {
    TShownPlayScreen screen;
    TTownBench bench(&screen);
    MeasureAsSeen(
        state, screen, [&] { bench.Engine.GameTimerTick(); }, "frame_ms", cFrameTargetMs);
}

void IndoorStepAsSeen(benchmark::State& state) {
    TShownPlayScreen screen;
    TTownBench bench(&screen);
    MeasureAsSeen(state, screen, KeyStep(bench), "step_ms", cStepTargetMs);
}

} // namespace

BENCHMARK(IndoorFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(IndoorStep)->Unit(benchmark::kMillisecond);
BENCHMARK(IndoorFrameAsSeen)->Unit(benchmark::kMillisecond);
BENCHMARK(IndoorStepAsSeen)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
