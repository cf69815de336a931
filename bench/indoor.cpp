// The indoor engine's frame and key step against the least a frame must do:
// fill the screen and blit one tile per visible cell. A 100 x 100 town with 60
// townsfolk on a 1400 x 900 screen; counter "ratio" is the engine's time over
// that baseline (at most 3 for a frame, at most 0.25 for a key step drawn
// without a screen).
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

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>

namespace {

// Thread CPU time: the machine is shared, and wall time swings with its load.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

const QSize ScreenSize(1400, 900);

struct TTownBench {
    TTilePictures Pictures;
    TPictureCatalogue Catalogue{Pictures};
    TFakeGameContext Context;
    TFakeEngineHost Host;
    TFakeGameScreen Screen{ScreenSize};
    TLocation Town;
    TIndoorEngine Engine{Host};

    TTownBench() {
        TRandomService::Instance().Seed(100);
        Town.LocationType = ltTown;
        Town.Lighting = 2;
        Town.MapWidth = Town.MapHeight = 100;
        QString text;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const int roll = Random(100);
                const TTerrainType t = x % 10 == 5 || y % 12 == 6 ? ttPath
                                       : roll < 8                ? ttWall
                                       : roll < 16               ? ttForest
                                       : roll < 18               ? ttWater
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
        Engine.GameScreen = &Screen;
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
                if (const QImage* tile = Engine.MainMap.TheMap[Engine.CameraPos.x() + i][Engine.CameraPos.y() + j].Image)
                    painter.drawImage(i * 32, j * 32, *tile);
    }

    double BaselineSeconds() const {
        QImage frame(ScreenSize, QImage::Format_ARGB32_Premultiplied);
        const int rounds = 200;
        for (int r = 0; r < 20; ++r)   // warm-up, as the benchmark loops get
            BaselineFrame(frame);
        const double start = CpuSeconds();
        for (int r = 0; r < rounds; ++r) {
            BaselineFrame(frame);
            benchmark::DoNotOptimize(frame.constBits());
        }
        return (CpuSeconds() - start) / rounds;
    }
};


void IndoorBaselineFrame(benchmark::State& state) {
    TTownBench bench;
    QImage frame(ScreenSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        bench.BaselineFrame(frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

// The baseline is drawn beside each engine frame and timed apart, so a swing in
// the machine's load weighs on both sides of the ratio alike.
void IndoorFrame(benchmark::State& state) {
    TTownBench bench;
    QImage frame(ScreenSize, QImage::Format_ARGB32_Premultiplied);
    bench.BaselineSeconds();
    double spent = 0, baseline = 0;
    for (auto _ : state) {
        double start = CpuSeconds();
        bench.Engine.GameTimerTick();
        spent += CpuSeconds() - start;
        state.PauseTiming();
        start = CpuSeconds();
        bench.BaselineFrame(frame);
        benchmark::DoNotOptimize(frame.constBits());
        baseline += CpuSeconds() - start;
        state.ResumeTiming();
    }
    state.counters["ratio"] = spent / baseline;
}

void IndoorKeyStepWithoutDrawing(benchmark::State& state) {
    TTownBench bench;
    const double baseline = bench.BaselineSeconds();
    bench.Engine.GameScreen = nullptr;
    bench.Engine.Resume();
    bench.Engine.Timer().stop();
    double spent = 0;
    bool left = true;
    for (auto _ : state) {
        const double start = CpuSeconds();
        bench.Engine.ProcessKey(left ? VK_LEFT : VK_RIGHT);
        spent += CpuSeconds() - start;
        left = !left;
    }
    state.counters["ratio"] = spent / static_cast<double>(state.iterations()) / baseline;
}

} // namespace

BENCHMARK(IndoorBaselineFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(IndoorFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(IndoorKeyStepWithoutDrawing)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
