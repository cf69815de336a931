#pragma once
// The running program with an adventure to play: a party of two, sound files
// recorded instead of played, and a small adventure (a 12 by 12 wilderness with
// a town, a dungeon and a shrine) that a test stores and opens.
#include "ai/backgroundwork.h"
#include "app/mainform.h"
#include "engines/indoorengine.h"
#include "engines/outdoorengine.h"
#include "platform/windowmessages.h"
#include "play/mapform.h"
#include "tests/app/appfixture.h"
#include "tests/support/partymember.h"
#include "tests/support/ui/recordingsoundplayer.h"
#include "world/adventure.h"
#include "world/container.h"
#include "world/location.h"
#include "world/party.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

class PlayTest : public AppTest {
protected:
    TRecordingSoundPlayer* Player = nullptr;

    // Workers the play started (the deeds' summary on a change of place) end
    // with the program, as at exit.
    void TearDown() override {
        Stop();
        TBackgroundWork::Instance().Shutdown();
        TBackgroundWork::Instance().Reopen();
    }

    void SetUp() override {
        QDir().mkpath(ProgramFile("sounds"));
        for (const char* name : {"Outdoor", "Town", "Dungeon", "Shrine", "Battle", "BattleAdversary", "Unseal"}) {
            QFile f(ProgramFile(QStringLiteral("sounds/%1.wav").arg(QLatin1String(name))));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        Start();
        auto player = std::make_unique<TRecordingSoundPlayer>();
        Player = player.get();
        Main->SetSoundPlayer(std::move(player));
        Main->MyParty()->Add(PartyMember("Mira", 14, 10))->MaxHitPoints = 12;
        Main->MyParty()->Add(PartyMember("Brom", 12, 8))->MaxHitPoints = 8;
        Main->resize(1366, 768);
        Main->show();
        Main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
    }

    // Map text of one terrain, with some cells set.
    static QString MapText(int W, int H, TTerrainType Fill,
                           std::initializer_list<std::tuple<int, int, TTerrainType>> Cells = {}) {
        std::vector<int> cells(W * H, static_cast<int>(Fill));
        for (const auto& [x, y, t] : Cells)
            cells[y * W + x] = static_cast<int>(t);
        QString text;
        for (int c : cells)
            text += QStringLiteral(" ") + QString::number(c);
        return text;
    }
    static TLocation& Place(TAdventure& A, int ID, TLocationType Type, const QString& Title, int X, int Y, int W, int H,
                            const QString& Map) {
        A.Locations.push_back(std::make_unique<TLocation>());
        TLocation& l = *A.Locations.back();
        l.ID = ID;
        l.LocationType = Type;
        l.SetTitle(Title);
        l.SetDescription(Title + QStringLiteral(" lies here."));
        l.XPos = X;
        l.YPos = Y;
        l.MapWidth = W;
        l.MapHeight = H;
        l.SetMapTiles(Map);
        l.Stocked = true;
        return l;
    }
    // Wilderness 12 x 12 grass; the town at (5, 5), a dungeon at (8, 8), a shrine at (2, 9).
    static std::unique_ptr<TAdventure> MakeAdventure(const QString& Title = QStringLiteral("Vale of Ash")) {
        auto a = std::make_unique<TAdventure>();
        a->Title = Title;
        a->Description = QStringLiteral("A grey vale.");
        Place(*a, 1, ltWilderness, QStringLiteral("Wilds"), 0, 0, 12, 12,
              MapText(12, 12, ttGrass, {{5, 5, ttTown}, {8, 8, ttDungeon}, {2, 9, ttShrine}}));
        Place(*a, 2, ltTown, QStringLiteral("Oakvale"), 5, 5, 9, 9, MapText(9, 9, ttGrass));
        Place(*a, 3, ltDungeon, QStringLiteral("Black Crypt"), 8, 8, 9, 9, MapText(9, 9, ttPath));
        Place(*a, 4, ltShrine, QStringLiteral("Quiet Shrine"), 2, 9, 9, 9, MapText(9, 9, ttGrass));
        return a;
    }
    void Store(TAdventure& A) { Data->SaveAdventure(&A); }

    // One real key release on the focused widget, then the posted messages.
    void Release(TKeyCode Key, bool AutoRepeat = false) {
        const int qtKey = Key == VK_RETURN  ? Qt::Key_Return
                          : Key == VK_LEFT  ? Qt::Key_Left
                          : Key == VK_RIGHT ? Qt::Key_Right
                          : Key == VK_UP    ? Qt::Key_Up
                          : Key == VK_DOWN  ? Qt::Key_Down
                                            : static_cast<int>(Key);
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : Main.get();
        QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, QString(), AutoRepeat);
        QApplication::sendEvent(target, &release);
        Messages();
    }
    void Messages() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents(Main.get());
    }
    void FocusMap() {
        Main->MapForm()->GameScreen->setFocus();
        ASSERT_TRUE(Main->MapForm()->GameScreen->hasFocus());
    }
    // Opens the adventure with the party on the town's cell and enters the town.
    void OpenInTown(TAdventure& Adventure) {
        Adventure.StartX = 5;
        Adventure.StartY = 5;
        Main->LoadAdventure(&Adventure);
        FocusMap();
        Release(VK_RETURN);
        ASSERT_EQ(Main->Session().MapMode(), mmInDoor);
    }
    QPoint Pos() const { return Main->Session().OutDoorEngine()->PlayerPos; }
    // The loops started, by file name without the folder.
    QStringList Loops() const {
        QStringList loops;
        for (const QString& call : Player->Calls)
            if (call.startsWith(QStringLiteral("loop ")))
                loops << QFileInfo(call.mid(5)).baseName();
        return loops;
    }
};
