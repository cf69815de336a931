// Keys pressed before a new screen could be seen do not act on it: the walking
// keys still waiting in the queue when a battle began spend no member's turn,
// and a Space pressed as the defeat page appears does not press its button.
// Keys pressed once the screen could be seen act as ever.
#include "app/welcomeform.h"
#include "engines/battleengine.h"
#include "tests/app/playfixture.h"
#include "world/monstercharacter.h"

#include <QPushButton>
#include <QSignalSpy>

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
    // Where every member stands, what the battle has told and whose turn it is.
    std::string BattleState() const {
        QStringList state;
        for (TBaseCharacter* member : Main->MyParty()->Characters())
            state << QStringLiteral("%1 at %2,%3 with %4")
                         .arg(member->Title)
                         .arg(member->X)
                         .arg(member->Y)
                         .arg(member->HitPoints);
        state << Main->Session().BattleEngine()->BattleLog();
        state << QStringLiteral("turn %1").arg(Main->Session().BattleEngine()->TurnCount());
        return state.join(QStringLiteral("; ")).toStdString();
    }
};

} // namespace

TEST_F(BattleKeysTest, WalkingKeysQueuedAcrossABattlesStartMoveNoMemberAndRunNoMonsterRound) {
    auto adventure = MakeAdventure();
    adventure->StartX = 0;
    adventure->StartY = 0;
    // A goblin band that waits beside the road: the party meets it on its fifth
    // step to the right.
    auto goblin = std::make_unique<TMonsterCharacter>();
    goblin->ID = 40;
    goblin->Title = QStringLiteral("Goblin Band");
    goblin->HitPoints = 5;
    goblin->MovementType = charMTFixed;
    goblin->X = 6;
    goblin->Y = 1;
    adventure->GetWildernessMap()->Parties.push_back(std::make_unique<TParty>());
    adventure->GetWildernessMap()->Parties.back()->Add(std::move(goblin));
    Main->LoadAdventure(adventure.get());
    ASSERT_NO_FATAL_FAILURE(FocusMap());

    // The player walks right, a key each 150 ms, and holds Down from the last step on.
    for (int step = 1; step <= 4; ++step) {
        Now += 150;
        Tap(Qt::Key_Right, Stamp(Now));
    }
    ASSERT_EQ(Pos(), QPoint(4, 0));
    Now += 150;
    const qint64 lastStep = Now;
    Send(QEvent::KeyPress, Qt::Key_Down, Stamp(lastStep - 20));
    Send(QEvent::KeyPress, Qt::Key_Right, Stamp(lastStep));
    Send(QEvent::KeyRelease, Qt::Key_Right, Stamp(lastStep + 40));
    // The step and the battle's start keep the program busy for 2.5 s before the
    // battle is drawn.
    Now += 2500;
    Messages();
    ASSERT_EQ(Main->Session().MapMode(), mmBattle);
    ASSERT_FALSE(Main->KeyGate().AwaitsScreen()) << "the battle was drawn";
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

    // A key pressed once the battle could be seen is the acting member's.
    Now += 200;
    Tap(Qt::Key_Space, Stamp(Now));
    EXPECT_EQ(Main->Session().BattleEngine()->TurnCount(), turn - 1);
    // Keys the program makes itself carry no time and always count.
    Release(VK_SPACE);
    EXPECT_NE(Main->Session().BattleEngine()->TurnCount(), turn - 1);
}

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
    Now += 1000;
    QKeyEvent later(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    later.setTimestamp(Stamp(Now));
    EXPECT_TRUE(Main->KeyActs(later));
}
