// One battle clock tick with its drawing, 5 members against 8 monsters on the
// 12 by 12 grid, against a baseline that only fills the frame and blits the 144
// tiles. "ratio" is the tick's time over the baseline's (target: at most 3; the
// tick itself should stay under 1 ms).
#include "bench/benchreport.h"
#include "engines/battleengine.h"
#include "storage/tilepictures.h"
#include "tests/support/fakecatalogue.h"
#include "tests/support/fakeenginehost.h"
#include "tests/support/fakegamecontext.h"
#include "world/basecharacter.h"
#include "world/monster.h"
#include "world/monstercharacter.h"
#include "world/monsterparty.h"
#include "world/party.h"

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

void BM_BattleTickAgainstTileBlit(benchmark::State& State) {
    TTilePictures Pictures;
    TFakeCatalogue Catalogue;
    TFakeGameContext Context;
    TParty& Party = Context.MakeParty();
    auto Goblin = std::make_unique<TMonster>();
    Goblin->Title = "Goblin";
    Goblin->HPMin = Goblin->HPMax = 8;
    Goblin->PartyMin = Goblin->PartyMax = 7;
    Goblin->Frames = {Pictures.ilMonsters[10], Pictures.ilMonsters[11]};
    Catalogue.AddMonster(std::move(Goblin));
    for (int I = 0; I < 5; ++I) {
        auto Member = std::make_unique<TBaseCharacter>();
        Member->ID = I + 1;
        Member->Title = QString("M%1").arg(I + 1);
        Member->HitPoints = Member->MaxHitPoints = 20;
        Member->Frames = {Pictures.imlCitizens[I], Pictures.imlCitizens[I + 1]};
        Party.Add(std::move(Member));
    }
    TMonsterCharacter Adversary;
    Adversary.TemplateTitle = "Goblin";

    TFakeEngineHost Host;
    Host.Party = &Party;
    TFakeGameScreen Screen(QSize(12 * 32, 12 * 32));
    TBattleEngine Engine(&Host, &Screen);
    Engine.MainMap.GenerateMap(ttGrass, ttGrass, ttGrass);
    for (int X = 0; X < 12; ++X)
        for (int Y = 0; Y < 12; ++Y)
            Engine.MainMap.TheMap[X][Y].Image = &Pictures.GetImageTerrain(X % 3 == 0 ? ttForest : ttGrass);
    Engine.Init(&Party, &Adversary);
    Engine.Pause();
    if (Engine.MonsterParty()->Monsters.size() != 8) {
        State.SkipWithError("the monster group was not built");
        return;
    }

    QImage Baseline(Screen.ScreenSize(), QImage::Format_ARGB32_Premultiplied);
    std::chrono::nanoseconds Ours{0};
    std::chrono::nanoseconds Plain{0};
    for (auto _ : State) {
        const auto T0 = std::chrono::steady_clock::now();
        Engine.BattleTimerTick();
        benchmark::DoNotOptimize(Screen.LastFrame.constBits());
        const auto T1 = std::chrono::steady_clock::now();
        {
            QPainter Painter(&Baseline);
            Painter.fillRect(Baseline.rect(), QColor(32, 32, 32));
            for (int X = 0; X < 12; ++X)
                for (int Y = 0; Y < 12; ++Y)
                    Painter.drawImage(X * 32, Y * 32, *Engine.MainMap.TheMap[X][Y].Image);
        }
        Screen.ShowFrame(Baseline);
        benchmark::DoNotOptimize(Screen.LastFrame.constBits());
        const auto T2 = std::chrono::steady_clock::now();
        Ours += T1 - T0;
        Plain += T2 - T1;
    }
    ReportAgainstBaseline(State, Ours, "tick_ms", Plain, "blit_ms");
}
BENCHMARK(BM_BattleTickAgainstTileBlit)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The engine's clock is a QTimer, which wants an application object.
    QGuiApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
