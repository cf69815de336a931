// Opening the last adventure in the main window, as the player does with Open:
// the benchmarks' 40-place adventure stored once, then opened over and over on a
// 1920 by 1080 window.
//   BM_OpenLastAdventure: "open_ms", thread CPU time an open, at most 150;
//     "draws", the frames the play screen is shown an open, at most 1.
//   BM_MemoryAfterTenOpens: "growth_mb", resident memory after the tenth open
//     over that after the first, at most 10.
#include "app/mainform.h"
#include "bench/benchreport.h"
#include "bench/playscreen.h"
#include "play/mapform.h"
#include "play/mapscreen.h"
#include "storage/datamodule.h"
#include "tests/support/largeadventure.h"
#include "tests/support/partymember.h"
#include "tests/support/ui/answeringprompts.h"
#include "tests/support/ui/recordingsoundplayer.h"
#include "world/party.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

// The main window with its data module, a party of two, and the large adventure
// stored; the places stand apart on the wilderness, so an open moves none.
class TOpeningGame {
public:
    TOpeningGame() {
        SetUserPrompts(&FPrompts);
        Main = std::make_unique<TfrmMain>(FFolder.path(), FSecrets.path());
        FData = std::make_unique<TdmData>(Main->AppFolder());
        InstallDataModule(FData.get());
        Main->Init();
        Main->SetSoundPlayer(std::make_unique<TRecordingSoundPlayer>());
        Main->MyParty()->Add(PartyMember("Mira", 14, 10))->MaxHitPoints = 12;
        Main->MyParty()->Add(PartyMember("Brom", 12, 8))->MaxHitPoints = 8;
        Main->resize(1920, 1080);
        Main->show();
        // The data module is the catalogue: its equipment lives as long as the
        // window, which the adventure's chests and characters refer to.
        TAdventure adventure;
        FillLargeAdventure(adventure);
        for (size_t i = 1; i < adventure.Locations.size(); ++i) {
            adventure.Locations[i]->XPos = static_cast<int>(i);
            adventure.Locations[i]->YPos = static_cast<int>(i * 7 % 58) + 1;
        }
        FData->SaveAdventure(&adventure);
    }
    ~TOpeningGame() {
        Main->close();
        Main.reset();
        InstallDataModule(nullptr);
        FData.reset();
        SetUserPrompts(nullptr);
    }
    bool Open(benchmark::State& State) {
        Main->OpenLastAdventure();
        if (Main->ActiveAdventure() && FPrompts.Messages.isEmpty())
            return true;
        State.SkipWithError(("the adventure did not open: " + FPrompts.Messages.join('|')).toStdString().c_str());
        return false;
    }

    std::unique_ptr<TfrmMain> Main;

private:
    QTemporaryDir FFolder;
    QTemporaryDir FSecrets;
    TAnsweringPrompts FPrompts;
    std::unique_ptr<TdmData> FData;
};

void BM_OpenLastAdventure(benchmark::State& State) {
    TOpeningGame game;
    if (!game.Open(State))  // the first open, which makes what later ones reuse
        return;
    const int framesBefore = game.Main->MapForm()->GameScreen->FramesShown();
    std::chrono::nanoseconds spent{0};
    for (auto _ : State) {
        const auto start = ThreadCpuTime();
        if (!game.Open(State))
            return;
        spent += ThreadCpuTime() - start;
    }
    ReportMillisecondsPerIteration(State, "open_ms", spent, 150);
    const int frames = game.Main->MapForm()->GameScreen->FramesShown() - framesBefore;
    ReportAtMost(State, "draws", static_cast<double>(frames) / static_cast<double>(State.iterations()), 1);
}
BENCHMARK(BM_OpenLastAdventure)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_MemoryAfterTenOpens(benchmark::State& State) {
    TOpeningGame game;
    double afterOne = 0, afterTen = 0;
    for (auto _ : State) {
        if (!game.Open(State))
            return;
        afterOne = StatusBytes("VmRSS");
        for (int open = 2; open <= 10; ++open)
            if (!game.Open(State))
                return;
        afterTen = StatusBytes("VmRSS");
    }
    if (afterOne < 0 || afterTen < 0) {
        State.SkipWithError("cannot read the resident memory (/proc/self/status)");
        return;
    }
    const double megabyte = 1024.0 * 1024.0;
    State.counters["after_one_mb"] = afterOne / megabyte;
    State.counters["after_ten_mb"] = afterTen / megabyte;
    ReportAtMost(State, "growth_mb", (afterTen - afterOne) / megabyte, 10);
}
BENCHMARK(BM_MemoryAfterTenOpens)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
