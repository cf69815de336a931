/*
 * Runs TGameMasterVoice against a fake model server, with a recording host in place of the main
 * window and a recorder in place of the audio player. A spoken line becomes a speech request, and
 * the returned bytes reach the player as a file; narration first sends a chat request that
 * rewrites the scene. The callback count, the host's log and the indicator history show how each
 * attempt ended. Speech is made by background workers, so tests wait for a condition before
 * checking, and wait a fixed time where nothing should happen.
 */
#include "ai/backgroundwork.h"
#include "ai/gamemastervoice.h"
#include "ai/speechplayer.h"
#include "ai/voicehost.h"
#include "storage/datamodule.h"
#include "tests/support/fakeopenai.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include "tests/support/waituntil.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;

// The main window as the voice sees it, recording what it is asked to do.
class TRecordingHost : public TVoiceHost {
public:
    // Tests set Open and Completed directly to change the adventure state that the voice asks
    // about.
    bool Open = true;
    bool Completed = false;
    // Every switch is kept in order, so a test can compare the whole sequence and not just the
    // final state.
    std::vector<bool> Indicator;
    std::vector<std::pair<QString, bool>> Sounds;
    QStringList Log;

    bool HasOpenAdventure() const override { return Open; }
    bool IsAdventureCompleted() const override { return Completed; }
    QString GMVoice() const override { return "Coral"; }
    void SetActivityIndicator(bool On) override { Indicator.push_back(On); }
    void PlaySoundItem(const QString& Name, bool Loop) override { Sounds.emplace_back(Name, Loop); }
    // The track expected to start again, looped, once a speech has finished playing.
    QString LastPlayLoop() const override { return "Forest"; }
    void LogMessage(const QString& Text) override { Log << Text; }
};

// Plays nothing; remembers what it was given, as the file held it then.
class TSilentRecorder : public TSpeechPlayer {
public:
    QStringList Files;
    QList<QByteArray> Bytes;
    bool Playing = false;
    std::function<void()> Handler;

    // The file is read at once because the voice deletes it when playback finishes; afterwards
    // Bytes holds the only copy.
    void Play(const QString& FileName) override {
        QFile file(FileName);
        file.open(QIODevice::ReadOnly);
        Files << FileName;
        Bytes << file.readAll();
        Playing = true;
    }
    void Stop() override { Playing = false; }
    bool IsPlaying() const override { return Playing; }
    void SetFinishedHandler(std::function<void()> H) override { Handler = std::move(H); }
    // Stands in for the end of playback. Playing is cleared before the handler runs, so a handler
    // that asks IsPlaying gets false. Stop, by contrast, does not call the handler.
    void Finish() {
        Playing = false;
        if (Handler)
            Handler();
    }
};

// The condition is never true, so this waits the full time. It gives an unwanted request, callback
// or playback the chance to show up before a test asserts that there was none.
void Settle(int Ms = 150) {
    WaitUntil([] { return false; }, Ms);
}

std::string Golden(const char* Name) {
    QFile file(QStringLiteral(TORVEL_TEST_DATA_DIR "/voice/") + Name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Name;
    // Trimming lets the golden file end in a newline although the request body it is compared with
    // does not.
    return file.readAll().trimmed().toStdString();
}

class GameMasterVoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // dmData is a global, so the old pointer is kept and put back in TearDown.
        FOldData = dmData;
        FData = std::make_unique<TdmData>();
        TdmData::TModelNames names;
        names.Creative = "creative-model";
        FData->SetModelNames(names);
        dmData = FData.get();
        auto player = std::make_unique<TSilentRecorder>();
        // The voice takes ownership of the player in the next statement. This raw pointer is valid
        // only while the voice keeps it, so a test that resets Voice must not use Player
        // afterwards.
        Player = player.get();
        Voice = std::make_unique<TGameMasterVoice>("test-key", &Host, std::move(player));
        Voice->SetOnCallBack([this] { ++CallBacks; });
    }
    void TearDown() override {
        // The voice goes first, while the host, the server and the data module still exist. dmData
        // is restored last, before the fixture's members are destroyed and FData with them.
        Voice.reset();
        Settle(50);
        dmData = FOldData;
    }

    // Declaration order matters: Url is built from the server's address, and Voice is given a
    // pointer to Host, so both Server and Host must come before their users.
    TFakeOpenAiServer Server;
    TScopedBaseUrl Url{Server.BaseUrl()};
    TRecordingHost Host;
    TSilentRecorder* Player = nullptr;
    std::unique_ptr<TGameMasterVoice> Voice;
    int CallBacks = 0;

private:
    TdmData* FOldData = nullptr;
    std::unique_ptr<TdmData> FData;
};

TEST_F(GameMasterVoiceTest, SpokenLineIsSentAsGoldenRequestAndPlayedFromAPrivateFile) {
    Server.ReplyNext(TFakeOpenAiServer::Speech("MP3 BYTES"));
    // The escaped bytes are an em dash in UTF-8, so the comparison with the golden body also
    // covers text outside ASCII.
    Voice->SpeakNPC({"tavern keeper", "Coral"}, QString::fromUtf8("Welcome, travellers \xe2\x80\x94 sit by the fire!"));
    ASSERT_TRUE(WaitUntil([&] { return Player->Files.size() == 1; }));

    TRecordedRequest request = Server.LastRequest();
    EXPECT_EQ(request.Path, "/v1/audio/speech");
    EXPECT_EQ(request.Body, Golden("speech_request.json"));
    EXPECT_EQ(request.Header("Authorization"), "Bearer test-key");
    EXPECT_EQ(request.Header("Content-Type"), "application/json");

    EXPECT_EQ(Player->Bytes[0], "MP3 BYTES");
    QString file = Player->Files[0];
    EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(Voice->SpeechFolder()).absolutePath());
    // In Qt's permission flags the mask 0x0077 covers the group and other bits. Owner and user
    // rights such as 0x7700 give 0 here, while group read, 0x0040, would fail.
    EXPECT_EQ(QFileInfo(Voice->SpeechFolder()).permissions() & 0x0077, 0) << "folder open to others";
    // The callback has already come although playback has not finished: it reports that the speech
    // is ready, not that it was heard.
    EXPECT_EQ(CallBacks, 1);
    ASSERT_FALSE(Host.Sounds.empty());
    EXPECT_EQ(Host.Sounds.back(), std::make_pair(QString(), false)); // background stopped

    Player->Finish();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(Host.Sounds.back(), std::make_pair(QString("Forest"), true));

    // The conversation window's voice leaves the music alone.
    Voice->SetRestoreBackgroundMusic(false);
    Server.ReplyNext(TFakeOpenAiServer::Speech("MORE"));
    Voice->SpeakNPC({"tavern keeper", "Coral"}, "Farewell.");
    ASSERT_TRUE(WaitUntil([&] { return Player->Files.size() == 2; }));
    // Counted after playback has begun, so the comparison below sees only what finishing adds.
    // Here that must be nothing, not even the restart of the loop.
    size_t sounds = Host.Sounds.size();
    Player->Finish();
    EXPECT_EQ(Host.Sounds.size(), sounds);
}

TEST_F(GameMasterVoiceTest, NarrationRewritesTheSceneThenSpeaksIt) {
    // The chat reply is tied to words of the prompt and the speech reply is queued separately. The
    // padding blanks in the answer are there to be trimmed before it is spoken.
    Server.ReplyWhenAsked("Create a brief descrition for:", TFakeOpenAiServer::ChatText("  Cold air bites.  "));
    Server.ReplyNext(TFakeOpenAiServer::Speech("SCENE"));
    Voice->Narrate(
        QString::fromUtf8("A cold stone hall.\nA torch gutters on the wall \xe2\x80\x93 and something waits."));
    ASSERT_TRUE(WaitUntil([&] { return Player->Files.size() == 1; }));

    std::vector<TRecordedRequest> requests = Server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Path, "/v1/chat/completions");
    EXPECT_EQ(requests[0].Body, Golden("scene_request.json"));
    EXPECT_EQ(requests[0].Header("Authorization"), "Bearer test-key");
    EXPECT_EQ(requests[1].Json()["input"], "Cold air bites.");
    // The host names the voice "Coral", but the request carries it in lower case.
    EXPECT_EQ(requests[1].Json()["voice"], "coral");
    EXPECT_EQ(requests[1].Json()["instructions"],
              "Dialect:You are a Game Master in an RPC adventure. Tone:Friendly and spirited, with a sense of "
              "adventure and enthusiasm!");
    // The order counts: off, then on while the speech is made, and off again by the time it plays.
    EXPECT_EQ(Host.Indicator, (std::vector<bool>{false, true, false}));
}

TEST_F(GameMasterVoiceTest, SceneRewriteFailsQuietly) {
    const struct {
        const char* Name;
        TFakeReply Reply;
    } cases[] = {
        {"error status", TFakeOpenAiServer::Error(500, "down")},
        {"no choices", TFakeOpenAiServer::Json({{"choices", nlohmann::json::array()}})},
        {"not JSON", TFakeOpenAiServer::Malformed()},
        {"null content", TFakeOpenAiServer::ChatWithoutContent()},
    };
    for (const auto& c : cases) {
        Server.ReplyNext(c.Reply);
        // DescribeScene hands back its result directly, so no waiting is needed. Each kind of bad
        // answer must come out as an empty string, not as an exception.
        EXPECT_EQ(Voice->DescribeScene("A hall."), "") << c.Name;
    }
    TScopedBaseUrl refused(TFakeOpenAiServer::RefusedBaseUrl());
    EXPECT_EQ(Voice->DescribeScene("A hall."), "");
}

TEST_F(GameMasterVoiceTest, NoneInAnyLetterCaseIsSilence) {
    // An empty voice name counts as silence too, just like every spelling of "none".
    for (const char* voice : {"None", "NONE", "none", "nOnE", ""}) {
        Voice->SpeakNPC({"guard", voice}, "Halt!");
        Voice->SpeakAsDungeonMaster("A gate.", {"Game Master", voice});
        // Called on the test's own thread: a silent voice must return false straight away, with no
        // speech to wait for.
        EXPECT_FALSE(Voice->SpeakNPCAndWait({"guard", voice}, "Halt!")) << voice;
        EXPECT_TRUE(TGameMasterVoice::IsSilent(voice)) << voice;
    }
    EXPECT_FALSE(TGameMasterVoice::IsSilent("Coral"));
    Settle();
    EXPECT_EQ(Server.RequestCount(), 0u);
    // Silence is not a failed speech, so it does not call back either.
    EXPECT_EQ(CallBacks, 0);
}

TEST_F(GameMasterVoiceTest, AdventureStateDecidesWhoSpeaks) {
    Host.Open = false;
    Voice->SpeakNPC({"guard", "Coral"}, "Halt!");
    Voice->SpeakAsDungeonMaster("A gate.", {"Game Master", "Coral"});
    Settle();
    EXPECT_EQ(Server.RequestCount(), 0u);

    // A completed adventure silences the NPCs but not the narration.
    Host.Open = true;
    Host.Completed = true;
    Voice->SpeakNPC({"guard", "Coral"}, "Halt!");
    EXPECT_FALSE(Voice->SpeakNPCAndWait({"guard", "Coral"}, "Halt!"));
    Settle();
    EXPECT_EQ(Server.RequestCount(), 0u);
    // Narration needs two answers, the rewritten scene and then its speech; with only one of them
    // nothing would reach the player.
    Server.ReplyWhenAsked("descrition", TFakeOpenAiServer::ChatText("The end."));
    Server.ReplyNext(TFakeOpenAiServer::Speech("END"));
    Voice->SpeakAsDungeonMaster("The dragon is slain.", {"Game Master", "Coral"});
    EXPECT_TRUE(WaitUntil([&] { return Player->Files.size() == 1; }));
}

// The log has the fixed text and, on a line under it, why.
TEST_F(GameMasterVoiceTest, FailedSpeechStillDeliversTheAnswer) {
    TFakeReply rateLimited = TFakeOpenAiServer::Error(429, "Rate limit reached for requests");
    // The header's 20 must turn up in the log as "Try again in 20 seconds."
    rateLimited.Headers.emplace_back("Retry-After", "20");
    const struct {
        const char* Name;
        TFakeReply Reply;
        const char* Logged;
        const char* Why;
    } cases[] = {
        {"refused key", TFakeOpenAiServer::Error(401, "Incorrect API key provided"), "TTS failed: 401 Unauthorized",
         "The model service answered HTTP 401 Unauthorized: Incorrect API key provided"},
        {"server error", TFakeOpenAiServer::Error(500, "overloaded"), "TTS failed: 500 Internal Server Error",
         "The model service answered HTTP 500 Internal Server Error: overloaded"},
        {"rate limit", rateLimited, "TTS failed: 429 Too Many Requests", "Try again in 20 seconds."},
    };
    for (const auto& c : cases) {
        // The count and the log start afresh for each case, so one callback and one entry can only
        // belong to the reply being tested.
        CallBacks = 0;
        Host.Log.clear();
        Server.ReplyNext(TFakeReply(c.Reply).For(TFakeOpenAiServer::cSpeech));
        Voice->SpeakNPC({"smith", "Onyx"}, "Good steel costs good coin.");
        ASSERT_TRUE(WaitUntil([&] { return CallBacks == 1; })) << c.Name;
        ASSERT_EQ(Host.Log.size(), 1) << c.Name;
        const QStringList lines = Host.Log[0].split('\n');
        ASSERT_EQ(lines.size(), 2) << Host.Log[0].toStdString();
        EXPECT_EQ(lines[0], c.Logged) << c.Name;
        // Only the start is compared, which leaves room for further words after the reason.
        EXPECT_TRUE(lines[1].startsWith(c.Why)) << lines[1].toStdString();
        EXPECT_FALSE(Host.Indicator.back()) << c.Name;
    }
    EXPECT_TRUE(Player->Files.isEmpty());
    // A failed speech must not leave a file behind in the private folder.
    EXPECT_TRUE(QDir(Voice->SpeechFolder()).isEmpty());
    for (const QString& line : Host.Log)
        EXPECT_FALSE(line.contains("test-key"));

    // No connection at all, from a worker that waits for the speech.
    TScopedBaseUrl refused(TFakeOpenAiServer::RefusedBaseUrl());
    CallBacks = 0;
    // Starts as true so that the false checked below must come from the call itself.
    bool made = true;
    // SpeakNPCAndWait blocks its caller, so it runs on a second thread while this one waits for
    // the callback. The result is read only after the join, which makes the plain bool safe to
    // share.
    std::thread worker([&] { made = Voice->SpeakNPCAndWait({"smith", "Onyx"}, "Come back later."); });
    ASSERT_TRUE(WaitUntil([&] { return CallBacks == 1; }));
    worker.join();
    EXPECT_FALSE(made);
    EXPECT_TRUE(Host.Log.back().startsWith("TTS failed\nThe model service could not be reached"))
        << Host.Log.back().toStdString();
}

// A speech the service holds is background work like any other: closing the
// program cancels it and waits for it, at once, and nothing plays or is logged.
TEST_F(GameMasterVoiceTest, ClosingWithASpeechHeldEndsAtOnce) {
    Server.ReplyNext(TFakeOpenAiServer::Speech("LATE").WithDelay(30s));
    Voice->SpeakNPC({"smith", "Onyx"}, "Wait for it.");
    // Closing must meet a request already in flight; without this wait the shutdown might come
    // before the worker has asked for anything.
    ASSERT_TRUE(Server.WaitForRequests(1, 5s));
    ASSERT_EQ(TBackgroundWork::Instance().RunningWorkers(), 1u);
    QElapsedTimer clock;
    clock.start();
    TBackgroundWork::Instance().Shutdown();
    // The reply is held for 30 seconds, so finishing within one second shows that the request was
    // cancelled and not waited out.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(TBackgroundWork::Instance().RunningWorkers(), 0u);
    Settle();
    // The owner of background work is shared by the whole process, so it must be opened again or
    // later tests could start no workers. The wait comes first, so leftovers arrive while it is
    // still closed.
    TBackgroundWork::Instance().Reopen();
    EXPECT_EQ(CallBacks, 0);
    EXPECT_TRUE(Host.Log.isEmpty());
    EXPECT_TRUE(Player->Files.isEmpty());
}

// A speech the service holds can be given up: its request ends at once, nothing
// plays, and the caller waiting for it goes on. A voice that goes ends its
// request as well.
TEST_F(GameMasterVoiceTest, GivingUpAHeldSpeechEndsItsRequestAndCallsBack) {
    // A fallback reply, because this test makes two requests and both have to be held.
    Server.SetFallbackReply(TFakeOpenAiServer::Speech("LATE").WithDelay(30s));
    Voice->CancelSpeech(); // nothing being made: nothing to give up
    EXPECT_EQ(CallBacks, 0);

    Voice->SpeakNPC({"smith", "Onyx"}, "Wait for it.");
    EXPECT_TRUE(Voice->MakingSpeech());
    ASSERT_TRUE(Server.WaitForRequests(1, 5s));
    Voice->CancelSpeech();
    // Checked without waiting: CancelSpeech calls back before it returns. Cancelling again below
    // finds nothing in progress and leaves the count at 1.
    EXPECT_EQ(CallBacks, 1);
    EXPECT_FALSE(Voice->MakingSpeech());
    EXPECT_TRUE(WaitUntil([] { return TBackgroundWork::Instance().RunningWorkers() == 0; }, 2000));
    Voice->CancelSpeech();
    Settle();
    EXPECT_EQ(CallBacks, 1);
    EXPECT_TRUE(Host.Log.isEmpty());
    EXPECT_TRUE(Player->Files.isEmpty());

    Voice->SpeakNPC({"smith", "Onyx"}, "Never heard.");
    ASSERT_TRUE(Server.WaitForRequests(2, 5s));
    // Destroying the voice ends the request without a callback, unlike CancelSpeech, so the count
    // stays at 1. Player goes with it and is not used after this.
    Voice.reset();
    EXPECT_TRUE(WaitUntil([] { return TBackgroundWork::Instance().RunningWorkers() == 0; }, 2000));
    EXPECT_EQ(CallBacks, 1);
}

TEST_F(GameMasterVoiceTest, WorkerWaitsForItsSpeechThenItPlays) {
    Server.ReplyNext(TFakeOpenAiServer::Speech("WAITED"));
    bool made = false;
    std::thread worker([&] { made = Voice->SpeakNPCAndWait({"guide", "Sage"}, "Go north."); });
    ASSERT_TRUE(WaitUntil([&] { return Player->Files.size() == 1; }));
    worker.join();
    EXPECT_TRUE(made);
    EXPECT_EQ(Player->Bytes[0], "WAITED");
    EXPECT_EQ(Server.LastRequest().Json()["voice"], "sage");
}

TEST_F(GameMasterVoiceTest, ALaterSpeechReplacesOneStillBeingMade) {
    Server.ReplyNext(TFakeOpenAiServer::Speech("FIRST").WithDelay(400ms));
    Server.ReplyNext(TFakeOpenAiServer::Speech("SECOND"));
    Voice->SpeakNPC({"bard", "Coral"}, "A long song...");
    // Makes sure the first request has taken the delayed reply before the second one is sent;
    // otherwise the two answers could be swapped.
    ASSERT_TRUE(Server.WaitForRequests(1, 5s));
    Voice->SpeakNPC({"bard", "Coral"}, "A short one.");
    ASSERT_TRUE(WaitUntil([&] { return Player->Files.size() == 1; }));
    // 700 ms outlasts the 400 ms delay of the first reply, so a late "FIRST" would have been
    // played by now.
    Settle(700); // the first answer arrives and is dropped
    ASSERT_EQ(Player->Bytes, QList<QByteArray>{"SECOND"});
    EXPECT_EQ(QDir(Voice->SpeechFolder()).entryList(QDir::Files), QStringList{QFileInfo(Player->Files[0]).fileName()});
    // Two speeches were asked for but one callback came: the replaced one ends silently.
    EXPECT_EQ(CallBacks, 1);
}

TEST_F(GameMasterVoiceTest, EachVoiceHasItsOwnPrivateFolder) {
    TGameMasterVoice other("other-key", &Host, std::make_unique<TSilentRecorder>());
    EXPECT_NE(other.SpeechFolder(), Voice->SpeechFolder());
    for (const QString& folder : {other.SpeechFolder(), Voice->SpeechFolder()}) {
        QFileInfo info(folder);
        EXPECT_TRUE(info.isDir());
        EXPECT_EQ(info.permissions() & 0x0077, 0) << folder.toStdString();
    }
    QString folder = other.SpeechFolder();
    {
        // A voice can be made without a player. Its folder name is copied while it lives, and the
        // folder must be gone once the scope ends.
        TGameMasterVoice gone("k", &Host, nullptr);
        folder = gone.SpeechFolder();
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(GameMasterVoiceTest, StopWhileNothingPlaysOnlySwitchesTheIndicatorOff) {
    Voice->Stop();
    // A single switch to off and no sound request: with no speech playing there is no background
    // music to bring back.
    EXPECT_EQ(Host.Indicator, std::vector<bool>{false});
    EXPECT_TRUE(Host.Sounds.empty());
    EXPECT_TRUE(Player->Files.isEmpty());
}

} // namespace
