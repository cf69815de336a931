// Time to end the program by closing its main window while a conversation's
// answer is held back by the service: the window's own close (which cancels
// every request and ends the message loop), then what the entry does after its
// loop (app/main.cpp): the owner of background work joins its workers, and the
// window and the data module go. The fake service holds the answer for a
// minute, so only the cancel ends it. Runs offscreen.
// "window_exit_ms" is the median of 10 closes; target under 1000.
#include "ai/backgroundwork.h"
#include "ai/chatthread.h"
#include "app/mainform.h"
#include "bench/benchreport.h"
#include "bench/playscreen.h"
#include "storage/datamodule.h"
#include "tests/support/fakeopenai.h"
#include "tests/support/ui/answeringprompts.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int cCloses = 10;
constexpr double cTargetMs = 1000;

double CloseWindowWithHeldAnswer() {
    // A server of its own each time: a held answer keeps one of its threads.
    TFakeOpenAiServer Server;
    TScopedBaseUrl BaseUrl(Server.BaseUrl());
    Server.SetFallbackReply(TFakeOpenAiServer::ChatText("far too late").WithDelay(60s));
    QTemporaryDir Folder;
    QTemporaryDir SecretFolder;
    TAnsweringPrompts Prompts;
    SetUserPrompts(&Prompts);
    TBackgroundWork::Instance().Reopen();

    // The entry's order: window, data module, start-up.
    auto Main = std::make_unique<TfrmMain>(Folder.path(), SecretFolder.path());
    auto Data = std::make_unique<TdmData>(Main->AppFolder());
    InstallDataModule(Data.get());
    Data->SetChatKey(QStringLiteral("sk-bench"));
    Main->Init();
    Main->EndProgram = [] { QCoreApplication::exit(0); };
    Main->show();
    QCoreApplication::processEvents();

    auto* Question = new TChatThread;
    Question->PostData = QStringLiteral("Is there a room free for the night?");
    Question->SetReceiver(Main.get());
    Question->start();
    if (!Server.WaitForRequests(1, 10s))
        throw std::runtime_error("the question never reached the fake service");

    const auto Start = std::chrono::steady_clock::now();
    Main->close();
    TBackgroundWork::Instance().Shutdown();
    Main.reset();
    InstallDataModule(nullptr);
    Data.reset();
    const auto Took = std::chrono::steady_clock::now() - Start;
    // The ended worker frees itself on the UI thread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetUserPrompts(nullptr);
    return std::chrono::duration<double, std::milli>(Took).count();
}

void BM_CloseMainWindowWithHeldAnswer(benchmark::State& State) {
    std::vector<double> Times = TimesOfRuns(State, cCloses, CloseWindowWithHeldAnswer);
    TBackgroundWork::Instance().Reopen();
    ReportMedianAtMost(State, "window_exit_ms", std::move(Times), cTargetMs);
}

} // namespace

BENCHMARK(BM_CloseMainWindowWithHeldAnswer)->Iterations(1)->Unit(benchmark::kMillisecond);

// The application object lives in main: one kept in a static outlived Qt's
// platform and crashed the program at exit.
int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
