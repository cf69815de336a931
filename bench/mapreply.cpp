// Memory of reading one large map reply: a 32 MB reply (rows of tile codes in the
// shape the model answers with) read by TLocation::BuildMapFromJSON. The reply is
// built before the measure; "peak_over_text" is the most memory the process held
// during the read, above what it held before, over the reply's size in bytes
// (target: at most 4). The peak is the kernel's high-water mark of resident
// memory, reset just before the read.
#include "bench/benchreport.h"
#include "world/location.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <string>

namespace {

constexpr qsizetype ReplyBytes = 32 * 1024 * 1024;

bool ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

QString MakeMapReply(qsizetype Bytes) {
    const int width = static_cast<int>(std::sqrt(static_cast<double>(Bytes) / 2.5));
    QString row;
    for (int x = 0; x < width; ++x) {
        if (x > 0)
            row += QLatin1Char(',');
        row += QString::number((x * 7) % 20 + 1);
    }
    row = QLatin1Char('[') + row + QLatin1Char(']');
    QString reply;
    reply.reserve(Bytes + 200);
    reply += QStringLiteral(R"({"title": "The Sunken Vault", "description": "Damp halls.", "lighting": 2, "map": [)");
    const qsizetype height = Bytes / (row.size() + 1) + 1;
    for (qsizetype y = 0; y < height; ++y) {
        if (y > 0)
            reply += QLatin1Char(',');
        reply += row;
    }
    reply += QStringLiteral("]}");
    return reply;
}

void BM_MapReplyPeakMemory(benchmark::State& State) {
    const QString reply = MakeMapReply(ReplyBytes);
    const double textBytes = static_cast<double>(reply.toUtf8().size());
    double peak = 0;
    for (auto _ : State) {
        TLocation location;
        const double before = StatusBytes("VmRSS");
        if (!ResetPeak()) {
            State.SkipWithError("cannot reset the peak of resident memory (/proc/self/clear_refs)");
            return;
        }
        const bool usable = location.BuildMapFromJSON(reply);
        peak = std::max(peak, StatusBytes("VmHWM") - before);
        if (!usable) {
            State.SkipWithError("the reply held no usable map");
            return;
        }
        benchmark::DoNotOptimize(location.MapTiles().constData());
    }
    State.counters["text_mb"] = textBytes / (1024.0 * 1024.0);
    State.counters["peak_mb"] = peak / (1024.0 * 1024.0);
    ReportAtMost(State, "peak_over_text", peak / textBytes, 4);
}
BENCHMARK(BM_MapReplyPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
