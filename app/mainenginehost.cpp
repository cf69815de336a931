/*
 * Adapts the main window to the interface that the play engines call back through. Questions about
 * the state of play, such as the party, the place, the monster and the options, are answered by
 * the window's play session. Anything seen or heard by the player, and the steps that end a battle
 * or an adventure, goes to the window or its map form, except that sounds go through the session.
 * The adapter holds a reference and no state, so it can be made before the session exists,
 * provided that no method is called until then.
 */
#include "app/mainenginehost.h"

#include "ai/gmeventmanager.h"
#include "app/mainform.h"
#include "engines/battleengine.h"
#include "engines/enginehost.h"
#include "platform/windowmessages.h"
#include "play/mapform.h"

#include <QLabel>

namespace {

class TMainEngineHost : public TEngineHost {
public:
    explicit TMainEngineHost(TfrmMain& Main) : FMain(Main) {}

    TParty* MyParty() override { return Session().MyParty(); }
    TParty* MyDroppedOffParty() override { return Session().MyDroppedOffParty(); }
    TAdventure* ActiveAdventure() override { return Session().ActiveAdventure(); }
    TLocation* NextLocation() override { return Session().NextLocation(); }
    // Both setters, this one and SetBattleMonster, go through a session method that enters the
    // place or meets the monster, not through a plain assignment.
    void SetNextLocation(TLocation* Location) override { Session().EnterPlace(Location); }
    TMonsterCharacter* BattleMonster() override { return Session().BattleMonster(); }
    void SetBattleMonster(TMonsterCharacter* Monster) override { Session().MeetInBattle(Monster); }
    TGMEventManager* GameEvents() override { return Session().GameEvents(); }
    int PartyLevel() override { return Session().PartyLevel(); }
    int CalculatePartyLevel() override { return Session().CalculatePartyLevel(); }

    bool RepairBuildings() override { return Session().Options().RepairBuildings; }
    bool AICommandsBattle() override { return Session().Options().AICommandsBattle; }
    bool HighLightBattlePlayer() override { return Session().Options().HighLightBattlePlayer; }

    void LogMessage(const QString& Text) override { FMain.LogMessage(Text); }
    void LogBattleMessage(const QString& Text) override { FMain.LogBattleMessage(Text); }
    bool PlaySoundItem(const QString& Name, bool Loop) override { return Session().PlaySoundItem(Name, Loop); }
    // An index without a panel is passed over. The bar has panels 0 to 4, so text for index 5 is
    // dropped, as is text for any index before the bar is built.
    void SetStatusText(int Index, const QString& Text) override {
        if (QLabel* panel = FMain.StatusPanel(Index))
            panel->setText(Text);
    }

    TBaseCharacter* SelectedCharacter() override { return FMain.MapForm()->SelectedCharacter(); }
    void UpdateParty() override { FMain.UpdateParty(); }
    void UpdatePartyStatus(bool Consume) override { FMain.MapForm()->UpdatePartyStatus(Consume); }
    void UpdateCharacter(TBaseCharacter* Character) override { FMain.MapForm()->UpdateCharacter(Character); }
    void ShowBattleCharacter(TBaseCharacter* Character) override { FMain.ShowBattleCharacter(Character); }
    // Only the model's battle round keeps the host busy; the player may give it up.
    void SetBusy(bool Busy) override {
        FMain.MapForm()->SetActivityIndicator(Busy);
        // The callback keeps a copy of this engine pointer, so it is good only while that engine
        // lives. When Busy ends, the empty function put in its place drops the pointer and
        // withdraws the offer to cancel.
        TBattleEngine* battle = Session().BattleEngine();
        FMain.MapForm()->OfferCancel(Busy ? std::function<void()>([battle] { battle->CancelModelRound(); })
                                          : std::function<void()>());
    }

    // The leading :: is needed: without it the name finds this method, which takes one argument,
    // and the call does not compile.
    void PostWindowMessage(QEvent::Type Message) override { ::PostWindowMessage(&FMain, Message); }
    void StartConversation(TBaseCharacter* Character, const QString& StartingMessage) override {
        FMain.StartConversation(Character, StartingMessage);
    }
    void CastSpell(TBaseCharacter* Character) override { FMain.CastSpell(Character); }
    void UseLadder(TLocation* Location, bool UpLadder) override { FMain.UseLadder(Location, UpLadder); }
    void UseAlter(TLocation* Location) override { FMain.UseAlter(Location); }
    void EscapeBattle() override { FMain.EscapeBattle(); }
    void EndBattle(bool AdventureEnds) override { FMain.EndBattle(AdventureEnds); }
    void EndAdventure() override { FMain.EndAdventure(); }
    void TransferFromChest(TContainerOfInventory* Chest) override {
        // The transfer window is reached through a callable that may be unset, in which case the
        // request is dropped.
        if (FMain.TransferFromChest)
            FMain.TransferFromChest(Chest);
    }
    void CastSpellOnTargetMonster(TBaseCharacter* Character, TMonster* Target) override {
        FMain.CastSpellOnTargetMonster(Character, Target);
    }
    bool EditorOpen() override { return FMain.ExportForm() != nullptr; }
    void SaveParty(TParty* Party) override { FMain.SavePartyInPlay(Party); }
    void StoreAdventure(TAdventure* Adventure) override { FMain.StoreAdventureInPlay(Adventure); }
    // Told through the queue, so the engine finishes its step before a modal box opens.
    void TellFailure(const QString& Text) override { FMain.ShowAppMessageLater(Text); }

private:
    // The game state the engines read and set; the rest is the window's.
    TPlaySession& Session() { return FMain.Session(); }
    TfrmMain& FMain;
};

} // namespace

std::unique_ptr<TEngineHost> MakeMainEngineHost(TfrmMain& Main) { return std::make_unique<TMainEngineHost>(Main); }
