// Memory the program keeps per model request, against the fake service,
// offscreen: "Validate Chat" from the main window's menu (the settings' chat
// test: one request on the low-cost model from a worker thread, shown in its
// dialog), and a conversation of one question with a character (a new agent,
// a chat thread). The program's dark theme is set, as the program entry sets
// it, so the chat test's dialog is painted through it and what the style keeps
// per paint counts too.
// After a warm-up the resident size is read, many more are run, and it is read
// again.
// "kb_per_chat_test" and "kb_per_conversation": growth per run; target under 4
// (a request, its thread, curl handles and dialog must all be given back).
// The fake service records every request it sees; the record is cleared after
// each run, since it is the test server's and not the program's.
#include "ai/backgroundwork.h"
#include "app/apptheme.h"
#include "app/chattestform.h"
#include "app/mainform.h"
#include "bench/benchreport.h"
#include "bench/playscreen.h"
#include "play/chatform.h"
#include "storage/datamodule.h"
#include "tests/support/fakeopenai.h"
#include "tests/support/ui/answeringprompts.h"
#include "tests/support/ui/fakechathost.h"
#include "tests/support/waituntil.h"
#include "world/basecharacter.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int cWarmUp = 50;
constexpr int cRuns = 400;
constexpr double cTargetKb = 4;

double ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6));
    return 0;
}

void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Growth of the resident size per run of Run, in kB, after the warm-up.
double KbPerRun(TFakeOpenAiServer& Server, const std::function<void()>& Run) {
    for (int run = 0; run < cWarmUp; ++run) {
        Run();
        Server.ClearRequests();
    }
    Settle();
    const double before = ResidentKb();
    for (int run = 0; run < cRuns; ++run) {
        Run();
        Server.ClearRequests();
    }
    Settle();
    return (ResidentKb() - before) / cRuns;
}

struct TService {
    TFakeOpenAiServer Server;
    TScopedBaseUrl BaseUrl{Server.BaseUrl()};
    TService() { Server.SetFallbackReply(TFakeOpenAiServer::ChatText("Hello there.")); }
};

void BM_ChatTestMemory(benchmark::State& State) {
    ApplyDarkTheme(*qApp);
    TService Service;
    QTemporaryDir Folder, SecretFolder;
    TAnsweringPrompts Prompts;
    SetUserPrompts(&Prompts);
    Prompts.OnDialog = [](QDialog& Dialog) {
        auto& test = dynamic_cast<TfrmChatTest&>(Dialog);
        test.show();
        test.btnTest->click();
        if (!WaitUntil([&] { return !test.IsTesting(); }, 10000))
            throw std::runtime_error("the chat test never ended");
        return int(QDialog::Rejected);
    };
    auto Main = std::make_unique<TfrmMain>(Folder.path(), SecretFolder.path());
    auto Data = std::make_unique<TdmData>(Main->AppFolder());
    InstallDataModule(Data.get());
    Main->Init();
    Data->SetChatKey(QStringLiteral("sk-bench"));
    Main->show();
    double kb = 0;
    for (auto _ : State)
        kb = KbPerRun(Service.Server, [&] { Main->ValidateChat(); });
    Main->close();
    TBackgroundWork::Instance().Shutdown();
    Main.reset();
    TBackgroundWork::Instance().Reopen();
    InstallDataModule(nullptr);
    SetUserPrompts(nullptr);
    ReportAtMost(State, "kb_per_chat_test", kb, cTargetKb);
}

void BM_ConversationMemory(benchmark::State& State) {
    ApplyDarkTheme(*qApp);
    TService Service;
    QTemporaryDir Folder;
    TdmData Data(Folder.path());
    Data.SetChatKey(QStringLiteral("sk-bench"));
    InstallDataModule(&Data);
    TFakeChatHost Host;
    TfrmChat Page(Host);
    TBaseCharacter Npc(true);
    Npc.Title = QStringLiteral("Mira");
    double kb = 0;
    for (auto _ : State)
        kb = KbPerRun(Service.Server, [&] {
            Page.Init(&Npc, false);
            Page.AskQuestion(QStringLiteral("Any rooms?"), false);
            if (!WaitUntil([&] { return !Page.Busy(); }, 10000))
                throw std::runtime_error("the question never ended");
        });
    InstallDataModule(nullptr);
    ReportAtMost(State, "kb_per_conversation", kb, cTargetKb);
}

} // namespace

BENCHMARK(BM_ChatTestMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConversationMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
