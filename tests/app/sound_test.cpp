/*
 * Checks how the main window turns sound requests into calls on a sound player, and whether the
 * shipped sound files have the expected form. The fixture swaps in a recording player, so its
 * tests compare lists of "loop", "play" and "stop" calls instead of listening. Requests go through
 * PlaySoundItem, whose outcome depends on the session's two sound switches, the last loop it
 * remembers and a timer that brings that loop back after an effect. That state carries over from
 * one request to the next, so the order of requests within a test matters. The last test needs no
 * window and reads the WAV headers directly.
 */
#include "ai/gamemastervoice.h"
#include "ai/speechplayer.h"
#include "tests/app/appfixture.h"
#include "tests/support/ui/recordingsoundplayer.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QTest>
#include <QTimer>

namespace {

// Reports speech in progress even after Stop, so an unchanged count means that nobody asked for
// silence, not that the speech seemed to have ended already.
class SpeakingPlayer : public TSpeechPlayer {
public:
    int Stops = 0;
    void Play(const QString&) override {}
    void Stop() override { ++Stops; }
    bool IsPlaying() const override { return true; }
    void SetFinishedHandler(std::function<void()>) override {}
};

class SoundTest : public AppTest {
protected:
    TRecordingSoundPlayer* Player = nullptr;
    QString Sounds;

    void SetSoundOptions(bool Loops, bool Effects) {
        // The whole option set is copied and put back, so the options other than the two switches
        // keep their values.
        TPlayOptions options = Main->Session().Options();
        options.SoundLoops = Loops;
        options.SoundEffects = Effects;
        Main->Session().SetOptions(options);
    }
    void SetLoops(bool On) { SetSoundOptions(On, Main->Session().Options().SoundEffects); }

    void SetUp() override {
        Start();
        Sounds = ProgramFile("sounds");
        QDir().mkpath(Sounds);
        // Four bytes are enough because the recording player stands in for real playback. Castle
        // is left out on purpose: a case below needs a loop whose file is missing.
        for (const char* name : {"Outdoor.wav", "Town.wav", "firemagic.wav", "meleehit.wav"}) {
            QFile f(QDir(Sounds).filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("RIFF");
        }
        auto player = std::make_unique<TRecordingSoundPlayer>();
        // The plain pointer is taken before the move hands ownership to the main window;
        // afterwards the unique_ptr is empty.
        Player = player.get();
        Main->SetSoundPlayer(std::move(player));
    }
    QString File(const char* Name) const { return QDir(Sounds).filePath(Name); }
};

TEST_F(SoundTest, PlaySoundItemFollowsTheSwitchesAndKeepsTheLoop) {
    struct Case {
        const char* Name;
        QString Sound;
        bool Loop, Loops, Effects;
        bool Result;
        QStringList Calls;
        QString LastLoopAfter; // "" = unchanged from before
        bool TimerAfter;
    };
    const QString outdoor = File("Outdoor.wav");
    const QString town = File("Town.wav");
    const QString fire = File("firemagic.wav");
    const std::vector<Case> cases{
        {"a loop", "Outdoor", true, true, true, true, {"loop " + outdoor}, outdoor, false},
        {"loops off", "Town", true, false, true, false, {}, "", false},
        {"an effect brings the loop back later",
         "meleehit",
         false,
         true,
         true,
         true,
         {"play " + File("meleehit.wav")},
         "",
         true},
        {"effects off", "meleehit", false, true, false, false, {}, "", false},
        {"missing loop file", "Castle", true, true, true, false, {}, "", false},
        {"letter case of the name", "Firemagic", false, true, true, true, {"play " + fire}, "", true},
        {"a full path", town, true, true, true, true, {"loop " + town}, town, false},
        {"a full path that does not exist", "/no/such/file.wav", true, true, true, false, {}, "", false},
        {"an empty name stops everything", "", false, true, true, false, {"stop"}, "", false},
    };
    // The cases share one window and build on each other. The first leaves Outdoor as the last
    // loop, which the effect in the third needs to start the timer; the fourth then expects that
    // running timer to be cancelled by a refused effect.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SetSoundOptions(c.Loops, c.Effects);
        // Read afresh for each case, since an empty LastLoopAfter is compared with this value.
        const QString loopBefore = Main->Session().LastPlayLoop();
        Player->Calls.clear();
        EXPECT_EQ(Main->PlaySoundItem(c.Sound, c.Loop), c.Result);
        EXPECT_EQ(Player->Calls, c.Calls);
        EXPECT_EQ(Main->Session().LastPlayLoop(), c.LastLoopAfter.isEmpty() ? loopBefore : c.LastLoopAfter);
        EXPECT_EQ(Main->Session().sndTimer().isActive(), c.TimerAfter);
    }
}

TEST_F(SoundTest, TheTimerReplaysTheLastLoopAndAMissingEffectCancelsIt) {
    EXPECT_EQ(Main->Session().sndTimer().interval(), 1000);
    EXPECT_FALSE(Main->Session().sndTimer().isActive());

    // Effects with no loop started yet: nothing comes back afterwards.
    EXPECT_TRUE(Main->PlaySoundItem("meleehit", false));
    EXPECT_FALSE(Main->Session().sndTimer().isActive());

    Main->PlaySoundItem("Outdoor", true);
    Main->PlaySoundItem("meleehit", false);
    ASSERT_TRUE(Main->Session().sndTimer().isActive());
    Player->Calls.clear();
    // Calls the timer's handler directly, which spares the test the one-second wait.
    Main->sndTimerTimer();
    EXPECT_EQ(Player->Calls, QStringList{"loop " + File("Outdoor.wav")});
    EXPECT_FALSE(Main->Session().sndTimer().isActive());

    // Loops switched off after the loop started: it still returns after an effect,
    // through the path it was started with.
    SetLoops(false);
    Main->PlaySoundItem("meleehit", false);
    EXPECT_TRUE(Main->Session().sndTimer().isActive());
    // The effect before it left the timer running, so this shows that a request that fails still
    // cancels the pending loop.
    Main->PlaySoundItem("NoSuchEffect", false);
    EXPECT_FALSE(Main->Session().sndTimer().isActive());

    // The timer really fires a second later.
    SetLoops(true);
    Main->PlaySoundItem("meleehit", false);
    Player->Calls.clear();
    // Waiting runs the event loop, without which the timer could not fire. It ends at the first
    // recorded call; 3000 ms leaves ample room over the 1000 ms interval.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Player->Calls.isEmpty(); }, 3000));
    EXPECT_EQ(Player->Calls, QStringList{"loop " + File("Outdoor.wav")});
}

TEST_F(SoundTest, ALoopStopsTheGameMastersSpeechAndAnEffectDoesNot) {
    auto speech = std::make_unique<SpeakingPlayer>();
    SpeakingPlayer* speaking = speech.get();
    Main->Session().SetGameMasterVoice(std::make_unique<TGameMasterVoice>(QString(), nullptr, std::move(speech)));
    Main->PlaySoundItem("meleehit", false);
    EXPECT_EQ(speaking->Stops, 0);
    Main->PlaySoundItem("Town", true);
    EXPECT_EQ(speaking->Stops, 1);
    SetLoops(false);
    // With loops off the request is refused, and a refused loop must leave the speech alone: the
    // count stays at 1.
    Main->PlaySoundItem("Town", true);
    EXPECT_EQ(speaking->Stops, 1);
}

// The program's own sound files, as the build puts them beside the executable.
TEST(SoundFilesTest, EveryNamedSoundIsAShortPlayableWavBesideTheProgram) {
    const QDir sounds(QCoreApplication::applicationDirPath() + "/sounds");
    qint64 total = 0;
    struct Sound {
        const char* Name;
        bool Loop;
    };
    for (const Sound& s :
         {Sound{"Outdoor", true}, Sound{"Town", true}, Sound{"Castle", true}, Sound{"Dungeon", true},
          Sound{"Ruin", true}, Sound{"Shrine", true}, Sound{"Battle", true}, Sound{"BattleAdversary", true},
          Sound{"Unseal", false}, Sound{"meleehit", false}, Sound{"meleemiss", false}, Sound{"rangehit", false},
          Sound{"rangemiss", false}, Sound{"stun", false}, Sound{"firemagic", false}, Sound{"magicattack", false},
          Sound{"Teleport", false}, Sound{"Heal", false}}) {
        SCOPED_TRACE(s.Name);
        QFile file(sounds.filePath(QString::fromLatin1(s.Name) + ".wav"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        total += bytes.size();
        // Fatal, because the checks below read fixed header offsets. More than 44 bytes means
        // there is something after the plain WAV header.
        ASSERT_GT(bytes.size(), 44);
        EXPECT_EQ(bytes.mid(0, 4), "RIFF");
        EXPECT_EQ(bytes.mid(8, 8), "WAVEfmt ");
        QDataStream in(bytes.mid(20, 16));
        // WAV fields are little-endian, while QDataStream reads big-endian by default.
        in.setByteOrder(QDataStream::LittleEndian);
        quint16 format, channels, blockAlign, bits;
        quint32 rate, byteRate;
        in >> format >> channels >> rate >> byteRate >> blockAlign >> bits;
        EXPECT_EQ(format, 1); // PCM, which QSoundEffect plays
        EXPECT_EQ(channels, 1);
        EXPECT_EQ(bits, 16);
        // Everything after the 44-byte header counts as samples. At 22050 Hz, mono and 16 bits,
        // byteRate is 44100, so 176400 bytes after the header give 4.0 seconds.
        const double seconds = double(bytes.size() - 44) / byteRate;
        if (s.Loop) {
            EXPECT_NEAR(seconds, 4.0, 0.05);
        } else {
            EXPECT_LT(seconds, 1.5);
        }
    }
    // Keeps all the listed files together below 4 MiB, or 4194304 bytes.
    EXPECT_LT(total, 4 * 1024 * 1024);
}

} // namespace
