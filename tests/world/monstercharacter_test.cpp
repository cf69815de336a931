// Monster characters: building from the monster template, talking, the role.
#include "tests/support/fakecatalogue.h"
#include "world/container.h"
#include "world/monster.h"
#include "world/monstercharacter.h"
#include "world/monsterparty.h"

#include <gtest/gtest.h>

namespace {

// Templates live in a fake catalogue that is fresh for each test, so a template added in one test
// is unknown to the next.
class MonsterCharacterTest : public ::testing::Test {
protected:
    // The catalogue takes over the monster and the reference returned points at the stored object,
    // so a test can go on changing the template after adding it, as the Orc test does between its
    // two builds.
    TMonster& AddTemplate(const char* Title) {
        auto monster = std::make_unique<TMonster>();
        monster->Title = Title;
        monster->Description = QStringLiteral("A %1 of the deep.").arg(Title);
        return *Catalogue.AddMonster(std::move(monster));
    }
    TFakeCatalogue Catalogue;
};

TEST_F(MonsterCharacterTest, TheTemplateIsFoundByItsExactTitle) {
    TMonster& ghost = AddTemplate("Ghost");
    ghost.Frames = {TFakeCatalogue::Tagged(1), TFakeCatalogue::Tagged(2), TFakeCatalogue::Tagged(3),
                    TFakeCatalogue::Tagged(4)};
    struct Case {
        const char* TemplateTitle;
        bool Found;
    };
    // The match is case-sensitive, and an empty title finds nothing rather than some first
    // template.
    const Case cases[] = {{"Ghost", true}, {"ghost", false}, {"Wraith", false}, {"", false}};
    for (const Case& c : cases) {
        TMonsterCharacter character;
        character.TemplateTitle = c.TemplateTitle;
        // Starting from 0 shows that a successful build raises empty hit points to 1, while a
        // failed one leaves them as they were.
        character.HitPoints = 0;
        EXPECT_EQ(character.BuildMonster(), c.Found) << c.TemplateTitle;
        EXPECT_EQ(character.Title, c.Found ? "Ghost" : "") << c.TemplateTitle;
        EXPECT_EQ(character.HitPoints, c.Found ? 1 : 0) << c.TemplateTitle;
        EXPECT_EQ(character.Frames.size(), c.Found ? 3 : 0) << c.TemplateTitle;
    }
}

TEST_F(MonsterCharacterTest, BuildingFillsOnlyWhatIsMissing) {
    TMonster& orc = AddTemplate("Orc");
    // The template's behaviour turns into character settings: Ambushes makes the character
    // invisible and ptStaysInPlace gives charMTFixed. The second build has no ambush and ptLair,
    // so it gives a visible character with charMTLair.
    orc.Ambushes = true;
    orc.PurSuitMode = ptStaysInPlace;
    orc.HitPoints = 30;

    TMonsterCharacter unnamed;
    unnamed.TemplateTitle = "Orc";
    ASSERT_TRUE(unnamed.BuildMonster());
    EXPECT_EQ(unnamed.Title, "Orc");
    EXPECT_EQ(unnamed.Alignment, altEvil);
    EXPECT_EQ(unnamed.Description, "A Orc of the deep.");
    EXPECT_EQ(unnamed.VisualDescription, "A Orc of the deep.");
    EXPECT_FALSE(unnamed.Visible);
    EXPECT_EQ(unnamed.MovementType, charMTFixed);
    EXPECT_EQ(unnamed.HitPoints, 1) << "hit points are not taken from the template";

    // orc refers to the template inside the catalogue, so the next build reads these new values.
    orc.Ambushes = false;
    orc.PurSuitMode = ptLair;
    TMonsterCharacter named;
    named.TemplateTitle = "Orc";
    named.Title = "Grak";
    named.Alignment = altGood;
    named.Description = "A friendly orc.";
    named.HitPoints = 12;
    ASSERT_TRUE(named.BuildMonster());
    EXPECT_EQ(named.Title, "Grak");
    EXPECT_EQ(named.Alignment, altGood);
    // The look is filled from the character's own description when it has one, not from the
    // template's.
    EXPECT_EQ(named.VisualDescription, "A friendly orc.");
    EXPECT_TRUE(named.Visible);
    EXPECT_EQ(named.MovementType, charMTLair);
    EXPECT_EQ(named.HitPoints, 12);
    EXPECT_EQ(named.GetRole(true), "Grak(Orc)");
}

// BuildMonster is not called here: willingness comes from the template found by title, so without
// a template even knowledge does not help. With one, knowledge is enough by itself; otherwise the
// character needs both a look and a willing template. The opening line is written in either
// outcome.
TEST_F(MonsterCharacterTest, TalkRules) {
    AddTemplate("Troll").WillEngageInCoversation = false;
    AddTemplate("Sphinx").WillEngageInCoversation = true;
    struct Case {
        const char* Name;
        const char* TemplateTitle;
        const char* Knowledge;
        const char* Looks;
        bool Talks;
        const char* Opening;
    };
    const Case cases[] = {
        {"unknown template", "Wraith", "secrets", "pale", false, "There is nothing to dicuss"},
        {"no template", "", "secrets", "pale", false, "There is nothing to dicuss"},
        {"knowledge makes any monster talk", "Troll", "secrets", "", true, "Tred carefully, stranger."},
        {"a described talker", "Sphinx", "", "winged", true, "Tred carefully, stranger."},
        {"a described mute", "Troll", "", "green", false, "There is nothing to dicuss"},
        {"undescribed never talks", "Sphinx", "", "", false, "There is nothing to dicuss"},
    };
    for (const Case& c : cases) {
        TMonsterCharacter character;
        character.TemplateTitle = c.TemplateTitle;
        character.CampaignKnowledge = c.Knowledge;
        character.VisualDescription = c.Looks;
        QString opening;
        EXPECT_EQ(character.WillEngageInConversation(opening), c.Talks) << c.Name;
        EXPECT_EQ(opening, c.Opening) << c.Name;
    }
}

// The chest exists from construction, so it is read without a null check.
TEST(MonsterParty, Defaults) {
    TMonsterParty party;
    EXPECT_EQ(party.ID, -1);
    EXPECT_EQ(party.CampaignID, -1);
    EXPECT_TRUE(party.Monsters.empty());
    EXPECT_FALSE(party.Chest->TreasureChest);
}

} // namespace
