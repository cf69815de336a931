// A battle that starts in the middle of a walk: the keys the player pressed
// for the walk, still waiting in the queue when the battle began, spend no
// member's turn; the keys pressed once the battle is on do.
#include "engines/battleengine.h"
#include "tests/app/playfixture.h"
#include "world/monstercharacter.h"

#include <QTest>

namespace {

class BattleKeysTest : public PlayTest {
protected:
    // A key event as the window system delivers it, with its time stamp.
    void Send(QEvent::Type Type, int QtKey, quint64 Time) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : Main.get();
        QKeyEvent event(Type, QtKey, Qt::NoModifier);
        event.setTimestamp(Time);
        QApplication::sendEvent(target, &event);
        Messages();
    }
    void Tap(int QtKey, quint64 Time) {
        Send(QEvent::KeyPress, QtKey, Time);
        Send(QEvent::KeyRelease, QtKey, Time + 4);
    }
};

} // namespace

TEST_F(BattleKeysTest, KeysQueuedDuringTheWalkDoNotReachTheBattle) {
    auto adventure = MakeAdventure();
    auto monster = std::make_unique<TMonsterCharacter>();
    monster->ID = 40;
    monster->Title = QStringLiteral("Grey Wolf");
    monster->HitPoints = 5;
    TMonsterCharacter* wolf = monster.get();
    adventure->GetWildernessMap()->Parties.push_back(std::make_unique<TParty>());
    adventure->GetWildernessMap()->Parties.back()->Add(std::move(monster));
    Main->LoadAdventure(adventure.get());
    ASSERT_NO_FATAL_FAILURE(FocusMap());

    const QPoint start = Pos();
    Tap(Qt::Key_Right, 1000);
    ASSERT_EQ(Pos(), start + QPoint(1, 0));
    // The step took its time; the party met the wolf and the battle began.
    QTest::qSleep(60);
    Main->Session().BattleMonster = wolf;
    PostWindowMessage(Main.get(), WM_START_BATTLE);
    Messages();
    ASSERT_EQ(Main->Session().MapMode, mmBattle);
    const int turns = Main->Session().BattleEngine->TurnCount();
    ASSERT_EQ(turns, 2);
    QStringList members;
    for (TBaseCharacter* member : Main->MyParty()->Characters())
        members << QStringLiteral("%1,%2").arg(member->X).arg(member->Y);

    // Three more steps and a held key, pressed while the first step was handled.
    Tap(Qt::Key_Right, 1010);
    Tap(Qt::Key_Space, 1020);
    Send(QEvent::KeyPress, Qt::Key_Down, 1030);
    Send(QEvent::KeyRelease, Qt::Key_Down, 900000);
    EXPECT_EQ(Main->Session().BattleEngine->TurnCount(), turns);
    QStringList after;
    for (TBaseCharacter* member : Main->MyParty()->Characters())
        after << QStringLiteral("%1,%2").arg(member->X).arg(member->Y);
    EXPECT_EQ(after, members);

    // A key pressed in the battle is the acting member's.
    Tap(Qt::Key_Space, 900100);
    EXPECT_EQ(Main->Session().BattleEngine->TurnCount(), turns - 1);
    // Keys the program makes itself carry no time and always count.
    Release(VK_SPACE);
    EXPECT_NE(Main->Session().BattleEngine->TurnCount(), turns - 1);
}
