#pragma once
// The engine host of the windows that run engines in test mode (the test
// windows and the adventure editor, which draw on play/'s TLabelGameScreen):
// there is no play, no game log and no party unless a test battle gives one, so
// the host answers "nothing" to every other question and ignores every
// hand-over; only status texts reach the window.
#include "engines/enginehost.h"
#include "widgets/labelgamescreen.h"
#include "widgets/userprompts.h"

#include <QCoreApplication>

#include <functional>

class TTestEngineHost : public TEngineHost {
public:
    // Receives the engine's status texts (panel, text); may be empty.
    std::function<void(int, const QString&)> OnStatusText;
    // The party of a test battle (not owned), else nullptr.
    TParty* Party = nullptr;
    // The adventure being edited (not owned), else nullptr.
    TAdventure* Adventure = nullptr;
    // True for the adventure editor's engines.
    bool InEditor = false;

    TParty* MyParty() override { return Party; }
    TParty* MyDroppedOffParty() override { return nullptr; }
    TAdventure* ActiveAdventure() override { return Adventure; }
    TLocation* NextLocation() override { return FNextLocation; }
    void SetNextLocation(TLocation* Location) override { FNextLocation = Location; }
    TMonsterCharacter* BattleMonster() override { return FBattleMonster; }
    void SetBattleMonster(TMonsterCharacter* Monster) override { FBattleMonster = Monster; }
    TGMEventManager* GameEvents() override { return nullptr; }
    int PartyLevel() override { return 1; }
    int CalculatePartyLevel() override { return 1; }
    bool RepairBuildings() override { return false; }
    bool AICommandsBattle() override { return false; }
    bool HighLightBattlePlayer() override { return true; }
    void LogMessage(const QString&) override {}
    void LogBattleMessage(const QString&) override {}
    bool PlaySoundItem(const QString&, bool) override { return false; }
    void SetStatusText(int Index, const QString& Text) override {
        if (OnStatusText)
            OnStatusText(Index, Text);
    }
    TBaseCharacter* SelectedCharacter() override { return nullptr; }
    void UpdateParty() override {}
    void UpdatePartyStatus(bool) override {}
    void UpdateCharacter(TBaseCharacter*) override {}
    void ShowBattleCharacter(TBaseCharacter*) override {}
    void SetBusy(bool) override {}
    void PostWindowMessage(QEvent::Type) override {}
    void StartConversation(TBaseCharacter*, const QString&) override {}
    void CastSpell(TBaseCharacter*) override {}
    void UseLadder(TLocation*, bool) override {}
    void UseAlter(TLocation*) override {}
    void EscapeBattle() override {}
    void EndBattle(bool) override {}
    void EndAdventure() override {}
    void TransferFromChest(TContainerOfInventory*) override {}
    bool EditorOpen() override { return InEditor; }
    void SaveParty(TParty*) override {}
    void StoreAdventure(TAdventure*) override {}
    // The test windows' engines have no game to keep consistent; what fails
    // is told as an editor's command tells it, after the tick.
    void TellFailure(const QString& Text) override {
        QMetaObject::invokeMethod(
            qApp, [Text] { UserPrompts().ShowMessage(nullptr, Text); }, Qt::QueuedConnection);
    }
    void CastSpellOnTargetMonster(TBaseCharacter*, TMonster*) override {}

private:
    TLocation* FNextLocation = nullptr;
    TMonsterCharacter* FBattleMonster = nullptr;
};
