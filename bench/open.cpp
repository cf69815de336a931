// Opening the last adventure in the main window, as the player does with Open:
// the benchmarks' 40-place adventure stored once, then opened over and over on a
// 1920 by 1080 window, exposed. An open counts until the event loop has painted
// what it showed on the play screen.
//   BM_FirstOpen: "first_open_ms", thread CPU time of the first open after
//     start-up, the median of several, each in a program of its own; at most
//     150.
//   BM_OpenLastAdventure: "open_ms", the median thread CPU time of the later
//     opens, at most 150; "draws", the frames the play screen is shown an open,
//     at most 1; fails when the frames shown and the paints of the play screen
//     differ.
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

#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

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
    // once the player's Open returns. Returns what went wrong, or nothing.
    std::string Open() {
        if (!FExposed)
            return "the main window was never exposed, so nothing on it would be painted";
        const int frames = Screen()->FramesShown();
        const int paints = Paints();
        Main->OpenLastAdventure();
        // Painting waits for the window's next update; the waits take no CPU time.
        // A frame the engine's clock shows meanwhile is waited for as well.
        if (!QTest::qWaitFor([&] { return Paints() - paints >= Screen()->FramesShown() - frames; }, 2000))
            return "the frames an open showed were not painted";
        if (!Main->ActiveAdventure() || !FPrompts.Messages.isEmpty())
            return ("the adventure did not open: " + FPrompts.Messages.join('|')).toStdString();
        return {};
    }
    // Opens as Open does; a failure fails the benchmark.
    bool Open(benchmark::State& State) {
        const std::string fault = Open();
        if (!fault.empty())
            State.SkipWithError(fault.c_str());
        return fault.empty();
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

// The thread CPU time of the first open of one fresh program, this one started
// again with cFirstOpenArgument: the open a player makes after start-up makes
// what later ones reuse, and only a new process has none of it yet.
constexpr char cFirstOpenArgument[] = "--one-first-open";
constexpr int cFirstOpens = 7;

int RunOneFirstOpen() {
    TOpeningGame game;
    std::string fault;
    const double ms = MillisecondsOf(TTiming::ThreadCpu, [&] { fault = game.Open(); });
    if (!fault.empty()) {
        std::cerr << fault << std::endl;
        return 1;
    }
    std::cout << ms << std::endl;
    return 0;
}

void BM_FirstOpen(benchmark::State& State) {
    std::vector<double> times;
    for (auto _ : State)
        for (int run = 0; run < cFirstOpens; ++run) {
            QProcess program;
            program.start(QCoreApplication::applicationFilePath(), {cFirstOpenArgument});
            bool number = false;
            const bool finished = program.waitForFinished(120000);
            // The time is the last line the program writes.
            const double ms = program.readAllStandardOutput().trimmed().split('\n').last().toDouble(&number);
            if (!finished || program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0 || !number) {
                State.SkipWithError(
                    ("a first open failed: " + program.readAllStandardError().trimmed().toStdString()).c_str());
                return;
            }
            times.push_back(ms);
        }
    ReportMedianAtMost(State, "first_open_ms", times, 150);
}
BENCHMARK(BM_FirstOpen)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenLastAdventure(benchmark::State& State) {
    TOpeningGame game;
    game.StartCounting();
    // The first open, which makes what later ones reuse, is BM_FirstOpen's.
    if (!game.Open(State))
        return;
    const int firstFrames = game.FramesCounted();
    const std::vector<double> times = TimesOfIterations(State, TTiming::ThreadCpu, [&] { game.Open(State); });
    if (!ReportEveryFramePainted(State, game.FramesCounted(), game.PaintsCounted()))
        return;
    ReportMedianAtMost(State, "open_ms", times, 150);
    const int frames = game.FramesCounted() - firstFrames;
    ReportAtMost(State, "draws", static_cast<double>(frames) / static_cast<double>(State.iterations()), 1);
}
BENCHMARK(BM_OpenLastAdventure)->Unit(benchmark::kMillisecond)->Iterations(20);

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

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == cFirstOpenArgument)
        return RunWithApplication(argc, argv, RunOneFirstOpen);
    return RunWidgetBenchmarks(argc, argv);
}
