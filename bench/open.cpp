// Opening the last adventure in the main window, as the player does with Open:
// the benchmarks' 40-place adventure stored once, then opened over and over on a
// 1920 by 1080 window, exposed. An open counts until the event loop has painted
// what it showed on the play screen.
//   BM_OpenLastAdventure: "first_open_ms", thread CPU time of the first open
//     after start-up, at most 150; "open_ms", that of each later one, at most
//     150; "draws", the frames the play screen is shown an open, at most 1; fails
//     when the frames shown and the paints of the play screen differ.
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
        FExposed = ShowExposed(*Main);
        FPaints = std::make_unique<TPaintCounter>(*Screen());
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
    // Opens, then lets the event loop paint what the open showed, as it does
    // once the player's Open returns; adds the thread CPU time of both to Spent.
    bool Open(benchmark::State& State, std::chrono::nanoseconds& Spent) {
        if (!FExposed) {
            State.SkipWithError("the main window was never exposed, so nothing on it would be painted");
            return false;
        }
        const auto start = ThreadCpuTime();
        const int frames = Screen()->FramesShown();
        const int paints = Paints();
        Main->OpenLastAdventure();
        // Painting waits for the window's next update; the waits take no CPU time.
        // A frame the engine's clock shows meanwhile is waited for as well.
        const bool painted =
            QTest::qWaitFor([&] { return Paints() - paints >= Screen()->FramesShown() - frames; }, 2000);
        Spent += ThreadCpuTime() - start;
        if (!painted) {
            State.SkipWithError("the frames an open showed were not painted");
            return false;
        }
        if (Main->ActiveAdventure() && FPrompts.Messages.isEmpty())
            return true;
        State.SkipWithError(("the adventure did not open: " + FPrompts.Messages.join('|')).toStdString().c_str());
        return false;
    }
    bool Open(benchmark::State& State) {
        std::chrono::nanoseconds spent{0};
        return Open(State, spent);
    }
    TLabelGameScreen* Screen() const { return Main->MapForm()->GameScreen; }
    int Paints() const { return FPaints->Paints(); }
    // Counts frames and paints from here on.
    void StartCounting() {
        FFramesBefore = Screen()->FramesShown();
        FPaintsBefore = Paints();
    }
    int FramesCounted() const { return Screen()->FramesShown() - FFramesBefore; }
    int PaintsCounted() const { return Paints() - FPaintsBefore; }

    std::unique_ptr<TfrmMain> Main;

private:
    bool FExposed = false;
    std::unique_ptr<TPaintCounter> FPaints;
    int FFramesBefore = 0;
    int FPaintsBefore = 0;
    QTemporaryDir FFolder;
    QTemporaryDir FSecrets;
    TAnsweringPrompts FPrompts;
    std::unique_ptr<TdmData> FData;
};

void BM_OpenLastAdventure(benchmark::State& State) {
    TOpeningGame game;
    game.StartCounting();
    // The first open, the one a player makes after start-up, makes what later ones reuse.
    std::chrono::nanoseconds first{0};
    if (!game.Open(State, first))
        return;
    const int firstFrames = game.FramesCounted();
    std::chrono::nanoseconds spent{0};
    for (auto _ : State)
        if (!game.Open(State, spent))
            return;
    if (!ReportEveryFramePainted(State, game.FramesCounted(), game.PaintsCounted()))
        return;
    ReportAtMost(State, "first_open_ms", Milliseconds(first), 150);
    ReportMillisecondsPerIteration(State, "open_ms", spent, 150);
    const int frames = game.FramesCounted() - firstFrames;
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
