/*
 * Fills a caller's list with the built-in spells, one TSpellItem for each row of a constant table
 * inside the function. The list is emptied first, then each row is copied column by column into a
 * new object, which the list takes over. All values come from the table, so nothing has to be
 * loaded beforehand.
 */
#include "world/spellitem.h"

using namespace Qt::Literals::StringLiterals;

// The spells already in AList are destroyed, so pointers to them must not be kept across this
// call.
void TSpellItem::BuildStandardSpells(std::vector<std::unique_ptr<TSpellItem>>& AList) {
    struct Row {
        QString Title;
        TSpellType SpellType;
        // Eight integers matched purely by position. Fireball's 3, 17, 12, 10, 16, -1, 25, 50
        // reads as Level 3, MinIntelligence 17, MagicPoints 12, damage 10 to 16, Rounds -1 and
        // gold 25 to 50. Rounds can be negative, so it has to stay signed. A damage range is not
        // limited to stAttack: Shield is stHeal with 1 to 10.
        int Level, MinIntelligence, MagicPoints, MinDamage, MaxDamage, Rounds, GoldMin, GoldMax;
        QString Description;
    };
    // clang-format off
    const Row rows[] = {
        {u"Teleport"_s, stMove, 0, 10, 1, 0, 0, -1, 1, 5,
         u"A powerful transportation spell that allows the caster and selected companions or objects to instantly travel to a location they are familiar with."_s},
        {u"Unseal"_s, stGuidance, 0, 10, 12, 0, 0, -1, 1, 5,
         u"Attemps to unseals a dungeon or provide clues on the seals location."_s},
        {u"Magic Missile"_s, stAttack, 1, 11, 6, 2, 10, -1, 10, 20,
         u"A forceful spell that launches glowing darts of magical energy at one or more targets."_s},
        {u"Light"_s, stGuidance, 1, 11, 6, 0, 0, 40, 5, 15,
         u"A simple yet useful spell that creates a glowing orb of light, brightening an area around the caster. When deep inside a dungeon, this spell will illuminate the darkness temporarily."_s},
        {u"Reveal"_s, stGuidance, 1, 11, 6, 0, 0, 0, 10, 25,
         u"Reveals general locations of key items including towns, keeps, dungeons and chests.  When used outdoors the surrounding landscape becomes clearer."_s},
        {u"Heal"_s, stHeal, 1, 11, 15, 0, 0, 0, 0, 0,
         u"Restores the entire health of your party, but exhasts the caster of this spell."_s},
        {u"Fireball"_s, stAttack, 3, 17, 12, 10, 16, -1, 25, 50,
         u"A devastating spell that conjures a roaring ball of fire and hurls it toward a point within range. Upon impact, the fireball erupts into a fiery explosion, engulfing everything in the area in flames and dealing significant damage to all creatures caught in the blast."_s},
        {u"Lightnig Bolt"_s, stAttack, 3, 17, 9, 8, 14, -1, 25, 50,
         u"A directed bolt of lightning. Upon impact, the target takes a significant amount of damage."_s},
        {u"Chaos"_s, stMove, 2, 14, 10, 0, 0, -1, 25, 50,
         u"A chaotic change to the battle plans for all. Playes and monsters will be arranged in new random positions."_s},
        {u"Dispel Undead"_s, stDispel, 1, 12, 9, 4, 12, 0, 0, 0,
         u"Cast damage to all the undead in the battle."_s},
        {u"Hide"_s, stMove, 2, 14, 10, 0, 0, 8, 25, 50,
         u"Appear hidden to your foes in battle."_s},
        {u"Shield"_s, stHeal, 1, 14, 15, 1, 10, 3, 0, 0,
         u"Shield your party from range attacks when in battle."_s},
        {u"Smite"_s, stDispel, 1, 17, 9, 10, 25, 0, 0, 0,
         u"A curse of destruction to an advesary in battle"_s},
        {u"Escape"_s, stMove, 2, 14, 10, 0, 0, 0, 25, 50,
         u"Escape a dungeon battle and return to the wilderness."_s},
        {u"Charm"_s, stMove, 2, 14, 15, 0, 0, 0, 25, 50,
         u"Charms monsters into attacking their own party first before going after you."_s},
    };
    // clang-format on
    AList.clear();
    // The list keeps table order, which is not level order: Fireball at level 3 comes before Chaos
    // at level 2. Code that needs spells by level must sort or search.
    for (const Row& row : rows) {
        auto spell = std::make_unique<TSpellItem>();
        spell->Title = row.Title;
        spell->Description = row.Description;
        spell->SpellType = row.SpellType;
        spell->Level = row.Level;
        spell->MinIntelligence = row.MinIntelligence;
        spell->MagicPoints = row.MagicPoints;
        spell->MinDamage = row.MinDamage;
        spell->MaxDamage = row.MaxDamage;
        spell->Rounds = row.Rounds;
        spell->GoldMin = row.GoldMin;
        spell->GoldMax = row.GoldMax;
        // The move leaves the local pointer null, so each field has to be set before this.
        AList.push_back(std::move(spell));
    }
}
