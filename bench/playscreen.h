#pragma once
// The play screen as the player sees it, for the benchmarks of frames and steps:
// the game's own screen widget at full-HD size, shown (offscreen) and exposed,
// and painted as soon as a frame is shown, as the event loop would paint it.
// A window the platform has not exposed yet is never painted: Qt drops every
// repaint, and a frame "as seen" would cost only its drawing. So the paints are
// counted, and a benchmark whose frames were not all painted fails. Needs a
// QApplication.
#include "bench/benchreport.h"
#include "widgets/labelgamescreen.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QSize>
#include <QTest>
#include <string>
#include <vector>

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

// Counts the times a widget is painted.
class TPaintCounter : public QObject {
public:
    explicit TPaintCounter(QWidget& Widget) { Widget.installEventFilter(this); }
    int Paints() const { return FPaints; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Paint)
            ++FPaints;
        return QObject::eventFilter(Watched, Event);
    }

private:
    int FPaints = 0;
};

// Shows a window and waits until the platform exposes it; false when it never does.
inline bool ShowExposed(QWidget& Window) {
    Window.show();
    return QTest::qWaitForWindowExposed(&Window);
}

// Reports "frames" shown and "paints" made, and fails the benchmark when they
// differ or no frame was shown at all: then its times are not those of frames as
// seen. True when they agree.
inline bool ReportEveryFramePainted(benchmark::State& State, int Frames, int Paints) {
    State.counters["frames"] = Frames;
    State.counters["paints"] = Paints;
    if (Frames > 0 && Frames == Paints)
        return true;
    State.SkipWithError(("frames shown and painted differ: " + std::to_string(Frames) + " shown, " +
                         std::to_string(Paints) + " painted")
                            .c_str());
    return false;
}

class TShownPlayScreen : public TLabelGameScreen {
public:
    TShownPlayScreen() {
        resize(cPlayScreenSize);
        FExposed = ShowExposed(*this);
    }
    bool Exposed() const { return FExposed; }
    int Paints() const { return FCounter.Paints(); }
    void ShowFrame(const QImage& Frame) override {
        TLabelGameScreen::ShowFrame(Frame);
        repaint();
    }

private:
    TPaintCounter FCounter{*this};
    bool FExposed = false;
};

// Runs AWork (a frame or a step on Screen) once an iteration and reports the
// median of its thread CPU times as Figure, at most Target; fails unless every
// frame shown was painted.
template <class Work>
void MeasureAsSeen(benchmark::State& State, TShownPlayScreen& Screen, Work AWork, const char* Figure, double Target) {
    if (!Screen.Exposed()) {
        State.SkipWithError("the play screen was never exposed, so nothing on it would be painted");
        return;
    }
    const int framesBefore = Screen.FramesShown();
    const int paintsBefore = Screen.Paints();
    const std::vector<double> times = TimesOfIterations(State, TTiming::ThreadCpu, AWork);
    if (ReportEveryFramePainted(State, Screen.FramesShown() - framesBefore, Screen.Paints() - paintsBefore))
        ReportMedianAtMost(State, Figure, times, Target);
}

// Runs ARun (returning the exit status) under a QApplication, offscreen unless
// a platform is chosen.
template <class Run>
int RunWithApplication(int& argc, char** argv, Run ARun) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return ARun();
}

// The main of a benchmark program with widgets.
inline int RunWidgetBenchmarks(int argc, char** argv) {
    return RunWithApplication(argc, argv, [&] {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    });
}
