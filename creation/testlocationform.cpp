/*
 * Plays a location or a battle inside a dialog that owns both the thing under test and the engine
 * running it. The constructor builds the game screen and status panel, which the engines need
 * later. Init then takes over a location, builds the indoor map from it and adds altars and
 * characters from the answer text, while InitForBattle assembles a one-member party and a monster.
 * Key presses go to the engine that was created, and closing or destroying the window pauses it.
 */
#include "creation/testlocationform.h"

#include "creation/testwindowlayout.h"
#include "engines/battleengine.h"
#include "engines/indoorengine.h"
#include "widgets/userprompts.h"
#include "world/battlemap.h"
#include "world/monster.h"
#include "world/monstercharacter.h"
#include "platform/keycodes.h"
#include "platform/random.h"
#include "storage/datamodule.h"
#include "storage/jsonprophelper.h"
#include "world/basecharacter.h"
#include "world/location.h"
#include "world/party.h"

#include <QCloseEvent>
#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>

TfrmTestLocation::TfrmTestLocation(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(QStringLiteral("Test Location"));
    BuildTestWindowLayout(*this, GameScreen, sbMain, StatusPanel);
}

TfrmTestLocation::~TfrmTestLocation() { StopEngines(); }

// Runs from closeEvent and again from the destructor, so an engine can be paused twice. The null
// tests cover a window whose engine was never created, such as after InitForBattle returned false.
void TfrmTestLocation::StopEngines() {
    if (FIndoorEngine)
        FIndoorEngine->Pause();
    if (FBattleEngine)
        FBattleEngine->Pause();
}

bool TfrmTestLocation::InitForBattle(const TBattleMap& AMap, const TMonster& AMonster) {
    const TBaseCharacter* member = nullptr;
    for (const TBaseCharacter* npc : dmData->Characters()) {
        if (npc->CanBePartyMember) {
            member = npc;
            break;
        }
    }
    // The battle engine needs someone to fight for the party.
    if (!member) {
        UserPrompts().ShowMessage(
            this, QStringLiteral("A test battle needs an NPC template that is allowed to join a party."));
        return false;
    }
    FBattleMonster = std::make_unique<TMonsterCharacter>();
    // BuildMonster takes no argument, so the template has to be named through this field first.
    FBattleMonster->TemplateTitle = AMonster.Title;
    FBattleMonster->BuildMonster();
    FBattleParty = std::make_unique<TParty>();
    auto character = std::make_unique<TBaseCharacter>(false);
    character->BuildOutCharacter(member);
    FBattleParty->Add(std::move(character));
    // The host and the engine get plain pointers; FBattleParty stays the owner and must live as
    // long as they use it.
    FHost.Party = FBattleParty.get();

    FBattleEngine = std::make_unique<TBattleEngine>(&FHost, GameScreen);
    FBattleEngine->MainMap = AMap;
    FBattleEngine->GameScreen = GameScreen;
    FBattleEngine->Init(FBattleParty.get(), FBattleMonster.get());
    FBattleEngine->Resize();
    return true;
}

void TfrmTestLocation::Init(std::unique_ptr<TLocation> ALocation, const QString& AString) {
    FLocation = std::move(ALocation);
    FIndoorEngine = std::make_unique<TIndoorEngine>(FHost);
    if (!FLocation)
        return;
    FIndoorEngine->MainMap.BuildMapFromLocation(FLocation.get());
    FIndoorEngine->GameScreen = GameScreen;
    // Runs after the map is built, because entries are checked against its size and altars
    // overwrite its cells, and before the engine's Init, which then receives the location with its
    // characters added.
    PlaceAnswerEntries(AString);
    // Test mode plays every place, dungeons included, as a lit place to walk.
    FIndoorEngine->Init(FLocation.get(), false, true);
    FIndoorEngine->Resize();
}

void TfrmTestLocation::PlaceAnswerEntries(const QString& AString) {
    TInDoorPlace& map = FIndoorEngine->MainMap;
    // Valid coordinates run from 0 to the size minus 1: on a map 20 cells wide, 19 passes and 20
    // does not.
    const auto onMap = [&map](int X, int Y) { return X >= 0 && Y >= 0 && X < map.MapSize.x() && Y < map.MapSize.y(); };
    TJSONPropHelper reader;
    reader.JSONInput = AString;
    try {
        reader.Load();
        while (reader.GetNextPropValue(QStringLiteral("title"))) {
            // Copied because the reader moves on to x and y before the title is used.
            const QString title = reader.StrValue;
            // A missing coordinate becomes -1, which onMap rejects, so an incomplete entry is
            // skipped.
            const int x = reader.GetNextPropValue(QStringLiteral("x")) ? reader.IntValue : -1;
            const int y = reader.GetNextPropValue(QStringLiteral("y")) ? reader.IntValue : -1;
            if (!onMap(x, y))
                continue;
            // The whole title must match, in whatever case: "SHRINE" becomes an altar, while "Old
            // Shrine" goes on to the character search.
            if (title.compare(QStringLiteral("shrine"), Qt::CaseInsensitive) == 0) {
                map.SetCell(x, y, ttAlter);
                continue;
            }
            std::vector<const TBaseCharacter*> candidates;
            // A template of kind "Smith" matches the title "Village smithy". Templates with an
            // empty kind are left out, since an empty string is contained in every title.
            for (const TBaseCharacter* npc : dmData->Characters())
                if (!npc->LocationType.isEmpty() && title.contains(npc->LocationType, Qt::CaseInsensitive))
                    candidates.push_back(npc);
            if (candidates.empty())
                continue;
            // The draw is random, so the same answer can bring different characters from one test
            // to the next.
            const TBaseCharacter* chosen = candidates[Random(int(candidates.size()))];
            auto character = std::make_unique<TBaseCharacter>(true);
            character->BuildOutCharacterByTemplateTitle(chosen->Title);
            character->X = x;
            character->Y = y;
            // The placed character carries the entry's full title here instead of the template's
            // shorter kind.
            character->LocationType = title;
            FLocation->AddCharacter(std::move(character));
        }
    } catch (const std::exception& Error) {
        // A reply that stops being JSON part way keeps what was read before it.
        qWarning().noquote() << "The test location's answer could not be read to its end:" << Error.what();
    }
    reader.Clear();
}

void TfrmTestLocation::SetStatusText(const QString& Text) { StatusPanel->setText(Text); }

void TfrmTestLocation::keyPressEvent(QKeyEvent* Event) {
    // QDialog handles Escape by dismissing the dialog, so the engines do not receive that key.
    if (Event->key() == Qt::Key_Escape) {
        QDialog::keyPressEvent(Event);
        return;
    }
    const TKeyCode key = KeyCodeFromEvent(*Event);
    if (!key)
        return;
    if (FIndoorEngine)
        FIndoorEngine->ProcessKey(key);
    else if (FBattleEngine)
        FBattleEngine->ProcessKey(key);
}

void TfrmTestLocation::closeEvent(QCloseEvent* Event) {
    // The engine is paused before the base class handles the event, because an accepted close
    // leads to the window's deletion.
    StopEngines();
    QDialog::closeEvent(Event);
}
