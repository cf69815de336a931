// Time to close the program while a model request hangs: from the close to the
// moment every worker has ended and the data module is gone, which is what the
// program's exit waits for (app/main.cpp: the owner of background work cancels
// and joins every worker before the data module and the window go). The fake
// service holds the request open for a minute, so only cancelling ends it.
// "exit_ms" is the median of 10 closes, each with one conversation question and
// one picture under way. Target: exit_ms under 1000 ("exit_ms_target").
#include "ai/backgroundwork.h"
#include "ai/chatthread.h"
#include "ai/imagethread.h"
#include "bench/benchreport.h"
#include "storage/datamodule.h"
#include "tests/support/fakeopenai.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int cCloses = 10;
constexpr double cTargetMs = 1000;

QCoreApplication& App() {
    static int Argc = 1;
    static char Name[] = "bench_exittime";
    static char* Argv[] = {Name, nullptr};
    static QCoreApplication Instance(Argc, Argv);
    return Instance;
}

// One run of the program as far as the close cares: the data module, and a
// question and a picture whose answers the service holds back.
double CloseWithHeldRequests() {
    // A server of its own each time: a held answer keeps one of its threads.
    TFakeOpenAiServer Server;
    TScopedBaseUrl BaseUrl(Server.BaseUrl());
    Server.SetFallbackReply(TFakeOpenAiServer::ChatText("far too late").WithDelay(60s));
    QTemporaryDir Folder;
    auto Data = std::make_unique<TdmData>(Folder.path());
    Data->SetChatKey(QStringLiteral("sk-bench"));
    TdmData::TModelNames Names;
    Names.Creative = QStringLiteral("creative-model");
    Data->SetModelNames(Names);
    InstallDataModule(Data.get());
    TBackgroundWork::Instance().Reopen();

    auto* Question = new TChatThread;
    Question->PostData = QStringLiteral("Is there a room free for the night?");
    Question->start();
    auto* Picture = new TImageThread;
    Picture->PostData = QStringLiteral("An innkeeper behind the bar");
    Picture->start();
    if (!Server.WaitForRequests(2, 10s))
        throw std::runtime_error("the requests never reached the fake service");

    const auto Start = std::chrono::steady_clock::now();
    TBackgroundWork::Instance().Shutdown();
    InstallDataModule(nullptr);
    Data.reset();
    const auto Took = std::chrono::steady_clock::now() - Start;
    // The ended workers free themselves on the UI thread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return std::chrono::duration<double, std::milli>(Took).count();
}

void BM_ExitWithHeldRequest(benchmark::State& State) {
    App();
    std::vector<double> Times = TimesOfRuns(State, cCloses, CloseWithHeldRequests);
    TBackgroundWork::Instance().Reopen();
    ReportMedianAtMost(State, "exit_ms", std::move(Times), cTargetMs);
}

} // namespace

BENCHMARK(BM_ExitWithHeldRequest)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
