#pragma once
// A general item: gold, provisions and potions, quest items and the counted
// stacks (rations, torches, lock picks, powder). Unlike weapons and armour each is
// an object of its own, owned by whoever holds it.
#include "world/equipmentitem.h"

#include <QString>

class TJsonTokenReader;
class TJsonTextWriter;

enum TInventoryType : int { itGold = 0, itProvisions, itQuestItem, itRation, itTorch, itLockPick, itPowder };

enum TModifierType : int { mtNone = 0, mtDexterity, mtStrength, mtIntelligence };

class TInventoryItem : public TEquipmentItem {
public:
    QString FImage; // kept for the stored form's sake; nothing draws it
    TInventoryType ItemType = itGold;
    QString Description;
    int HitPoints = 0;
    int MinDamage = 0;
    int MaxDamage = 0;
    int ArmourClass = 0;
    int GoldCoins = 0;
    int Rounds = 1;
    TModifierType ModifierType = mtDexterity;
    int HitModifier = 0;
    int DamageModifier = 0;
    bool WasQuestItem = false;

    // Writes the members into an object the caller has opened and closes.
    void SaveToJSON(TJsonTextWriter& Writer) const;
    // Called just after the object's opening brace; reads through its closing brace.
    void LoadFromJSON(TJsonTokenReader& Reader);
};

// The fixed text of a ration, torch, lock pick, powder or gold item; empty for
// the other kinds. Stacks made for sale carry it, and lists show it for them.
QString StackDescription(TInventoryType Type);
// Rations, torches, lock picks and powder: a stack whose HitPoints count its uses,
// kept as one item per kind in the party's chest.
bool IsCountedStack(TInventoryType Type);
