// One battle clock tick with its drawing, 5 members against 8 monsters on the
// 12 by 12 grid, at the play screen's size (bench/playscreen.h).
//   BM_BattleTickAgainstTileBlit: against a baseline that only fills the frame
//     and blits the 144 tiles, the two in turn over many rounds; "ratio" is the
//     median of the rounds' ratios of the tick's time over the baseline's
//     (target: at most 3).
//   BM_BattleFrameAsSeen: the tick on the play screen as the player sees it, the
//     frame shown and painted; "frame_ms", the median tick, at most 4 (thread
//     CPU time).
#include "bench/benchreport.h"
#include "bench/playscreen.h"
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

#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// The battle of the benchmarks, drawn on AScreen.
struct TBenchBattle {
    TTilePictures Pictures;
    TFakeCatalogue Catalogue;
    TFakeGameContext Context;
    TParty& Party = Context.MakeParty();
    TMonsterCharacter Adversary;
    TFakeEngineHost Host;
    TBattleEngine Engine;

    explicit TBenchBattle(TGameScreen* AScreen) : Engine(&Host, AScreen) {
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
        Adversary.TemplateTitle = "Goblin";
        Host.Party = &Party;
        Engine.MainMap.GenerateMap(ttGrass, ttGrass, ttGrass);
        for (int X = 0; X < 12; ++X)
            for (int Y = 0; Y < 12; ++Y)
                Engine.MainMap.TheMap[X][Y].Image = &Pictures.GetImageTerrain(X % 3 == 0 ? ttForest : ttGrass);
        Engine.Init(&Party, &Adversary);
        Engine.Pause();
    }

    bool Ready(benchmark::State& State) {
        if (Engine.MonsterParty()->Monsters.size() == 8)
            return true;
        State.SkipWithError("the monster group was not built");
        return false;
    }
};

void BM_BattleTickAgainstTileBlit(benchmark::State& State) {
    TNullScreen Screen(cPlayScreenSize);
    TBenchBattle Battle(&Screen);
    if (!Battle.Ready(State))
        return;
    TBattleEngine& Engine = Battle.Engine;
    QImage Baseline(Screen.ScreenSize(), QImage::Format_ARGB32_Premultiplied);
    const TRounds Rounds = TimeRounds(
        State, TTiming::Wall, [&] { Engine.BattleTimerTick(); },
        [&] {
            {
                QPainter Painter(&Baseline);
                Painter.fillRect(Baseline.rect(), QColor(32, 32, 32));
                for (int X = 0; X < 12; ++X)
                    for (int Y = 0; Y < 12; ++Y)
                        Painter.drawImage(X * 32, Y * 32, *Engine.MainMap.TheMap[X][Y].Image);
            }
            Screen.ShowFrame(Baseline);
            benchmark::DoNotOptimize(Baseline.constBits());
        });
    ReportMedianRatio(State, Rounds, "tick_ms", "blit_ms", 3);
}
BENCHMARK(BM_BattleTickAgainstTileBlit)->Unit(benchmark::kMicrosecond);

void BM_BattleFrameAsSeen(benchmark::State& State) {
    TShownPlayScreen Screen;
    TBenchBattle Battle(&Screen);
    if (!Battle.Ready(State))
        return;
    MeasureAsSeen(
        State, Screen, [&] { Battle.Engine.BattleTimerTick(); }, "frame_ms", cFrameTargetMs);
}
BENCHMARK(BM_BattleFrameAsSeen)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
