#pragma once
// The play screen as the player sees it, for the benchmarks of frames and steps:
// the game's own screen widget at full-HD size, shown (offscreen), and painted
// as soon as a frame is shown, as the event loop would paint it. Needs a
// QApplication.
#include "bench/benchreport.h"
#include "widgets/labelgamescreen.h"

#include <QApplication>
#include <QSize>
#include <chrono>

inline const QSize cPlayScreenSize(1920, 1080);
// The goals for what the player sees: a frame, engine drawing and showing, and
// a step with its drawing.
constexpr double cFrameTargetMs = 4;
constexpr double cStepTargetMs = 8;

// A screen that shows nothing and keeps nothing: the engine's drawing alone.
class TNullScreen : public TGameScreen {
public:
    explicit TNullScreen(QSize ASize) : FSize(ASize) {}
    QSize ScreenSize() const override { return FSize; }
    void ShowFrame(const QImage&) override {}

private:
    QSize FSize;
};

class TShownPlayScreen : public TLabelGameScreen {
public:
    TShownPlayScreen() {
        resize(cPlayScreenSize);
        show();
    }
    void ShowFrame(const QImage& Frame) override {
        TLabelGameScreen::ShowFrame(Frame);
        repaint();
    }
};

// Runs AWork (a frame or a step on a TShownPlayScreen) once an iteration and
// reports its thread CPU time per iteration as Figure, at most Target.
template <class Work>
void MeasureAsSeen(benchmark::State& State, Work AWork, const char* Figure, double Target) {
    std::chrono::nanoseconds spent{0};
    for (auto _ : State) {
        const auto start = ThreadCpuTime();
        AWork();
        spent += ThreadCpuTime() - start;
    }
    ReportMillisecondsPerIteration(State, Figure, spent, Target);
}

// The main of a benchmark program with widgets: a QApplication, offscreen
// unless a platform is chosen.
inline int RunWidgetBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
