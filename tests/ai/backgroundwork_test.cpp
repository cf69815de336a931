// The owner of background work: closing the program while requests are in
// flight, a window closed under its request, and the ways back to the UI thread.
#include "ai/backgroundwork.h"
#include "ai/chatthread.h"
#include "ai/responsereceivers.h"
#include "ai/uithread.h"
#include "platform/random.h"
#include "tests/support/modelfixture.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>

using namespace std::chrono_literals;
using Fake = TFakeOpenAiServer;

namespace {

class TAnswerWindow : public QObject, public TChatResponseReceiver {
public:
    QStringList Answers;
    void ProcesResponse(const QString& Response, bool) override { Answers << Response; }
};

std::chrono::milliseconds Since(std::chrono::steady_clock::time_point Start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Start);
}

class BackgroundWorkTest : public TModelTest {
protected:
    ~BackgroundWorkTest() override {
        // Whatever a test left running ends before the data module goes.
        TBackgroundWork::Instance().Shutdown();
        TBackgroundWork::Instance().Reopen();
        QCoreApplication::processEvents();
    }
    TBackgroundWork& Owner = TBackgroundWork::Instance();
};

} // namespace

TEST_F(BackgroundWorkTest, ClosingCancelsRequestsDropsHandOversAndJoinsEveryWorker) {
    Server.SetFallbackReply(Fake::ChatText("far too late").WithDelay(20s));
    TAnswerWindow Window;
    auto* Asking = new TChatThread;
    Asking->PostData = "Where is the inn?";
    Asking->SetReceiver(&Window);
    Asking->start();
    // A second worker waits on the UI thread, which is busy closing.
    std::atomic<bool> HandOverRan{false}, HandOverDropped{false};
    std::atomic<bool> Waiting{false};
    Owner.Start([&] {
        Waiting = true;
        try {
            RunOnUiThread([&] { HandOverRan = true; });
        } catch (const EWorkDropped&) {
            HandOverDropped = true;
        }
    });
    ASSERT_TRUE(Server.WaitForRequests(1, 5s));
    // Waits without running events, as the UI thread does while it closes.
    for (int i = 0; i < 500 && !Waiting; ++i)
        QThread::msleep(10);
    ASSERT_TRUE(Waiting);
    QThread::msleep(50); // the hand-over is queued by now
    EXPECT_EQ(Owner.RunningWorkers(), 2u);

    const auto Start = std::chrono::steady_clock::now();
    Owner.Shutdown();
    // The cancel wakes the held transfer: no waiting for libcurl's next tick.
    EXPECT_LT(Since(Start), 500ms);
    EXPECT_EQ(Owner.RunningWorkers(), 0u);
    EXPECT_TRUE(HandOverDropped);

    // Whatever was still queued for the UI thread reaches no window.
    QCoreApplication::processEvents();
    EXPECT_FALSE(HandOverRan);
    EXPECT_TRUE(Window.Answers.isEmpty());

    // Work asked for while closing never gets going.
    bool Posted = false;
    Owner.Post([&] { Posted = true; });
    QCoreApplication::processEvents();
    EXPECT_FALSE(Posted);
}

TEST_F(BackgroundWorkTest, AWindowClosedUnderItsRequestEndsItAtOnce) {
    Server.SetFallbackReply(Fake::ChatText("far too late").WithDelay(20s));
    auto Window = std::make_unique<TAnswerWindow>();
    QPointer<TChatThread> Asking = new TChatThread;
    Asking->PostData = "Where is the inn?";
    Asking->SetReceiver(Window.get());
    bool Finished = false;
    QObject::connect(Asking, &QThread::finished, qApp, [&] { Finished = true; });
    Asking->start();
    ASSERT_TRUE(Server.WaitForRequests(1, 5s));

    const auto Start = std::chrono::steady_clock::now();
    Window.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Finished; }, 5000));
    EXPECT_LT(Since(Start), 500ms);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Asking.isNull(); }, 5000));
}

TEST_F(BackgroundWorkTest, WorkersReportBackOnTheUiThreadAndRollTheirCreatorsDice) {
    TRandomScope Dice;
    Dice.Source().Script({7});
    std::atomic<int> Drawn{-1};
    std::atomic<bool> OnUiThread{false};
    bool Posted = false;
    Owner.Start([&] {
        Drawn = Random(10);
        OnUiThread = RunOnUiThread([] { return IsUiThread(); });
        TBackgroundWork::Instance().Post([&] { Posted = true; });
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return Posted; }, 5000));
    EXPECT_EQ(Drawn, 7);
    EXPECT_TRUE(OnUiThread);
    EXPECT_FALSE(Dice.Source().HasScript());

    // What the work raises on the UI thread is raised in the worker.
    std::atomic<bool> Raised{false};
    Owner.Start([&] {
        try {
            RunOnUiThread([] { throw std::runtime_error("no"); });
        } catch (const std::runtime_error&) {
            Raised = true;
        }
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return Raised.load(); }, 5000));
}
