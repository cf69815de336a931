// Who in a conversation changes sides: an orc may, the dragon whose death wins
// the game may not, and a person never turns hostile.
#include "engines/changingsides.h"
#include "tests/support/fakegamecontext.h"
#include "world/monstercharacter.h"

#include <gtest/gtest.h>

namespace {

TEST(ChangingSides, OnlyAMonsterWhoseDeathDoesNotEndTheGameChangesSides) {
    TFakeGameContext context;
    TMonsterCharacter orc;
    orc.ID = 30;
    TMonsterCharacter dragon;
    dragon.ID = 31;
    TQuestFacts slay;
    slay.MonsterToDefeatID = dragon.ID;
    slay.EndsGame = true;
    slay.IsSlayQuest = true;
    context.Quests.push_back(slay);
    TBaseCharacter innkeeper(true);

    EXPECT_TRUE(MayChangeSides(&orc));
    EXPECT_FALSE(MayChangeSides(&dragon));
    EXPECT_FALSE(MayChangeSides(&innkeeper));
    EXPECT_FALSE(MayChangeSides(nullptr));

    for (TBaseCharacter* character : {static_cast<TBaseCharacter*>(&orc), static_cast<TBaseCharacter*>(&dragon)}) {
        character->Alignment = altEvil;
        character->Temperment = QStringLiteral("Cruel");
    }
    ConvertToNeutral(&orc);
    ConvertToNeutral(&dragon);
    EXPECT_EQ(orc.Alignment, altNeutral);
    EXPECT_EQ(orc.Temperment, QStringLiteral("Cruel, Wary"));
    EXPECT_EQ(dragon.Alignment, altEvil);
    EXPECT_EQ(dragon.Temperment, QStringLiteral("Cruel"));

    BefriendAfterGift(&orc);
    BefriendAfterGift(&dragon);
    EXPECT_EQ(orc.Alignment, altGood);
    EXPECT_EQ(dragon.Alignment, altEvil);

    // Any monster may turn on the party, a person never does.
    innkeeper.Alignment = altGood;
    TurnHostile(&orc);
    TurnHostile(&innkeeper);
    EXPECT_EQ(orc.Alignment, altEvil);
    EXPECT_EQ(innkeeper.Alignment, altGood);
}

} // namespace
