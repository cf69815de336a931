// The game rules that live in the main window: battles and their end, the end
// of an adventure, ladders and the shrine.
#include "app/mainform.h"

#include "ai/gamemastervoice.h"
#include "ai/gmeventmanager.h"
#include "app/welcomeform.h"
#include "creation/endcampaignbuilder.h"
#include "engines/adventureend.h"
#include "engines/battleengine.h"
#include "engines/battlestart.h"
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

QString TfrmMain::PartyRolesText() const { return ::PartyRolesText(*FMyParty); }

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
    if (!TGameMasterVoice::IsSilent(GMVoice) && GameMasterVoice)
        GameMasterVoice->SpeakAsDungeonMaster(DefeatSpeech(MonsterTitle, FNextLocation, *FActiveAdventure),
                                              TNPC{QStringLiteral("Game Master"), GMVoice});
    const TEndPage page = DefeatPage(*FActiveAdventure);
    FWelcomeForm->SetTitle(page.Title);
    FWelcomeForm->SetMessage(page.Message);
    FWelcomeForm->Init(page.Picture);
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
    RewardAdventureEnd(*FMyParty);
    if (!FMyParty->Characters().empty())
        SaveParty();

    TAdventure& adventure = *FActiveAdventure;
    QString ending;
    if (adventure.DungeonCrawl) {
        ending = DungeonCrawlEndingText(adventure);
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
    } else {
        // Nothing is being written: giving the wait up only closes it.
        FWaitForm->SetCancelHandler([] {});
    }
    MapForm->SetActivityIndicator(false);
    if (adventure.EndMessage.isEmpty() && FWaitForm && !FWaitForm->Finished())
        UserPrompts().ExecModal(*FWaitForm);
}

QString TfrmMain::AdversaryEndingText() {
    return ::AdversaryEndingText(*FActiveAdventure, *FMyParty, [this] { SaveParty(); }, [this] { EndBattle(true); });
}

QString TfrmMain::QuestEndingText() { return ::QuestEndingText(*FActiveAdventure, FNextLocation, *FMyParty); }

void TfrmMain::OnAdventureEnded() {
    if (FWaitForm)
        FWaitForm->Finish();
    if (!FActiveAdventure)
        return;
    const TEndPage page = VictoryPage(*FActiveAdventure);
    FWelcomeForm->SetTitle(page.Title);
    FWelcomeForm->SetMessage(page.Message);
    if (!page.Picture.isEmpty())
        FWelcomeForm->Init(page.Picture);
    FWelcomeForm->HideStartButtons();
    MapForm->ShowPage(FWelcomeForm);
    if (GameMasterVoice)
        GameMasterVoice->SpeakNPC(TNPC{QStringLiteral("Game Master"), GMVoice}, FActiveAdventure->EndMessage);
}

TBattleMap TfrmMain::MakeBattleMap() const {
    if (!FNextLocation)
        return ::MakeBattleMap(nullptr, QPoint());
    return ::MakeBattleMap(&IndoorEngine->MainMap, IndoorEngine->PlayerPos);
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
    if (TQuestItem* slain = QuestOfSlainMonster(adventure, battle.MainMonsterID)) {
        slay = SlayQuestMonster(*slain, battle.MonsterTitle);
        LogMessage(slay);
        TfrmQuestCompleted award(this);
        award.Init();
        UserPrompts().ExecModal(award);
        CompleteQuestNotes(slain->ID);
    }
    if (!AdventureEnds) {
        if (!TGameMasterVoice::IsSilent(GMVoice) && GameMasterVoice)
            GameMasterVoice->SpeakAsDungeonMaster(VictorySpeech(battle.MonsterTitle, FNextLocation, adventure, status, slay),
                                                  TNPC{QStringLiteral("Game Master"), GMVoice});
        // The deed feeds the rumours and the ending story, which do not depend
        // on whether the game is heard.
        RecordDeed(atMonsterKilled, VictoryDeed(battle.MonsterTitle), BattlePlaceID(FNextLocation, adventure));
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
    if (!RewardDungeonCleared(location, *FMyParty))
        return;
    TfrmDungeonCleared cleared(this);
    cleared.Init();
    UserPrompts().ExecModal(cleared);
    RecordDeed(atDungeonCleared, DungeonClearedDeed(*location), location->ID);
    if (!CrawlCompleted(adventure))
        return;
    adventure.EndMessage = CrawlEndMessage();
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
