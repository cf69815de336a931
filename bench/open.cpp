// Opening the last adventure in the main window, as the player does with Open:
// the benchmarks' 40-place adventure stored once, then opened over and over on a
// 1920 by 1080 window, exposed. An open counts until the event loop has painted
// what it showed on the play screen.
//   BM_FirstOpen: the first open after start-up, each in a program of its own,
//     against a bare first open right after it in the same program: SQLite
//     opening the game's database file anew and reading the stored adventure's
//     text, and nlohmann/json parsing it (bench/yardsticks.h), both in the
//     thread's CPU time. A fresh program is cold (nothing in the caches, every
//     page of memory new) and its time swings with the load of the machine,
//     which weighs on both alike: "ratio", the median over the programs of the
//     first open over the bare one (see the target); "first_open_ms" and
//     "bare_open_ms" the median times beside it.
//   BM_OpenLastAdventure: "open_ms", the median thread CPU time of the later
//     opens, at most 150; "draws", the frames the play screen is shown an open,
//     at most 1; fails when the frames shown and the paints of the play screen
//     differ.
//   BM_MemoryAfterTenOpens: "growth_mb", resident memory after the tenth open
//     over that after the first, at most 10.
#include "app/mainform.h"
#include "bench/benchreport.h"
#include "bench/playscreen.h"
#include "bench/yardsticks.h"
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
#include <stdexcept>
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
    QString DatabaseFileName() const { return FData->DatabaseFileName(); }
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

// The thread CPU times of the first open of one fresh program, this one started
// again with cFirstOpenArgument, and of the bare open after it: the open a
// player makes after start-up makes what later ones reuse, and only a new
// process has none of it yet.
constexpr char cFirstOpenArgument[] = "--one-first-open";
constexpr int cFirstOpens = 9;
// 20 runs beside other builds (load 20-22): median 1.7, all within 1.50-2.12; a
// cold program swings more than a warm one, and the open path is a part of the
// first open only (the storage benchmark watches it closely), so the target is
// half again the median: noise never reaches it.
constexpr double cFirstOpenRatioTarget = 2.6;

// What an open reads, with the libraries alone: the database file opened anew,
// the stored adventure's text read and parsed.
void BareFirstOpen(const QString& ADatabaseFile) {
    SQLite::Database database(ADatabaseFile.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement select(database, "SELECT AdventureJSON FROM Adventures ORDER BY Title, ID LIMIT 1");
    if (!select.executeStep())
        throw std::runtime_error("the bare open found no stored adventure");
    const nlohmann::json document = nlohmann::json::parse(select.getColumn(0).getString());
    benchmark::DoNotOptimize(&document);
}

int RunOneFirstOpen() {
    TOpeningGame game;
    std::string fault;
    const double ms = MillisecondsOf(TTiming::ThreadCpu, [&] { fault = game.Open(); });
    if (!fault.empty()) {
        std::cerr << fault << std::endl;
        return 1;
    }
    double bareMs = 0;
    try {
        bareMs = MillisecondsOf(TTiming::ThreadCpu, [&] { BareFirstOpen(game.DatabaseFileName()); });
    } catch (const std::exception& error) {
        std::cerr << error.what() << std::endl;
        return 1;
    }
    std::cout << ms << ' ' << bareMs << std::endl;
    return 0;
}

void BM_FirstOpen(benchmark::State& State) {
    TRounds programs;
    for (auto _ : State)
        for (int run = 0; run < cFirstOpens; ++run) {
            QProcess program;
            program.start(QCoreApplication::applicationFilePath(), {cFirstOpenArgument});
            const bool finished = program.waitForFinished(120000);
            // The times are the last line the program writes.
            const QList<QByteArray> times = program.readAllStandardOutput().trimmed().split('\n').last().split(' ');
            bool number = times.size() == 2, bareNumber = false;
            const double ms = number ? times[0].toDouble(&number) : 0;
            const double bareMs = number ? times[1].toDouble(&bareNumber) : 0;
            if (!finished || program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0 || !bareNumber) {
                State.SkipWithError(
                    ("a first open failed: " + program.readAllStandardError().trimmed().toStdString()).c_str());
                return;
            }
            programs.Ours.push_back(ms);
            programs.Base.push_back(bareMs);
        }
    ReportMedianRatio(State, programs, "first_open_ms", "bare_open_ms", cFirstOpenRatioTarget);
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
