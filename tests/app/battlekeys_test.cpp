// Keys of a run that began before a new screen could be seen do not act on it:
// the walking keys still waiting in the queue when a battle began, and a walking
// key held across its start however its repeats come, spend no member's turn
// and run no monster round; a Space pressed as the defeat page appears does not
// press its button. Once the keyboard has rested, keys act as ever.
#include "app/welcomeform.h"
#include "engines/battleengine.h"
#include "platform/queuedkeygate.h"
#include "tests/app/playfixture.h"
#include "world/monstercharacter.h"
#include "world/monsterparty.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <functional>

namespace {

class BattleKeysTest : public PlayTest {
protected:
    // The local clock the key gate reads; the window system's runs 5000 ms ahead.
    qint64 Now = 100000;
    static quint64 Stamp(qint64 Local) { return static_cast<quint64>(Local + 5000); }

    void SetUp() override {
        PlayTest::SetUp();
        Main->InputClock = [this] { return Now; };
    }
    // A key event as the window system delivers it, with its time stamp; the
    // posted messages wait.
    void Send(QEvent::Type Type, int QtKey, quint64 Time, bool AutoRepeat = false) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : Main.get();
        QKeyEvent event(Type, QtKey, Qt::NoModifier, QString(), AutoRepeat);
        event.setTimestamp(Time);
        QApplication::sendEvent(target, &event);
    }
    void Tap(int QtKey, quint64 Time) {
        Send(QEvent::KeyPress, QtKey, Time);
        Send(QEvent::KeyRelease, QtKey, Time + 40);
        Messages();
    }
    // Opens the adventure with the party at (0, 0) and a goblin band waiting
    // beside the road, and walks right, a key each 150 ms: the party meets the
    // band on its next step.
    void WalkUpToABand() {
        Adventure = MakeAdventure();
        Adventure->StartX = 0;
        Adventure->StartY = 0;
        auto goblin = std::make_unique<TMonsterCharacter>();
        goblin->ID = 40;
        goblin->Title = QStringLiteral("Goblin Band");
        goblin->HitPoints = 5;
        goblin->MovementType = charMTFixed;
        goblin->X = 6;
        goblin->Y = 1;
        Adventure->GetWildernessMap()->Parties.push_back(std::make_unique<TParty>());
        Adventure->GetWildernessMap()->Parties.back()->Add(std::move(goblin));
        Main->LoadAdventure(Adventure.get());
        ASSERT_NO_FATAL_FAILURE(FocusMap());
        for (int step = 1; step <= 4; ++step) {
            Now += 150;
            Tap(Qt::Key_Right, Stamp(Now));
        }
        ASSERT_EQ(Pos(), QPoint(4, 0));
    }
    std::unique_ptr<TAdventure> Adventure;
    // The program is busy for Busy ms with the step and the battle's start,
    // then draws the battle.
    void BattleDrawnAfter(qint64 Busy) {
        Now += Busy;
        Messages();
        ASSERT_EQ(Main->Session().MapMode(), mmBattle);
        ASSERT_FALSE(Main->KeyGate().AwaitsScreen()) << "the battle was drawn";
    }

    // Where every member and monster stands and with what, what the battle has
    // told and whose turn it is.
    std::string BattleState() const {
        QStringList state;
        for (TBaseCharacter* member : Main->MyParty()->Characters())
            state << QStringLiteral("%1 at %2,%3 with %4")
                         .arg(member->Title)
                         .arg(member->X)
                         .arg(member->Y)
                         .arg(member->HitPoints);
        for (const auto& monster : Main->Session().BattleEngine()->MonsterParty()->Monsters)
            state << QStringLiteral("%1 at %2,%3 with %4")
                         .arg(monster->Title)
                         .arg(monster->X)
                         .arg(monster->Y)
                         .arg(monster->HitPoints);
        state << Main->Session().BattleEngine()->BattleLog();
        state << QStringLiteral("turn %1").arg(Main->Session().BattleEngine()->TurnCount());
        return state.join(QStringLiteral("; ")).toStdString();
    }
};

} // namespace

TEST_F(BattleKeysTest, WalkingKeysQueuedAcrossABattlesStartMoveNoMemberAndRunNoMonsterRound) {
    ASSERT_NO_FATAL_FAILURE(WalkUpToABand());
    // The player holds Down from the last step on.
    Now += 150;
    const qint64 lastStep = Now;
    Send(QEvent::KeyPress, Qt::Key_Down, Stamp(lastStep - 20));
    Send(QEvent::KeyPress, Qt::Key_Right, Stamp(lastStep));
    Send(QEvent::KeyRelease, Qt::Key_Right, Stamp(lastStep + 40));
    ASSERT_NO_FATAL_FAILURE(BattleDrawnAfter(2500));
    const std::string atStart = BattleState();
    const int turn = Main->Session().BattleEngine()->TurnCount();

    // Sixteen more walking keys were pressed meanwhile and waited in the queue.
    for (int i = 1; i <= 16; ++i) {
        Now += 1;
        Tap(i % 2 ? Qt::Key_Right : Qt::Key_Space, Stamp(lastStep + 150 * i));
    }
    EXPECT_EQ(BattleState(), atStart);
    // The held key's repeats and its release, long after the draw, are still the walk's.
    Now += 1000;
    Send(QEvent::KeyRelease, Qt::Key_Down, Stamp(Now), true);
    Send(QEvent::KeyPress, Qt::Key_Down, Stamp(Now), true);
    Send(QEvent::KeyRelease, Qt::Key_Down, Stamp(Now + 30));
    Messages();
    EXPECT_EQ(BattleState(), atStart);

    // A key pressed once the keyboard has rested is the acting member's.
    Now += 30 + TQueuedKeyGate::cRestTime;
    Tap(Qt::Key_Space, Stamp(Now));
    EXPECT_EQ(Main->Session().BattleEngine()->TurnCount(), turn - 1);
    // Keys the program makes itself carry no time and always count.
    Release(VK_SPACE);
    EXPECT_NE(Main->Session().BattleEngine()->TurnCount(), turn - 1);
}

// Right held as the party meets the band, its repeats as X11 may deliver them:
// the first, 661 ms after the press, as an unmarked release and press (a step,
// into the band), the later ones every 30 ms, marked or (the parameter) not,
// for three seconds in all.
class HeldWalkingKeyTest : public BattleKeysTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HeldWalkingKeyTest, AWalkingKeyHeldAcrossABattlesStartSpendsNoTurnAndRunsNoMonsterRound) {
    const bool laterRepeatsMarked = GetParam();
    ASSERT_NO_FATAL_FAILURE(WalkUpToABand());
    Now += 150;
    const qint64 pressed = Now;
    Send(QEvent::KeyPress, Qt::Key_Right, Stamp(pressed));
    Messages();
    Now = pressed + 661;
    Send(QEvent::KeyRelease, Qt::Key_Right, Stamp(Now));
    Send(QEvent::KeyPress, Qt::Key_Right, Stamp(Now));
    // The repeats wait in the queue while the battle is set up.
    ASSERT_NO_FATAL_FAILURE(BattleDrawnAfter(500));
    const std::string atStart = BattleState();
    const int turn = Main->Session().BattleEngine()->TurnCount();

    for (qint64 repeat = pressed + 691; repeat < pressed + 3000; repeat += 30) {
        Now = std::max(Now + 1, repeat);
        Send(QEvent::KeyRelease, Qt::Key_Right, Stamp(repeat), laterRepeatsMarked);
        Send(QEvent::KeyPress, Qt::Key_Right, Stamp(repeat), laterRepeatsMarked);
        Messages();
    }
    Now = pressed + 3000;
    Send(QEvent::KeyRelease, Qt::Key_Right, Stamp(Now));
    Messages();
    EXPECT_EQ(BattleState(), atStart);

    // Released, and the keyboard rested: the next key is the acting member's.
    Now += TQueuedKeyGate::cRestTime;
    Tap(Qt::Key_Space, Stamp(Now));
    EXPECT_EQ(Main->Session().BattleEngine()->TurnCount(), turn - 1);
}

INSTANTIATE_TEST_SUITE_P(Repeats, HeldWalkingKeyTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                             return Info.param ? std::string("LaterOnesMarked") : std::string("AllUnmarked");
                         });

TEST_F(BattleKeysTest, ASpaceAsTheDefeatPageAppearsDoesNotPressItsButton) {
    auto adventure = MakeAdventure();
    Main->LoadAdventure(adventure.get());
    ASSERT_NO_FATAL_FAILURE(FocusMap());
    Now += 150;
    Tap(Qt::Key_Right, Stamp(Now));
    const qint64 lastKey = Now;

    // The last member falls; the page is drawn a moment later.
    Main->MyParty()->Clear();
    Main->EndBattle(false);
    ASSERT_EQ(Main->MapForm()->CurrentPage(), Main->WelcomeForm());
    auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
    ASSERT_TRUE(focused && Main->WelcomeForm()->isAncestorOf(focused)) << "a button of the page has the focus";
    QSignalSpy clicks(focused, &QPushButton::clicked);
    Now += 100;
    Messages();
    ASSERT_FALSE(Main->KeyGate().AwaitsScreen()) << "the page was drawn";

    // Pressed as the page was drawn, delivered a little later.
    Now += 50;
    Tap(Qt::Key_Space, Stamp(lastKey + 100));
    Tap(Qt::Key_Return, Stamp(lastKey + 120));
    EXPECT_FALSE(focused->isDown());
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Messages.join('\n').toStdString();

    // Once the page could be read, the button works.
    Now += 1000;
    Tap(Qt::Key_Space, Stamp(Now));
    EXPECT_EQ(clicks.count(), 1);
}

// Nothing waits for a draw that cannot come: a page hidden again before it was
// ever drawn holds keys back no longer than any other.
TEST_F(BattleKeysTest, APageHiddenBeforeItWasDrawnHoldsNoKeyBackForGood) {
    auto adventure = MakeAdventure();
    Main->LoadAdventure(adventure.get());
    Main->MyParty()->Clear();
    Main->EndBattle(false);
    ASSERT_TRUE(Main->KeyGate().AwaitsScreen());
    Main->MapForm()->ShowMap();
    ASSERT_NO_FATAL_FAILURE(FocusMap());
    Now += 10;
    Send(QEvent::KeyPress, Qt::Key_Right, Stamp(Now));
    EXPECT_FALSE(Main->KeyGate().AwaitsScreen());
    Send(QEvent::KeyRelease, Qt::Key_Right, Stamp(Now + 40));
    Now += 1000;
    QKeyEvent later(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    later.setTimestamp(Stamp(Now));
    EXPECT_TRUE(Main->KeyActs(later));
}

// A save that fails in the middle of a battle is told in a box that comes up
// while the player is still pressing the battle's keys: a Space pressed as it
// appears does not close it unread; once the keyboard has rested, Space does.
TEST_F(BattleKeysTest, AFailureToldInABattleIsNotClosedByTheBattlesKeys) {
    ASSERT_NO_FATAL_FAILURE(WalkUpToABand());
    Now += 150;
    Tap(Qt::Key_Right, Stamp(Now));
    ASSERT_NO_FATAL_FAILURE(BattleDrawnAfter(300));
    Now += 2000;
    const qint64 battleKey = Now;

    // The box as the program shows it, driven from within its own loop.
    struct TBoxPrompts : TAnsweringPrompts {
        std::function<void(QMessageBox&)> WhileShown;
        void ShowMessage(QWidget* Parent, const QString& Text) override {
            Messages << Text;
            QMessageBox box(QMessageBox::Information, QString(), Text, QMessageBox::Ok, Parent);
            QTimer::singleShot(0, &box, [&] {
                WhileShown(box);
                if (box.isVisible())
                    box.done(QMessageBox::Cancel);
            });
            box.exec();
            Results << box.result();
        }
        QList<int> Results;
    } prompts;
    bool openAfterEarlySpace = false;
    prompts.WhileShown = [&](QMessageBox& Box) {
        QAbstractButton* ok = Box.button(QMessageBox::Ok);
        ok->setFocus();
        Now += 40;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Box));
        Box.repaint(); // drawn now
        ASSERT_FALSE(Main->KeyGate().AwaitsScreen());
        // Pressed for the battle as the box came up, delivered once it is drawn.
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            key.setTimestamp(Stamp(battleKey + (type == QEvent::KeyPress ? 20 : 60)));
            QApplication::sendEvent(ok, &key);
        }
        openAfterEarlySpace = Box.isVisible();
        // Read, then closed with Space.
        Now += 1000;
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            key.setTimestamp(Stamp(Now + (type == QEvent::KeyPress ? 0 : 40)));
            QApplication::sendEvent(ok, &key);
        }
    };
    SetUserPrompts(&prompts);
    const int turn = Main->Session().BattleEngine()->TurnCount();
    Main->SavePartyInPlay(Main->MyParty()); // stored well: nothing to tell
    Main->ShowAppMessageLater(QStringLiteral("The party could not be saved: database or disk is full"));
    Messages();
    SetUserPrompts(&Prompts);
    EXPECT_TRUE(openAfterEarlySpace) << "the Space of the battle closed the box";
    EXPECT_EQ(prompts.Results, QList<int>{QMessageBox::Ok}) << "Space closed it once it could be read";
    EXPECT_EQ(Main->Session().BattleEngine()->TurnCount(), turn);
}
