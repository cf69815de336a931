// Memory kept by painting a panel through the program's dark theme: a panel of
// every control whose edge the theme draws (button, check box, radio button,
// text field, spin box, drop-down list, group box) is painted many times, as a
// window is repainted while the player plays. The style's pictures go into
// Qt's picture cache; a repaint must find them there, not add new ones, which
// would pile up until the cache is full (10 MB). After the first few paints the
// heap's size is read, the panel is painted again and again, and it is read
// once more.
// "heap_kb_per_paint": growth of the heap per paint, target under 0.1.
#include "app/apptheme.h"
#include "bench/benchreport.h"
#include "bench/playscreen.h"
#include "tests/support/ui/outlinedpanel.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

constexpr int cWarmUp = 3;
constexpr int cPaints = 500;
constexpr double cTargetKb = 0.1;

// Bytes handed out by malloc, in kB, whether from its heap or mapped.
double HeapKb() {
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd) / 1024.0;
}

void BM_ThemePaintMemory(benchmark::State& State) {
    ApplyDarkTheme(*qApp); // as the program entry does
    TOutlinedPanel Panel;
    QImage Picture(Panel.size(), QImage::Format_ARGB32_Premultiplied);
    double kb = 0;
    for (auto _ : State) {
        for (int paint = 0; paint < cWarmUp; ++paint)
            Panel.render(&Picture);
        const double before = HeapKb();
        for (int paint = 0; paint < cPaints; ++paint)
            Panel.render(&Picture);
        kb = (HeapKb() - before) / cPaints;
    }
    ReportAtMost(State, "heap_kb_per_paint", kb, cTargetKb);
}

} // namespace

BENCHMARK(BM_ThemePaintMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
