// Whether the catalogue can stock a new adventure of a level, and what the
// author is told when it cannot.
#include "tests/support/fakecatalogue.h"
#include "world/newadventurecheck.h"

#include <gtest/gtest.h>

namespace {

// The check stops at the first lack, so an empty catalogue reports only the monsters although the
// NPC is missing too.
TEST(NewAdventureCheck, TheFirstLackIsNamedMonstersThenNPCsThenAnAdversaryAtTheLevel) {
    struct TCase {
        const char* Name;
        // The level is a minimum: an adversary of level 1 still serves an adventure of level 5,
        // but one of level 3 does not serve level 2. Monsters that are not adversaries satisfy the
        // first check and never the last.
        std::vector<std::pair<bool, int>> Monsters; // adversary, minimum level
        bool NPC;
        int Level;
        QString Expected;
    };
    // clang-format off
    const TCase cases[] = {
        {"empty catalogue", {}, false, 1, "You do not have any Monsters defined."},
        {"no monsters, an NPC", {}, true, 1, "You do not have any Monsters defined."},
        {"no NPC", {{true, 1}}, false, 1, "You do not have any NPC Characters defined."},
        {"no adversary", {{false, 1}}, true, 1, "You do not have any advesary monsters defined for this level: 1."},
        {"adversaries above the level", {{true, 3}, {false, 1}}, true, 2,
         "You do not have any advesary monsters defined for this level: 2."},
        {"an adversary at the level", {{false, 1}, {true, 3}}, true, 3, ""},
        {"an adversary below the level", {{true, 1}}, true, 5, ""},
    };
    // clang-format on
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new catalogue for each row keeps the monsters and NPCs of earlier rows from filling a
        // lack that this one expects.
        TFakeCatalogue catalogue;
        for (const auto& [adversary, level] : c.Monsters) {
            auto monster = std::make_unique<TMonster>();
            monster->Title = "Beast";
            monster->IsAdvesary = adversary;
            monster->MinLevel = level;
            catalogue.AddMonster(std::move(monster));
        }
        // A character template is what counts as an NPC for the check.
        if (c.NPC)
            catalogue.AddCharacterTemplate("Smith");
        EXPECT_EQ(MissingForNewAdventure(catalogue, c.Level), c.Expected);
    }
}

} // namespace
