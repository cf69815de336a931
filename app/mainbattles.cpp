// The main window's steps of a battle and its end, the end of an adventure,
// ladders and the shrine: the rules are the engines' (battle start, adventure
// end, place use); these steps show what they decide.
#include "app/mainform.h"

#include "ai/gamemastervoice.h"
#include "ai/gmeventmanager.h"
#include "app/welcomeform.h"
#include "creation/endcampaignbuilder.h"
#include "engines/adventureend.h"
#include "engines/battleengine.h"
#include "engines/battlestart.h"
#include "engines/partybattlestatus.h"
#include "engines/indoorengine.h"
#include "engines/outdoorengine.h"
#include "engines/placeuse.h"
#include "platform/windowmessages.h"
#include "play/awardforms.h"
#include "play/mapform.h"
#include "widgets/userprompts.h"
#include "widgets/waitform.h"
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

QString TfrmMain::BattleStatusText() const { return PartyBattleStatusText(*FSession->MyParty()); }

void TfrmMain::RecordDeed(int ActionType, const QString& Text, int LocationID) {
    if (!FSession->GameEvents())
        return;
    FSession->GameEvents()->AddAction(static_cast<TAventutreActionType>(ActionType), Text).LocationID = LocationID;
}

QString TfrmMain::PartyRolesText() const { return ::PartyRolesText(*FSession->MyParty()); }

void TfrmMain::EscapeBattle() {
    PauseEngines();
    PostWindowMessage(this, WM_RETURN_TO_WILDERNESS);
}

void TfrmMain::UseLadder(TLocation* ALocation, bool UpLadder) {
    if (!ALocation || !FSession->ActiveAdventure())
        return;
    const TLadderClimb climb = ClimbLadder(*FSession->ActiveAdventure(), *ALocation, UpLadder);
    if (!climb.Target)
        return;
    FSession->EnterPlace(climb.Target);
    PostWindowMessage(this, WM_ENTER_LOCATION);
    if (climb.WildernessPosition)
        FSession->OutDoorEngine()->PlayerPos = *climb.WildernessPosition;
}

void TfrmMain::UseAlter(TLocation* ALocation) {
    if (!ALocation)
        return;
    std::vector<TSpellItem*> catalogue;
    if (dmData)
        catalogue = dmData->CommonSpells();
    const TShrinePrayer prayer = FSession->PrayAtShrine(*ALocation, catalogue);
    if (!prayer.Log.isEmpty())
        LogMessage(prayer.Log);
    if (prayer.Prayed)
        UpdateParty();
}

void TfrmMain::Defeat(const QString& MonsterTitle) {
    EndConversation();
    if (!TGameMasterVoice::IsSilent(FSession->Options().GMVoice) && FSession->GameMasterVoice())
        FSession->GameMasterVoice()->SpeakAsDungeonMaster(
            DefeatSpeech(MonsterTitle, FSession->NextLocation(), *FSession->ActiveAdventure()),
            TNPC{QStringLiteral("Game Master"), FSession->Options().GMVoice});
    const TEndPage page = DefeatPage(*FSession->ActiveAdventure());
    FWelcomeForm->SetTitle(page.Title);
    FWelcomeForm->SetMessage(page.Message);
    FWelcomeForm->Init(page.Picture);
    FMapForm->ShowPage(FWelcomeForm);
    // The keys of the last round, still pressed as the page appears, must not
    // start anything from it.
    HoldBackKeysUntilSeen(FWelcomeForm);
    // The chest falls with the party: the next party starts without the fallen
    // one's gold and quest items. The party is gone from the game and the
    // screen first, also when no store is open or it cannot be cleared, which
    // is told.
    if (dmData && dmData->IsOpen()) {
        try {
            ClearFallenParty(*dmData, *FSession->MyParty());
        } catch (const std::exception& e) {
            TellFailure(FailureMessage(QStringLiteral("The party could not be saved"), e), TTellFailure::AfterTheEvent);
        }
    } else {
        EmptyParty(*FSession->MyParty());
    }
    FMapForm->ShowPartyCleared();
    ClearStatusBar();
}

void TfrmMain::EndAdventure() {
    if (!FSession->ActiveAdventure())
        return;
    // The adventure was won in a conversation (an item handed over): the page
    // goes with it, so nothing asked there is sent for an adventure that is over.
    EndConversation();
    if (FSession->GameMasterVoice())
        FSession->GameMasterVoice()->Stop();
    FMapForm->SetActivityIndicator(false);
    // A window that was finished cannot open again: each ending gets its own.
    if (FWaitForm && FWaitForm->Finished()) {
        FWaitForm->deleteLater();
        FWaitForm = nullptr;
    }
    if (!FWaitForm)
        FWaitForm = new TfrmWait(this);
    FWaitForm->setWindowTitle(QStringLiteral("Please wait..."));
    RewardAdventureEnd(*FSession->MyParty());
    if (!FSession->MyParty()->Characters().empty())
        SaveParty();

    TAdventure& adventure = *FSession->ActiveAdventure();
    const QString ending = CompleteAdventure(
        adventure, FSession->NextLocation(), *FSession->MyParty(), [this] { SaveParty(); },
        [this] { EndBattle(true); });
    if (!ending.isEmpty()) {
        if (dmData && dmData->IsOpen())
            StoreAdventure(&adventure);
        const QString deeds = FSession->GameEvents() ? FSession->GameEvents()->Deeds : QString();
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
    FMapForm->SetActivityIndicator(false);
    if (adventure.EndMessage.isEmpty() && FWaitForm && !FWaitForm->Finished())
        UserPrompts().ExecModal(*FWaitForm);
}

void TfrmMain::OnAdventureEnded(const QString& Trouble) {
    if (FWaitForm)
        FWaitForm->Finish();
    if (!FSession->ActiveAdventure())
        return;
    const TEndPage page = VictoryPage(*FSession->ActiveAdventure(), Trouble);
    FWelcomeForm->SetTitle(page.Title);
    FWelcomeForm->SetMessage(page.Message);
    if (!page.Picture.isEmpty())
        FWelcomeForm->Init(page.Picture);
    FWelcomeForm->HideStartButtons();
    FMapForm->ShowPage(FWelcomeForm);
    if (FSession->GameMasterVoice())
        FSession->GameMasterVoice()->SpeakNPC(TNPC{QStringLiteral("Game Master"), FSession->Options().GMVoice},
                                              FSession->ActiveAdventure()->EndMessage);
}

TBattleMap TfrmMain::MakeBattleMap() const {
    if (!FSession->NextLocation())
        return ::MakeBattleMap(nullptr, QPoint());
    return ::MakeBattleMap(&FSession->IndoorEngine()->MainMap, FSession->IndoorEngine()->PlayerPos);
}

void TfrmMain::StartBattle(TMonsterCharacter* AMonster) {
    if (!AMonster)
        return;
    if (dmData) {
        if (TMonster* monster = dmData->GetMonsterByTitle(AMonster->TemplateTitle)) {
            if (!monster->Image.isEmpty()) {
                try {
                    FMapForm->ShowMonsterPicture(Base64ToPNG(monster->Image));
                } catch (const EBase64Error&) {
                    // A damaged picture shows nothing new.
                }
            } else {
                FMapForm->ShowMonsterText(QStringLiteral("[B]") + monster->Title + QStringLiteral("[/B]") + cCrLf +
                                          cCrLf + monster->Description);
            }
        }
    }
    FSession->BattleEngine()->GameScreen = FMapForm->GameScreen;
    FSession->BattleEngine()->MainMap = MakeBattleMap();
    FSession->PlayBattle();
    FSession->BattleEngine()->Init(FSession->MyParty(), AMonster);
    HoldBackKeysUntilSeen(FMapForm->GameScreen);
}

void TfrmMain::EndBattle(bool AdventureEnds) {
    ++FEndBattleCalls;
    // The defeat is told once: a party that dies of its wounds, of hunger and
    // of poison in one step reports here more than once.
    if (!FSession->ActiveAdventure() || FSession->DefeatReported())
        return;
    const QString status = BattleStatusText();
    PauseEngines();
    const TBattleFacts battle = LastBattleFacts();
    if (FSession->MyParty()->Characters().empty()) {
        FSession->ReportDefeat();
        Defeat(battle.MonsterTitle);
        return;
    }
    TAdventure& adventure = *FSession->ActiveAdventure();
    QString slay;
    if (TQuestItem* slain = QuestOfSlainMonster(adventure, battle.MainMonsterID)) {
        slay = SlayQuestMonster(*slain, battle.MonsterTitle);
        LogMessage(slay);
        TfrmQuestCompleted award(this);
        award.Init();
        UserPrompts().ExecModal(award);
        if (const QString failure = CompleteQuestNotes(slain->ID); !failure.isEmpty())
            TellFailure(failure, TTellFailure::AfterTheEvent);
    }
    if (!AdventureEnds) {
        if (!TGameMasterVoice::IsSilent(FSession->Options().GMVoice) && FSession->GameMasterVoice())
            FSession->GameMasterVoice()->SpeakAsDungeonMaster(
                VictorySpeech(battle.MonsterTitle, FSession->NextLocation(), adventure, status, slay),
                TNPC{QStringLiteral("Game Master"), FSession->Options().GMVoice});
        // The deed feeds the rumours and the ending story, which do not depend
        // on whether the game is heard.
        RecordDeed(atMonsterKilled, VictoryDeed(battle.MonsterTitle),
                   BattlePlaceID(FSession->NextLocation(), adventure));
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
    FMapForm->ShowDescription();
    if (!FSession->NextLocation()) {
        PostWindowMessage(this, WM_RETURN_TO_WILDERNESS);
        return;
    }
    PostWindowMessage(this, WM_ENTER_LOCATION);
    TLocation* location = FSession->NextLocation();
    if (!RewardDungeonCleared(location, *FSession->MyParty()))
        return;
    TfrmDungeonCleared cleared(this);
    cleared.Init();
    UserPrompts().ExecModal(cleared);
    RecordDeed(atDungeonCleared, DungeonClearedDeed(*location), location->ID);
    if (!CrawlCompleted(adventure))
        return;
    adventure.EndMessage = CrawlEndMessage();
    if (!TGameMasterVoice::IsSilent(FSession->Options().GMVoice) && FSession->GameMasterVoice())
        FSession->GameMasterVoice()->SpeakAsDungeonMaster(
            adventure.EndMessage, TNPC{QStringLiteral("Game Master"), FSession->Options().GMVoice});
    EndAdventure();
}

TfrmMain::TBattleFacts TfrmMain::LastBattleFacts() const {
    TBattleFacts facts;
    facts.MainMonsterID = FSession->BattleEngine()->MainMonsterID();
    facts.MonsterTitle = FSession->BattleEngine()->MonsterTitle();
    facts.Adversary = FSession->BattleEngine()->MainMonsterChar();
    return facts;
}

void TfrmMain::ClearBattleMonsters() {
    if (TMonsterParty* monsters = FSession->BattleEngine()->MonsterParty())
        monsters->Monsters.clear();
}

TWorkerThread* TfrmMain::StartEndingBuilder(const QString& Ending, const QString& Deeds) {
    auto* builder = new TEndCampaingBuilder; // frees itself after its completion
    builder->Description = Ending;
    builder->Deeds = Deeds;
    builder->Adventure = FSession->ActiveAdventure();
    builder->SetReceiver(this);
    builder->SetCallBack([this, builder] {
        try {
            OnAdventureEnded(builder->FailureText());
        } catch (const std::exception& e) {
            if (FWaitForm)
                FWaitForm->Finish();
            ShowAppMessage(QString::fromUtf8(e.what()));
        }
    });
    builder->start();
    return builder;
}
