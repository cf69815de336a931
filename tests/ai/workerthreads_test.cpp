/*
 * Runs the chat, agent and image worker threads against the fake model server and checks what they
 * hand back to the window that asked. A worker makes its request off the UI thread, then delivers
 * its result on the UI thread, so the event loop has to run for anything to arrive. Workers free
 * themselves after finishing, which is why several tests hold them through a QPointer. The
 * recurring rules are that failures are still reported, that a closed window or destroyed owner is
 * never called, and that the agent lives as long as the worker using it.
 */
#include "ai/agentthread.h"
#include "ai/aiagent.h"
#include "ai/chatthread.h"
#include "ai/imagethread.h"
#include "ai/responsereceivers.h"
#include "ai/speechplayer.h"
#include "ai/voicehost.h"
#include "platform/windowmessages.h"
#include "tests/support/modelfixture.h"

#include <QCoreApplication>
#include <QTest>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;
using Fake = TFakeOpenAiServer;

namespace {

// A window as the workers see it: records what reaches it and on which thread.
class TFakeWindow : public QObject, public TChatResponseReceiver, public TPictureReceiver {
public:
    // Posted messages and direct results go into the same list, so a test can check the order in
    // which they arrived.
    QStringList Events;
    QString Response;
    bool IsJSON = false;
    QString Data;
    QString Hint;
    // Overwritten by each delivery, so it tells about the last one.
    bool OnUiThread = false;

    void ProcesResponse(const QString& AResponse, bool AIsJSON) override {
        Events << "response";
        Response = AResponse;
        IsJSON = AIsJSON;
        OnUiThread = QThread::currentThread() == qApp->thread();
    }
    void ProcesGPTImageRestResponse(const QString& AData, const QString& AHint) override {
        Events << "picture";
        Data = AData;
        Hint = AHint;
        OnUiThread = QThread::currentThread() == qApp->thread();
    }

protected:
    // Posted messages get here only when the UI thread's event loop dispatches them, not at the
    // moment the worker posts them. Other event types are ignored.
    void customEvent(QEvent* Event) override {
        if (Event->type() == WM_GIVE_INVENTORY_ITEM)
            Events << "give item";
    }
};

// Just enough of a main window and a sound output for the voice to speak.
class TOpenAdventure : public TVoiceHost {
public:
    bool HasOpenAdventure() const override { return true; }
};
class TNoSound : public TSpeechPlayer {
public:
    void Play(const QString&) override {}
    void Stop() override {}
    bool IsPlaying() const override { return false; }
    void SetFinishedHandler(std::function<void()>) override {}
};

// Starts the thread and lets the event loop run until it has finished.
bool RunToEnd(QThread* Thread) {
    // A plain bool is enough: with qApp as the context object, the lambda runs on the UI thread,
    // the same one that polls the flag. Connecting before start() means that even a very quick
    // worker cannot finish unnoticed. The worker may already be freed when this returns, so
    // callers must not use a raw pointer to it afterwards.
    bool Finished = false;
    QObject::connect(Thread, &QThread::finished, qApp, [&Finished] { Finished = true; });
    Thread->start();
    return QTest::qWaitFor([&] { return Finished; }, 10000);
}

} // namespace

TEST(IsValidJSON, AcceptsOnlyWholeObjectsAndArrays) {
    struct TCase {
        const char* Text;
        bool Expected;
    };
    // A bare string or number is valid JSON by the standard but refused here, because callers want
    // an object or array. Whitespace around the value is accepted, any other trailing text is not.
    for (const TCase Case :
         {TCase{"", false}, TCase{"   ", false}, TCase{"plain words", false}, TCase{"{", false}, TCase{"[1, 2", false},
          TCase{"\"text\"", false}, TCase{"42", false}, TCase{"{} extra", false}, TCase{" \r\n{\"a\": [1]} \n", true},
          TCase{"[1, {\"b\": null}]", true}})
        EXPECT_EQ(IsValidJSON(Case.Text), Case.Expected) << Case.Text;
}

TEST(CleanImagePrompt, RemovesQuotesBackslashesAndBreaks) {
    // Breaks are removed without putting a space in their place, so the words on either side join:
    // "cat's", "hat" and "and" become "catshatand".
    EXPECT_EQ(CleanImagePrompt("A \"big\" cat's\r\nhat\n\nand\\ more\n"), "A big catshatand more");
}

class WorkerThreadTest : public TModelTest {};

TEST_F(WorkerThreadTest, ChatThreadWithoutAgentAsksFreshAgentAndAnswersOnUiThread) {
    Server.ReplyNext(Fake::ChatText(R"( {"say": "hello"} )"));
    TFakeWindow Window;
    // The QPointer turns null when the thread deletes itself, which the last check waits for; a
    // raw pointer would be left dangling.
    QPointer<TChatThread> Thread = new TChatThread;
    Thread->PostData = "Hello there";
    Thread->SetReceiver(&Window);
    ASSERT_TRUE(RunToEnd(Thread));

    EXPECT_EQ(Window.Events, QStringList{"response"});
    EXPECT_TRUE(Window.OnUiThread);
    EXPECT_EQ(Window.Response, "{say: hello}"); // plain mode: quotes cleaned away
    EXPECT_FALSE(Window.IsJSON);
    const auto Body = Server.LastRequest().Json();
    EXPECT_EQ(Body["model"], "creative-model");
    // No ChatAgent was set, so the worker makes its own. That agent has no callbacks registered,
    // hence no functions in the request.
    EXPECT_EQ(Body["messages"].size(), 2u);
    EXPECT_FALSE(Body.contains("functions"));
    // The thread frees itself once finished.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Thread.isNull(); }, 5000));
}

TEST_F(WorkerThreadTest, ChatThreadRunsCallbacksOnUiThreadAndHoldComesFirst) {
    TFakeWindow Window;
    // The message window is static, shared by all agents, so it is set back to null below while
    // this local window still exists.
    TAiAgent::SetMessageWindow(&Window);
    auto Shared = std::make_shared<TAiAgent>();
    TAiAgent& Agent = *Shared;
    Agent.SetStrictJSON(true);
    bool CallbackOnUiThread = false;
    // The request runs on the worker, but the callback is carried over to the UI thread. It can
    // run because RunToEnd keeps the event loop turning meanwhile.
    Agent.AddCallBack("GiveItem", "item", "Give", [&](const QString&) {
        CallbackOnUiThread = QThread::currentThread() == qApp->thread();
        return TAiAgent::cHold;
    });
    // Plants an earlier answer, so that the held turn has something recognisable to leave in
    // place.
    Agent.SetResponse("[1]");
    Server.ReplyNext(Fake::ChatFunctionCall("GiveItem", R"({"reason":"sword"})"));

    auto* Thread = new TChatThread;
    Thread->ChatAgent = Shared;
    Thread->PostData = "give me the sword";
    Thread->SetReceiver(&Window);
    ASSERT_TRUE(RunToEnd(Thread));
    TAiAgent::SetMessageWindow(nullptr);

    EXPECT_TRUE(CallbackOnUiThread);
    // The held turn keeps the previous answer; the posted message is handled before the completion.
    EXPECT_EQ(Window.Events, (QStringList{"give item", "response"}));
    EXPECT_EQ(Window.Response, "[1]");
    // Strict JSON mode was set on the agent and the kept answer "[1]" is an array, so the window
    // is told it gets JSON.
    EXPECT_TRUE(Window.IsJSON);
}

TEST_F(WorkerThreadTest, ChatThreadReportsFailuresAsChatError) {
    struct TCase {
        TFakeReply Reply;
        bool Refused;
        const char* ErrorPart;
    };
    const TCase Cases[] = {
        {Fake::Error(401, "Incorrect API key provided"), false, "Incorrect API key provided"},
        {Fake::Malformed(), false, ""},
        {Fake::ChatText(std::string(3000, 'x')).Truncated(), false, "HTTP request failed"},
        {Fake::ChatText("unused"), true, "Failed to connect"},
    };
    for (const TCase& Case : Cases) {
        // Declared inside the loop so that the refused address is undone at the end of the round
        // and does not leak into the next case.
        std::unique_ptr<TScopedBaseUrl> Refused;
        if (Case.Refused)
            Refused = std::make_unique<TScopedBaseUrl>(Fake::RefusedBaseUrl());
        else
            Server.ReplyNext(Case.Reply);
        TFakeWindow Window;
        auto Shared = std::make_shared<TAiAgent>();
        TAiAgent& Agent = *Shared;
        QPointer<TChatThread> Thread = new TChatThread;
        Thread->ChatAgent = Shared;
        Thread->PostData = "hi";
        Thread->SetReceiver(&Window);
        QString Error;
        // The error is read while the finished signal is being handled, since the thread may be
        // gone once RunToEnd returns. The QPointer check covers a thread freed even earlier, which
        // would show up as "gone".
        QObject::connect(Thread, &QThread::finished, qApp, [&] { Error = Thread ? Thread->Error() : "gone"; });
        ASSERT_TRUE(RunToEnd(Thread));
        EXPECT_EQ(Window.Events, QStringList{"response"});
        // The window gets one fixed text for every kind of failure; the detail is found only in
        // Error(), which thread and agent report alike.
        EXPECT_EQ(Window.Response, "CHAT ERROR");
        EXPECT_EQ(Agent.Error(), Error);
        EXPECT_FALSE(Error.isEmpty());
        EXPECT_NE(Error.indexOf(Case.ErrorPart), -1) << Error.toStdString();
    }
}

TEST_F(WorkerThreadTest, ChatThreadTimeOutReportsBack) {
    Server.ReplyNext(Fake::ChatText("late").WithDelay(3s));
    TFakeWindow Window;
    auto Shared = std::make_shared<TAiAgent>();
    TAiAgent& Agent = *Shared;
    // The limit of 200 ms is far below the reply's delay of 3 s, so the timeout is certain to come
    // first.
    Agent.SetChatTimeout(200ms);
    auto* Thread = new TChatThread;
    Thread->ChatAgent = Shared;
    Thread->PostData = "hi";
    Thread->SetReceiver(&Window);
    ASSERT_TRUE(RunToEnd(Thread));
    EXPECT_EQ(Window.Response, "CHAT ERROR");
    // The first letter is left out so that both "Timed out" and "timed out" match.
    EXPECT_NE(Agent.Error().indexOf("imed out"), -1) << Agent.Error().toStdString();
}

// The agent a request uses is the request's to keep: the window that asked may
// drop its share (or go) mid-request, and the agent lives until the worker is
// freed, whichever kind of worker it is.
TEST_F(WorkerThreadTest, AWorkerHoldsItsAgentUntilItIsFreed) {
    // The delay leaves time to destroy the window while the request is still under way.
    Server.SetFallbackReply(Fake::ChatText("late answer").WithDelay(300ms));
    for (const bool chat : {true, false}) {
        SCOPED_TRACE(chat ? "chat thread" : "agent thread");
        auto Agent = std::make_shared<TAiAgent>();
        Agent->SetPrompt("hi");
        // A weak pointer observes the agent without keeping it alive, so it expires exactly when
        // the last share is dropped.
        const std::weak_ptr<TAiAgent> Watch = Agent;
        auto Window = std::make_unique<TFakeWindow>();
        QPointer<QThread> Thread;
        if (chat) {
            auto* Asking = new TChatThread;
            // Moving the pointer gives away the test's only share, which leaves the worker as the
            // sole owner.
            Asking->ChatAgent = std::move(Agent);
            Asking->PostData = "hi";
            Asking->SetReceiver(Window.get());
            Thread = Asking;
        } else {
            auto* Asking = new TAgentThread;
            Asking->AIAGent = std::move(Agent);
            Asking->SetOnEndExecute(Window.get(), [] {});
            Thread = Asking;
        }
        Thread->start();
        // Waits until the server has the request; otherwise the window might go before the worker
        // had begun to ask, and the case would not be covered.
        ASSERT_TRUE(Server.WaitForRequests(1, 2000ms));
        Window.reset();
        EXPECT_FALSE(Watch.expired());
        EXPECT_TRUE(QTest::qWaitFor([&] { return Thread.isNull(); }, 10000));
        // The agent goes with the worker: still there after the window was destroyed, gone once
        // the thread has been freed.
        EXPECT_TRUE(Watch.expired());
        // Without this, the second round's wait for one request would be met at once by the first
        // round's.
        Server.ClearRequests();
    }
}

TEST_F(WorkerThreadTest, CompletionForClosedWindowIsDropped) {
    Server.ReplyNext(Fake::ChatText("late answer").WithDelay(300ms));
    auto Window = std::make_unique<TFakeWindow>();
    auto* Thread = new TChatThread;
    Thread->PostData = "hi";
    Thread->SetReceiver(Window.get());
    bool Finished = false;
    QObject::connect(Thread, &QThread::finished, qApp, [&] { Finished = true; });
    Thread->start();
    // The window goes while the answer is at least 300 ms away. Nothing is left to record an
    // event, so the check is that the thread finishes and its completion does not touch the
    // destroyed receiver.
    Window.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Finished; }, 10000));
}

TEST_F(WorkerThreadTest, ImageThreadSendsCleanedHintAndHandsBackPicture) {
    Server.ReplyNext(Fake::ImageB64("aGVsbG8="));
    TFakeWindow Window;
    auto* Thread = new TImageThread;
    Thread->PostData = "A \"big\" cat's\r\nhat";
    Thread->SetReceiver(&Window);
    ASSERT_TRUE(RunToEnd(Thread));
    EXPECT_EQ(Window.Events, QStringList{"picture"});
    EXPECT_TRUE(Window.OnUiThread);
    EXPECT_EQ(Window.Data, "aGVsbG8=");
    // The hint comes back in its cleaned form, not as it was posted, so a window matching pictures
    // to its prompts must compare with the cleaned text. The request wraps the same text in
    // apostrophes.
    EXPECT_EQ(Window.Hint, "A big catshat");
    EXPECT_EQ(Server.LastRequest().Json()["prompt"], "'A big catshat'");
}

TEST_F(WorkerThreadTest, ImageThreadEmptyPromptMakesNoRequestAndFailureReportsBack) {
    TFakeWindow Window;
    // Quotes alone or a line break alone clean down to nothing, so they are treated like an empty
    // prompt: the thread ends without a request and without calling the window.
    for (const char* Prompt : {"", "'\"''\"", "\r\n"}) {
        auto* Thread = new TImageThread;
        Thread->PostData = Prompt;
        Thread->SetReceiver(&Window);
        ASSERT_TRUE(RunToEnd(Thread));
    }
    EXPECT_EQ(Server.RequestCount(), 0u);
    EXPECT_TRUE(Window.Events.isEmpty());

    for (auto Reply : {Fake::Error(500, "down"), Fake::Raw("not json")}) {
        // The reply is tied to the images endpoint, the one an image thread asks.
        Server.ReplyNext(Reply.For(Fake::cImages));
        QPointer<TImageThread> Thread = new TImageThread;
        Thread->PostData = "a lake";
        Thread->SetReceiver(&Window);
        ASSERT_TRUE(RunToEnd(Thread));
    }
    // A failed request, unlike an empty prompt, does call the window: it gets the hint with empty
    // data and so learns that no picture is coming.
    EXPECT_EQ(Window.Events, (QStringList{"picture", "picture"}));
    EXPECT_TRUE(Window.Data.isEmpty());
    EXPECT_EQ(Window.Hint, "a lake");
}

TEST_F(WorkerThreadTest, AgentThreadSpeaksThenRunsEndHandlerOnUiThread) {
    // The chat answer is tied to its question, which leaves the queued reply below for the speech
    // request that follows.
    Server.ReplyWhenAsked("Which way?", Fake::ChatText("The road is long."));
    Server.ReplyNext(Fake::Speech("MP3"));
    auto Shared = std::make_shared<TAiAgent>();
    TAiAgent& Agent = *Shared;
    Agent.SetPrompt("Which way?");
    TOpenAdventure Host;
    TGameMasterVoice Voice("voice-key", &Host, std::make_unique<TNoSound>());
    QStringList Order;
    QObject Owner;
    auto* Thread = new TAgentThread;
    Thread->AIAGent = Shared;
    Thread->GMVoice = &Voice;
    Thread->NPC = {"Guide", "alloy"};
    Thread->SetOnEndExecute(&Owner, [&] {
        Order << (QThread::currentThread() == qApp->thread() ? "end on UI" : "end elsewhere");
        Order << Agent.Response();
        // The path of the latest request, read inside the handler, shows that the speech had
        // already been asked for by then.
        Order << QString::fromStdString(Server.LastRequest().Path);
    });
    ASSERT_TRUE(RunToEnd(Thread));
    // The speech was made before the end handler ran.
    EXPECT_EQ(Order, (QStringList{"end on UI", "The road is long.", "/v1/audio/speech"}));
    EXPECT_NE(Server.LastRequest().Body.find("The road is long."), std::string::npos);
}

TEST_F(WorkerThreadTest, AgentThreadFailuresAndMissingPieces) {
    // Without an agent nothing runs.
    bool Ran = false;
    auto* Empty = new TAgentThread;
    // A null owner does not suppress the handler, as the refused connection below shows, so it is
    // the lack of an agent that keeps it from running here.
    Empty->SetOnEndExecute(nullptr, [&] { Ran = true; });
    ASSERT_TRUE(RunToEnd(Empty));
    EXPECT_FALSE(Ran);

    // A refused connection still reaches the end handler, with "CHAT ERROR".
    TScopedBaseUrl Refused(Fake::RefusedBaseUrl());
    auto Shared = std::make_shared<TAiAgent>();
    TAiAgent& Agent = *Shared;
    Agent.SetPrompt("q");
    TOpenAdventure Host;
    TGameMasterVoice Voice("voice-key", &Host, std::make_unique<TNoSound>());
    QString Seen;
    auto* Failing = new TAgentThread;
    Failing->AIAGent = Shared;
    Failing->GMVoice = &Voice;
    Failing->NPC = {"Guide", "alloy"};
    // The agent's response is read inside the handler, so the error text must be in place before
    // the handler is called.
    Failing->SetOnEndExecute(nullptr, [&] { Seen = Agent.Response(); });
    ASSERT_TRUE(RunToEnd(Failing));
    EXPECT_EQ(Seen, "CHAT ERROR");
    EXPECT_FALSE(Agent.Error().isEmpty());

    // An owner destroyed before the end drops the handler.
    Ran = false;
    auto Owner = std::make_unique<QObject>();
    auto* Orphan = new TAgentThread;
    Orphan->AIAGent = Shared;
    Orphan->SetOnEndExecute(Owner.get(), [&] { Ran = true; });
    // The owner is destroyed before the thread even starts. That differs from passing null: a
    // handler given an owner lives only as long as that owner.
    Owner.reset();
    ASSERT_TRUE(RunToEnd(Orphan));
    EXPECT_FALSE(Ran);
}
