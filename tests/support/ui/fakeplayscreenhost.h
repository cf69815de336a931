#pragma once
// A play-screen host for tests: holds the state a test gives it, three engines
// that record what they are asked, and a record of the status bar, the defeat
// and the adventures opened.
#include "engines/playengine.h"
#include "play/playscreenhost.h"
#include "world/indoorplace.h"

#include <QStringList>
#include <map>

// Records every cast as "CastSpell(spell, caster, target)" with titles, or "-"
// for none.
class TRecordingEngine : public TPlayEngineSeam {
public:
    QStringList Calls;
    QPoint Camera;
    TInDoorPlace* Map = nullptr;

    void Pause() override { Calls << QStringLiteral("Pause"); }
    bool Paused() const override { return true; }
    void CastSpell(TSpellItem* Spell, TBaseCharacter* Caster, TBaseCharacter* Target) override;
    void CastBattleSpell(TSpellItem* Spell, TBaseCharacter* Caster, TMonster* Target) override;
    QPoint CameraCell() const override { return Camera; }
    TInDoorPlace* IndoorPlace() override { return Map; }
    void DoRestEffect() override { Calls << QStringLiteral("DoRestEffect"); }
};

class TFakePlayScreenHost : public TPlayScreenHost {
public:
    // State a test sets (none of it owned).
    TParty* Party = nullptr;
    TParty* DroppedOffParty = nullptr;
    TAdventure* Adventure = nullptr;
    TLocation* Location = nullptr;
    TGMEventManager* Events = nullptr;
    TMapMode Mode = mmOutDoor;
    std::map<TMapMode, TRecordingEngine> Engines;

    // What the screen did.
    std::map<int, QString> Status;
    QStringList EndBattles; // "false" / "true" per call
    std::vector<TAdventure*> Loaded;
    int UpdatePartyCalls = 0;
    // Each stored party's members as "Title:HitPoints", comma-separated: the
    // dead are buried as the game buries them, with this record as the store.
    QStringList SavedParties;

    TParty* MyParty() override { return Party; }
    TParty* MyDroppedOffParty() override { return DroppedOffParty; }
    TAdventure* ActiveAdventure() override { return Adventure; }
    TLocation* NextLocation() override { return Location; }
    TGMEventManager* GameEvents() override { return Events; }
    TMapMode MapMode() override { return Mode; }
    TPlayEngineSeam* Engine(TMapMode AMode) override { return &Engines[AMode]; }
    void SetStatusText(int Index, const QString& Text) override { Status[Index] = Text; }
    void EndBattle(bool AdventureEnds) override {
        EndBattles << (AdventureEnds ? QStringLiteral("true") : QStringLiteral("false"));
    }
    void LoadAdventure(TAdventure* AAdventure) override {
        Loaded.push_back(AAdventure);
        Adventure = AAdventure;
    }
    void UpdateParty() override { ++UpdatePartyCalls; }
    TFallenMembers BuryTheDead(const QString& Cause) override;
    void SaveParty();
};
