#pragma once
// An engine host for tests: holds the state a test gives it, records every
// hand-over, and answers the transfer dialog by calling a test's function.
#include "engines/enginehost.h"
#include "engines/gamescreen.h"

#include <QImage>
#include <QStringList>
#include <functional>
#include <vector>

class TFakeEngineHost : public TEngineHost {
public:
    // State a test sets (none of it owned).
    TParty* Party = nullptr;
    TParty* DroppedOffParty = nullptr;
    TAdventure* Adventure = nullptr;
    TLocation* Location = nullptr;
    TMonsterCharacter* Monster = nullptr;
    TGMEventManager* Events = nullptr;
    TBaseCharacter* Selected = nullptr;
    int Level = 1;
    bool Repair = false;
    bool AIBattle = false;
    bool HighLight = true;
    bool Editor = false;

    // What the engine did, in order.
    QStringList Log;
    QStringList BattleLog;
    QStringList Sounds; // "Name" or "Name (loop)"
    QStringList Status; // "panel: text"
    std::vector<QEvent::Type> Posted;
    QStringList Calls; // every other hand-over, e.g. "UseLadder(up)", "EndBattle(false)"
    std::vector<TBaseCharacter*> Conversations;
    QStringList OpeningLines;
    std::vector<TContainerOfInventory*> Transfers;
    int PartyUpdates = 0;
    int StatusUpdates = 0;
    int Meals = 0;
    // Runs inside TransferFromChest, as the player would in the dialog.
    std::function<void(TContainerOfInventory*)> OnTransfer;

    TParty* MyParty() override { return Party; }
    TParty* MyDroppedOffParty() override { return DroppedOffParty; }
    TAdventure* ActiveAdventure() override { return Adventure; }
    TLocation* NextLocation() override { return Location; }
    void SetNextLocation(TLocation* L) override { Location = L; }
    TMonsterCharacter* BattleMonster() override { return Monster; }
    void SetBattleMonster(TMonsterCharacter* M) override { Monster = M; }
    TGMEventManager* GameEvents() override { return Events; }
    int PartyLevel() override { return Level; }
    int CalculatePartyLevel() override;

    bool RepairBuildings() override { return Repair; }
    bool AICommandsBattle() override { return AIBattle; }
    bool HighLightBattlePlayer() override { return HighLight; }

    void LogMessage(const QString& Text) override { Log.append(Text); }
    void LogBattleMessage(const QString& Text) override { BattleLog.append(Text); }
    bool PlaySoundItem(const QString& Name, bool Loop) override {
        Sounds.append(Loop ? Name + " (loop)" : Name);
        return true;
    }
    void SetStatusText(int Index, const QString& Text) override { Status.append(QString::number(Index) + ": " + Text); }

    TBaseCharacter* SelectedCharacter() override { return Selected; }
    void UpdateParty() override { ++PartyUpdates; }
    void UpdatePartyStatus(bool Consume) override {
        ++StatusUpdates;
        if (Consume)
            ++Meals;
    }
    void UpdateCharacter(TBaseCharacter*) override { Calls.append("UpdateCharacter"); }
    void ShowBattleCharacter(TBaseCharacter*) override { Calls.append("ShowBattleCharacter"); }
    void SetBusy(bool Busy) override { Calls.append(Busy ? "Busy(on)" : "Busy(off)"); }

    void PostWindowMessage(QEvent::Type Message) override { Posted.push_back(Message); }
    void StartConversation(TBaseCharacter* Character, const QString& Line) override {
        Conversations.push_back(Character);
        OpeningLines.append(Line);
    }
    void CastSpell(TBaseCharacter*) override { Calls.append("CastSpell"); }
    void UseLadder(TLocation*, bool Up) override { Calls.append(Up ? "UseLadder(up)" : "UseLadder(down)"); }
    void UseAlter(TLocation*) override { Calls.append("UseAlter"); }
    void EscapeBattle() override { Calls.append("EscapeBattle"); }
    void EndBattle(bool AdventureEnds) override {
        Calls.append(AdventureEnds ? "EndBattle(true)" : "EndBattle(false)");
    }
    void EndAdventure() override { Calls.append("EndAdventure"); }
    void TransferFromChest(TContainerOfInventory* Chest) override {
        Transfers.push_back(Chest);
        if (OnTransfer)
            OnTransfer(Chest);
    }
    bool EditorOpen() override { return Editor; }
    // Each stored party's members as "Title:HitPoints", comma-separated.
    QStringList SavedParties;
    void SaveParty(TParty* Party) override;

    int AdventureStores = 0;
    // What TellFailure was given, in order.
    QStringList ToldFailures;
    void StoreAdventure(TAdventure*) override { ++AdventureStores; }
    void TellFailure(const QString& Text) override { ToldFailures << Text; }

    // Runs inside CastSpellOnTargetMonster, as the play screen would (a test hands
    // the cast on to its battle engine); recorded as "CastSpellOnTargetMonster".
    std::function<void(TBaseCharacter*, TMonster*)> OnCastOnMonster;
    void CastSpellOnTargetMonster(TBaseCharacter* Character, TMonster* Target) override {
        Calls.append("CastSpellOnTargetMonster");
        if (OnCastOnMonster)
            OnCastOnMonster(Character, Target);
    }

    // How often Message was posted.
    int PostedCount(QEvent::Type Message) const;
};

// A screen for tests: a fixed size, and the last frame kept for pixel probes.
class TFakeGameScreen : public TGameScreen {
public:
    explicit TFakeGameScreen(QSize Size = QSize(1400, 900)) : Size(Size) {}
    QSize Size;
    QImage LastFrame;
    int Frames = 0;
    // The map area given last (QRect(-1, -1, 0, 0) when none was).
    QRect MapArea{-1, -1, 0, 0};
    int MapAreas = 0;
    QSize ScreenSize() const override { return Size; }
    void SetMapArea(const QRect& Area) override {
        MapArea = Area;
        ++MapAreas;
    }
    void ShowFrame(const QImage& Frame) override {
        LastFrame = Frame;
        ++Frames;
    }
};
