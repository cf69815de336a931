// The game rules that live in the main window: battles and their end, the end
// of an adventure, ladders and the shrine.
#include "app/mainform.h"

#include "ai/gamemastervoice.h"
#include "ai/gmeventmanager.h"
#include "ai/textcleaning.h"
#include "app/welcomeform.h"
#include "creation/endcampaignbuilder.h"
#include "engines/battleengine.h"
#include "engines/bloodied.h"
#include "engines/indoorengine.h"
#include "engines/outdoorengine.h"
#include "engines/placeuse.h"
#include "platform/windowmessages.h"
#include "play/awardforms.h"
#include "play/mapform.h"
#include "play/userprompts.h"
#include "play/waitform.h"
#include "storage/datamodule.h"
#include "storage/partyediting.h"
#include "storage/questnote.h"
#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/battlemap.h"
#include "world/monster.h"
#include "world/monsterparty.h"
#include "platform/base64text.h"
#include "platform/picturetext.h"
#include "world/container.h"
#include "world/inventoryitem.h"
#include "world/location.h"
#include "world/monstercharacter.h"
#include "world/party.h"
#include "world/questitem.h"
#include "world/spellitem.h"

#include <QPointer>
#include <QtDebug>

namespace {

const QString cCrLf = QStringLiteral("\r\n");

} // namespace

QString TfrmMain::BattleStatusText() const { return PartyBattleStatusText(*FMyParty); }

void TfrmMain::RecordDeed(int ActionType, const QString& Text, int LocationID) {
    if (!GameEvents)
        return;
    GameEvents->AddAction(static_cast<TAventutreActionType>(ActionType), Text).LocationID = LocationID;
}

QString TfrmMain::PartyRolesText() const {
    // The living members in order, then the fallen after a sentence of their own.
    QString living, fallen;
    for (TBaseCharacter* member : FMyParty->Characters())
        (member->HitPoints > 0 ? living : fallen) += member->GetRole(false) + QStringLiteral(" ");
    if (!fallen.isEmpty())
        living += QStringLiteral(" The following characters perished in the journey ") + fallen;
    return living;
}

void TfrmMain::EscapeBattle() {
    PauseEngines();
    PostWindowMessage(this, WM_RETURN_TO_WILDERNESS);
}

void TfrmMain::UseLadder(TLocation* ALocation, bool UpLadder) {
    if (!ALocation || !FActiveAdventure)
        return;
    const TLadderClimb climb = ClimbLadder(*FActiveAdventure, *ALocation, UpLadder);
    if (!climb.Target)
        return;
    FNextLocation = climb.Target;
    PostWindowMessage(this, WM_ENTER_LOCATION);
    if (climb.WildernessPosition)
        OutDoorEngine->PlayerPos = *climb.WildernessPosition;
}

void TfrmMain::UseAlter(TLocation* ALocation) {
    if (!ALocation)
        return;
    std::vector<TSpellItem*> catalogue;
    if (dmData)
        catalogue = dmData->CommonSpells();
    const TShrinePrayer prayer = PrayAtShrine(*ALocation, *FMyParty, catalogue);
    if (!prayer.Log.isEmpty())
        LogMessage(prayer.Log);
    if (!prayer.Prayed)
        return;
    PartyLevel = ALocation->LevelUsed;
    UpdateParty();
}

void TfrmMain::Defeat(const QString& MonsterTitle) {
    if (!TGameMasterVoice::IsSilent(GMVoice) && GameMasterVoice) {
        QString text = QStringLiteral("The party has been defeated by ") + MonsterTitle;
        if (FNextLocation) {
            text += QStringLiteral(" located in ") + FNextLocation->Title() + QStringLiteral(" described as ") +
                    FNextLocation->Description();
        } else {
            TLocation* wilderness = FActiveAdventure->GetWildernessMap();
            text += QStringLiteral(" in the wilderness of ") + (wilderness ? wilderness->Description() : QString());
        }
        text += QStringLiteral(". The game is now over.");
        GameMasterVoice->SpeakAsDungeonMaster(text, TNPC{QStringLiteral("Game Master"), GMVoice});
    }
    FWelcomeForm->SetTitle(QStringLiteral("[B][SIZE=16]You have been defeated :([/SIZE][/B]"));
    FWelcomeForm->SetMessage(QStringLiteral("[SIZE=12]") + StripQuotesAndBreaks(FActiveAdventure->DefeatedMessage) +
                             QStringLiteral("[/SIZE]"));
    QString picture = FActiveAdventure->DefeatedImage;
    if (picture.isEmpty() && dmData && dmData->IsOpen())
        picture = dmData->GetArtWork(QStringLiteral("Party Defeated"));
    FWelcomeForm->Init(picture);
    MapForm->ShowPage(FWelcomeForm);
    // The chest falls with the party: the next party starts without the fallen
    // one's gold and quest items.
    if (dmData && dmData->IsOpen())
        ClearParty(*dmData, *FMyParty);
}

void TfrmMain::EndAdventure() {
    if (!FActiveAdventure)
        return;
    if (GameMasterVoice)
        GameMasterVoice->Stop();
    MapForm->SetActivityIndicator(false);
    // A window that was finished cannot open again: each ending gets its own.
    if (FWaitForm && FWaitForm->Finished()) {
        FWaitForm->deleteLater();
        FWaitForm = nullptr;
    }
    if (!FWaitForm)
        FWaitForm = new TfrmWait(this);
    FWaitForm->setWindowTitle(QStringLiteral("Please wait..."));
    for (TBaseCharacter* member : FMyParty->Characters())
        member->AdventurePoints += 1;
    if (!FMyParty->Characters().empty())
        SaveParty();

    TAdventure& adventure = *FActiveAdventure;
    QString ending;
    if (adventure.DungeonCrawl) {
        ending = adventure.EndMessage;
        if (ending.isEmpty())
            ending = QStringLiteral("You have cleared the dungeons in the land of ") + adventure.Title +
                     QStringLiteral(" described as ") + adventure.Description;
    } else {
        ending = AdversaryEndingText();
        if (ending.isEmpty())
            ending = QuestEndingText();
    }
    if (!ending.isEmpty()) {
        adventure.Completed = true;
        if (dmData && dmData->IsOpen())
            dmData->SaveAdventure(&adventure);
        const QString deeds = GameEvents ? GameEvents->Deeds : QString();
        adventure.EndMessage.clear();
        QPointer<TWorkerThread> builder = StartEndingBuilder(ending, deeds);
        // Given up, the ending keeps the text composed here, as when the model fails.
        FWaitForm->SetCancelHandler([builder] {
            if (builder)
                builder->Cancel();
        });
    }
    MapForm->SetActivityIndicator(false);
    if (adventure.EndMessage.isEmpty() && FWaitForm && !FWaitForm->Finished())
        UserPrompts().ExecModal(*FWaitForm);
}

QString TfrmMain::AdversaryEndingText() {
    QString ending;
    // A copy of the lists: EndBattle may change the adventure's parties.
    std::vector<TLocation*> locations;
    for (const auto& location : FActiveAdventure->Locations)
        locations.push_back(location.get());
    for (TLocation* location : locations) {
        std::vector<TParty*> parties;
        for (const auto& party : location->Parties)
            parties.push_back(party.get());
        for (TParty* party : parties) {
            bool defeated = false;
            for (TBaseCharacter* character : party->Characters()) {
                if (!character->GameEndsWhenKilled() || character->HitPoints >= 1)
                    continue;
                defeated = true;
                SaveParty();
                ending = QStringLiteral("The ") + character->GetRole(false) + QStringLiteral(" ") + character->Description +
                         QStringLiteral(" ") + character->VisualDescription + QStringLiteral(" has been defeated by ");
                ending += PartyRolesText();
                ending += QStringLiteral(" Here is location where the battle took place ") + location->Title() +
                          QStringLiteral(" described as: ") + location->Description();
                if (character->Possesions)
                    for (const auto& item : character->Possesions->InventoryItems)
                        if (item->ItemType == itQuestItem)
                            ending += QStringLiteral(" After defeating the monster the party receives ") + item->Title;
            }
            if (defeated)
                EndBattle(true);
        }
    }
    return ending;
}

QString TfrmMain::QuestEndingText() {
    TAdventure& adventure = *FActiveAdventure;
    for (const auto& quest : adventure.QuestItems) {
        if (!quest->EndsGame || !quest->Commpleted)
            continue;
        QString ending = QStringLiteral("The medieval adventure has been completed.  Here is the narrative for the adventure: ") +
                         quest->Narrative;
        if (FNextLocation)
            ending += QStringLiteral("The quest was completed in: ") + FNextLocation->Title() + QStringLiteral(" described as ") +
                      FNextLocation->Description();
        else
            ending += QStringLiteral("The quest was completed in lands of: ") + adventure.Title + QStringLiteral(" described as ") +
                      adventure.Description;
        TBaseCharacter* giver = adventure.GetCharacterByID(quest->IDOfNPCGivingTheQuest);
        if (giver)
            ending += QStringLiteral(" The item has been given to ") + giver->GetRole(false);
        if (TInventoryItem* item = adventure.GetItemByID(quest->QuestItemID))
            ending += QStringLiteral(" The item given: ") + item->Title + QStringLiteral(" described as  ") + item->Description;
        ending += PartyRolesText();
        return ending;
    }
    return QString();
}

void TfrmMain::OnAdventureEnded() {
    if (FWaitForm)
        FWaitForm->Finish();
    if (!FActiveAdventure)
        return;
    FWelcomeForm->SetTitle(QStringLiteral("[B][SIZE=16]Congratulations![/SIZE][/B]"));
    FWelcomeForm->SetMessage(QStringLiteral("[SIZE=12]") + StripQuotesAndBreaks(FActiveAdventure->EndMessage) +
                             QStringLiteral("[/SIZE]"));
    if (!FActiveAdventure->EndImage.isEmpty())
        FWelcomeForm->Init(FActiveAdventure->EndImage);
    FWelcomeForm->HideStartButtons();
    MapForm->ShowPage(FWelcomeForm);
    if (GameMasterVoice)
        GameMasterVoice->SpeakNPC(TNPC{QStringLiteral("Game Master"), GMVoice}, FActiveAdventure->EndMessage);
}

namespace {

bool IsOpenGround(TTerrainType Type) {
    switch (Type) {
    case ttGrass: case ttForest: case ttMountain: case ttWater: case ttSwamp:
    case ttDesert: case ttSnow: case ttHill: case ttShrub:
        return true;
    default:
        return false;
    }
}

// The grid is held by columns: TheMap[X][Y].
TTerrainType CellAt(const TTileGrid& Map, int X, int Y) {
    if (X < 0 || X >= static_cast<int>(Map.TheMap.size()) || Y < 0 || Y >= static_cast<int>(Map.TheMap[X].size()))
        return ttWall;
    return Map.TheMap[X][Y].TerrainType;
}

} // namespace

TBattleMap TfrmMain::MakeBattleMap() const {
    TBattleMap battle;
    TBattleMap* map = &battle;
    if (FNextLocation) {
        const TInDoorPlace& place = IndoorEngine->MainMap;
        const int x = IndoorEngine->PlayerPos.x(), y = IndoorEngine->PlayerPos.y();
        const TTerrainType wall = CellAt(place, x, y);
        TTerrainType floor = ttWall;
        if (x >= 1)
            floor = CellAt(place, x - 1, y);
        else if (x + 1 < place.MapSize.x())
            floor = CellAt(place, x + 1, y);
        map->GenerateMap(IsOpenGround(floor) ? ttForest : ttDungeon, floor, wall);
        map->InDungeon = true;
    } else {
        map->GenerateMap(ttForest, ttPath, ttWall);
        map->InDungeon = false;
    }
    return battle;
}

void TfrmMain::StartBattle(TMonsterCharacter* AMonster) {
    if (!AMonster)
        return;
    if (dmData) {
        if (TMonster* monster = dmData->GetMonsterByTitle(AMonster->TemplateTitle)) {
            if (!monster->Image.isEmpty()) {
                try {
                    MapForm->ShowMonsterPicture(Base64ToPNG(monster->Image));
                } catch (const EBase64Error&) {
                    // A damaged picture shows nothing new.
                }
            } else {
                MapForm->ShowMonsterText(QStringLiteral("[B]") + monster->Title + QStringLiteral("[/B]") + cCrLf + cCrLf +
                                         monster->Description);
            }
        }
    }
    BattleEngine->GameScreen = MapForm->GameScreen;
    BattleEngine->MainMap = MakeBattleMap();
    MapMode = mmBattle;
    BattleEngine->Init(FMyParty.get(), AMonster);
    HoldBackQueuedKeys();
}

void TfrmMain::EndBattle(bool AdventureEnds) {
    ++FEndBattleCalls;
    // The defeat is told once: a party that dies of its wounds, of hunger and
    // of poison in one step reports here more than once.
    if (!FActiveAdventure || FDefeatReported)
        return;
    const QString status = BattleStatusText();
    PauseEngines();
    const TBattleFacts battle = LastBattleFacts();
    if (FMyParty->Characters().empty()) {
        FDefeatReported = true;
        Defeat(battle.MonsterTitle);
        return;
    }
    TAdventure& adventure = *FActiveAdventure;
    QString slay;
    TQuestItem* slain = nullptr;
    if (battle.MainMonsterID > 0)
        for (const auto& quest : adventure.QuestItems)
            if (quest->MonsterToDefeatID == battle.MainMonsterID) {
                slain = quest.get();
                break;
            }
    if (slain) {
        slay = battle.MonsterTitle + QStringLiteral(" has been defeated.") + slain->NewCampaingKnowledge;
        if (slain->QuestType == qtSlay)
            slain->Commpleted = true;
        LogMessage(slay);
        TfrmQuestCompleted award(this);
        award.Init();
        UserPrompts().ExecModal(award);
        if (dmData && dmData->IsOpen())
            for (TQuestNoteItem* note : dmData->QuestNotes())
                if (note->QuestID == slain->ID) {
                    note->Completed = true;
                    dmData->SaveQuestNotes(note);
                }
    }
    TLocation* wilderness = adventure.GetWildernessMap();
    if (!AdventureEnds) {
        if (!TGameMasterVoice::IsSilent(GMVoice) && GameMasterVoice) {
            QString text = QStringLiteral("The party has defeated the ") + battle.MonsterTitle;
            if (FNextLocation)
                text += QStringLiteral(" located in ") + FNextLocation->Title() + QStringLiteral(" described as ") +
                        FNextLocation->Description();
            else
                text += QStringLiteral(" in the wilderness of ") + (wilderness ? wilderness->Description() : QString());
            text += status + QStringLiteral(" ") + slay;
            GameMasterVoice->SpeakAsDungeonMaster(text, TNPC{QStringLiteral("Game Master"), GMVoice});
        }
        // The deed feeds the rumours and the ending story, which do not depend
        // on whether the game is heard.
        RecordDeed(atMonsterKilled, QStringLiteral("The party has defeated the ") + battle.MonsterTitle,
                   FNextLocation ? FNextLocation->ID : (wilderness ? wilderness->ID : -1));
    }
    if (battle.Adversary) {
        // The adversary stays the battle engine's: the loot party only refers to it.
        TParty loot;
        loot.AddReference(battle.Adversary);
        if (TransferLoot)
            TransferLoot(&loot);
    }
    ClearBattleMonsters();
    UpdateParty();
    MapForm->ShowDescription();
    if (!FNextLocation) {
        PostWindowMessage(this, WM_RETURN_TO_WILDERNESS);
        return;
    }
    PostWindowMessage(this, WM_ENTER_LOCATION);
    TLocation* location = FNextLocation;
    // A stack whose last monster falls on a lower floor is cleared as well.
    if (!location->IsDungeon() || !location->DungeonCleared())
        return;
    for (TBaseCharacter* member : FMyParty->Characters())
        if (member->HitPoints > 0)
            member->AdventurePoints += 1;
    TfrmDungeonCleared cleared(this);
    cleared.Init();
    UserPrompts().ExecModal(cleared);
    RecordDeed(atDungeonCleared, QStringLiteral("The party has cleared the dungeon  ") + location->Title(), location->ID);
    if (!adventure.DungeonCrawl)
        return;
    for (const auto& other : adventure.Locations)
        if (other->LocationType == ltDungeon && !other->DungeonCleared())
            return;
    adventure.EndMessage = QStringLiteral(
        "With the last echo of steel fading into silence, the dungeon lies still. The final foe vanquished, its dark heart "
        "silenced, you stand amidst the ruins of what once was a den of shadows. The air, once thick with menace, now stirs "
        "with the scent of freedom and dust. The dungeons are cleared. The world breathes easier. And you\u2026 are legends.");
    if (!TGameMasterVoice::IsSilent(GMVoice) && GameMasterVoice)
        GameMasterVoice->SpeakAsDungeonMaster(adventure.EndMessage, TNPC{QStringLiteral("Game Master"), GMVoice});
    EndAdventure();
}

TfrmMain::TBattleFacts TfrmMain::LastBattleFacts() const {
    TBattleFacts facts;
    facts.MainMonsterID = BattleEngine->MainMonsterID();
    facts.MonsterTitle = BattleEngine->MonsterTitle();
    facts.Adversary = BattleEngine->MainMonsterChar();
    return facts;
}

void TfrmMain::ClearBattleMonsters() {
    if (TMonsterParty* monsters = BattleEngine->MonsterParty())
        monsters->Monsters.clear();
}

TWorkerThread* TfrmMain::StartEndingBuilder(const QString& Ending, const QString& Deeds) {
    auto* builder = new TEndCampaingBuilder;  // frees itself after its completion
    builder->Description = Ending;
    builder->Deeds = Deeds;
    builder->Adventure = FActiveAdventure;
    builder->SetReceiver(this);
    builder->SetCallBack([this] {
        try {
            OnAdventureEnded();
        } catch (const std::exception& e) {
            if (FWaitForm)
                FWaitForm->Finish();
            ShowAppMessage(QString::fromUtf8(e.what()));
        }
    });
    builder->start();
    return builder;
}
