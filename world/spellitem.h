#pragma once
// A spell of the catalogue. Characters hold references to the catalogue's spell
// objects, so every fact of a spell, its price included, is shared by all who
// know it. The rules that cast spells live with characters and engines, which
// recognise most spells by title.
#include <QString>
#include <memory>
#include <vector>

enum TSpellType : int { stOther = 0, stMove, stGuidance, stAttack, stHeal, stDispel, stCharm };

class TSpellItem {
public:
    int ID = -1;
    QString Title;
    QString Description;
    int MinDamage = 0;
    int MaxDamage = 0;
    int MagicPoints = 0;
    int MinIntelligence = 11;
    int Level = 1;
    TSpellType SpellType = stOther;
    int Rounds = -1; // 0 or -1: no lasting effect
    int GoldMax = 20;
    int GoldMin = 10;

    // The price, rolled on first reading and kept (see saleprice.h); never stored.
    int GoldCoins();
    void SetGoldCoins(int Value) { FGoldCoins = Value; }
    int StoredGoldCoins() const { return FGoldCoins; }

    // Empties the list and fills it with the built-in spells (ID -1).
    static void BuildStandardSpells(std::vector<std::unique_ptr<TSpellItem>>& AList);

private:
    int FGoldCoins = 0;
};
