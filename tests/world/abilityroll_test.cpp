// Rolling abilities from a template's ranges, the one roll NPCs and monsters share.
#include "tests/support/scriptedrandom.h"
#include "world/abilityroll.h"
#include "world/basecharacter.h"
#include "world/monster.h"

#include <gtest/gtest.h>

namespace {

struct TRanges {
    int DexMin, DexMax, StrMin, StrMax, IntMin, IntMax;
};

template <class TBuilt>
void SetRanges(TBuilt& Template, const TRanges& Ranges) {
    Template.DexMin = Ranges.DexMin, Template.DexMax = Ranges.DexMax;
    Template.StrMin = Ranges.StrMin, Template.StrMax = Ranges.StrMax;
    Template.IntMin = Ranges.IntMin, Template.IntMax = Ranges.IntMax;
}

class AbilityRollTest : public TScriptedRandomTest {};

// The ranges are set apart from the built one's own defaults (4 to 10) and from
// each other, so a roll from the wrong range or out of order meets a scripted
// value outside it and the script raises.
TEST_F(AbilityRollTest, EachAbilityFromItsOwnRangeEndsIncludedInOneOrder) {
    const struct {
        const char* Name;
        TRanges Ranges;
        int Dex, Str, Int;
    } Cases[] = {
        {"lowest ends", {1, 3, 11, 13, 14, 18}, 1, 11, 14},
        {"highest ends", {1, 3, 11, 13, 14, 18}, 3, 13, 18},
        {"single values", {2, 2, 12, 12, 16, 16}, 2, 12, 16},
    };
    for (const auto& c : Cases) {
        TBaseCharacter npcTemplate(true), npc(true);
        SetRanges(npcTemplate, c.Ranges);
        Script({c.Dex, c.Str, c.Int});
        RollAbilities(npcTemplate, npc);
        EXPECT_EQ(QList<int>({npc.Dexterity, npc.Strength, npc.Intelligence}), QList<int>({c.Dex, c.Str, c.Int}))
            << "NPC, " << c.Name;

        TMonster monsterTemplate, monster;
        SetRanges(monsterTemplate, c.Ranges);
        Script({c.Dex, c.Str, c.Int});
        RollAbilities(monsterTemplate, monster);
        EXPECT_EQ(QList<int>({monster.Dexterity, monster.Strength, monster.Intelligence}),
                  QList<int>({c.Dex, c.Str, c.Int}))
            << "monster, " << c.Name;
    }
}

} // namespace
