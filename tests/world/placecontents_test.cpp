// What the adventure editor puts into a place and takes out of it, and the
// reward a quest's giver hands over, without the editor's window.
#include "tests/support/adventurefixture.h"
#include "tests/support/fakecatalogue.h"
#include "tests/support/fakegamecontext.h"
#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/location.h"
#include "world/monstercharacter.h"
#include "world/party.h"
#include "world/placecontents.h"
#include "world/questreward.h"
#include "world/tilemap.h"

#include <gtest/gtest.h>

namespace {

class PlaceContentsTest : public ::testing::Test {
protected:
    // Town and Keep are references bound to what AddLocation returns for Adventure, so Adventure
    // has to be declared before them: members are initialised in declaration order, not in the
    // order written here.
    PlaceContentsTest() : Town(AddLocation(Adventure, 3, ltTown)), Keep(AddLocation(Adventure, 9, ltCastle)) {
        Context.Adventure = &Adventure;
        TBaseCharacter& smith = Catalogue.AddCharacterTemplate("Smith");
        smith.Description = "A burly smith.";
        auto wolf = std::make_unique<TMonster>();
        wolf->Title = "Wolf";
        wolf->Description = "A grey wolf.";
        wolf->HPMin = wolf->HPMax = 6;
        Catalogue.AddMonster(std::move(wolf));
    }
    // Index counts the place's parties, not its characters; the result is the member at the head
    // of that party. at() throws for an index out of range, but front() needs a party with at
    // least one member.
    TBaseCharacter* CharacterAt(const TLocation& Place, int Index) const {
        return Place.Parties.at(size_t(Index))->Characters().front();
    }

    TFakeGameContext Context;
    TFakeCatalogue Catalogue;
    TAdventure Adventure;
    TLocation& Town;
    TLocation& Keep;
};

// The rows build on each other. The elder in Keep has ID 9, so the first character placed in Town
// gets 10, then 11 and 12, which shows that the search for the highest ID covers the whole
// adventure and not just the place being filled.
TEST_F(PlaceContentsTest, ANewCharacterStandsOnItsCellWithTheNextFreeID) {
    struct TCase {
        const char* Template;
        bool Monster;
        QPoint Cell;
        int ID;
        const char* Title;
        const char* Description;
    };
    const TCase cases[] = {
        {"Smith", false, {2, 4}, 10, "Smith", "A burly smith."},
        {"Wolf", true, {0, 0}, 11, "Wolf", "A grey wolf."},
        {"Smith", false, {7, 1}, 12, "Smith", "A burly smith."},
    };
    auto elder = std::make_unique<TBaseCharacter>(true);
    elder->ID = 9;
    Keep.AddCharacter(std::move(elder));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Template);
        TBaseCharacter* made = PlaceNewCharacter(Adventure, Town, c.Cell, c.Template, c.Monster);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made, CharacterAt(Town, int(Town.Parties.size()) - 1));
        EXPECT_EQ(made->ID, c.ID) << "one after the highest character ID of the adventure";
        EXPECT_EQ(made->LocationID, Town.ID);
        EXPECT_EQ(QPoint(made->X, made->Y), c.Cell);
        EXPECT_EQ(made->TemplateTitle, c.Template);
        EXPECT_EQ(made->Title, c.Title);
        EXPECT_EQ(made->Description, c.Description);
        EXPECT_EQ(dynamic_cast<TMonsterCharacter*>(made) != nullptr, c.Monster);
    }
}

TEST_F(PlaceContentsTest, ARemovedChestLeavesGrassOnItsCellWhenItIsOnTheMap) {
    // A 3 x 2 map of walls (code 7), written row by row.
    struct TCase {
        QPoint Cell;
        // Cell (x, y) is number y * 3 + x in the text, counted from 0: {2, 1} gives 5, the last
        // one.
        const char* Stored;
    };
    // clang-format off
    const TCase cases[] = {
        {{1, 0}, " 7 0 7 7 7 7"},
        {{2, 1}, " 7 7 7 7 7 0"},
        {{3, 0}, " 7 7 7 7 7 7"},   // off the map: no cell to clear
        {{-1, 1}, " 7 7 7 7 7 7"},
    };
    // clang-format on
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Stored);
        // The grid is separate from the town. RemoveChest stores the grid's tiles as text in the
        // town even when the chest lies off the map: the third row expects six 7s although the
        // second left a 0 in the town.
        TTileGrid map;
        map.ReadMapText(" 7 7 7 7 7 7", 3, 2, IndoorKeepsTile);
        // The town's list owns the chest, so this reference must not be relied on once RemoveChest
        // has run.
        auto& chest = *Town.Chests.emplace_back(std::make_unique<TContainerOfInventory>(false));
        chest.X = c.Cell.x();
        chest.Y = c.Cell.y();
        RemoveChest(Adventure, Town, map, chest);
        EXPECT_TRUE(Town.Chests.empty());
        EXPECT_EQ(Town.MapTiles(), c.Stored);
    }
}

// The editor looks in the place it shows, else in the character's own place;
// the party the character leads goes, with every member of it.
TEST_F(PlaceContentsTest, ARemovedCharacterTakesThePartyItLeadsAlong) {
    TBaseCharacter* smith = PlaceNewCharacter(Adventure, Town, {1, 1}, "Smith", false);
    // Parties.back() is the smith's party only until the elder is placed, so the follower has to
    // join here.
    TBaseCharacter* follower = Town.Parties.back()->Add(std::make_unique<TBaseCharacter>(true));
    TBaseCharacter* elder = PlaceNewCharacter(Adventure, Town, {2, 2}, "Smith", false);
    TBaseCharacter* stray = PlaceNewCharacter(Adventure, Keep, {3, 3}, "Smith", false);
    stray->LocationID = 42; // a place the adventure does not have

    // Rows run in order on the same town: the three refusals leave both parties, then each removal
    // takes one, from 2 to 1 to 0.
    struct TCase {
        const char* Name;
        TLocation* Shown;
        TBaseCharacter* Character;
        const char* Refused;
        size_t TownParties;
    } cases[] = {
        {"a follower heads no party", &Town, follower, "Could not find this character.", 2},
        {"not in the place shown", &Keep, smith, "Could not find this character.", 2},
        {"no place of its ID", nullptr, stray, "Could not find this characters location.", 2},
        {"in the place shown", &Town, smith, "", 1},
        {"in its own place", nullptr, elder, "", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(RemoveCharacter(Adventure, c.Shown, *c.Character), QString::fromLatin1(c.Refused));
        EXPECT_EQ(Town.Parties.size(), c.TownParties);
        EXPECT_EQ(Keep.Parties.size(), 1u);
    }
    // Kept, not freed: the editor's tree may still point at them.
    EXPECT_EQ(Adventure.RemovedObjects.Count(), 2);
}

TEST_F(PlaceContentsTest, ACharacterMovesOnlyToAnotherPlaceAndKeepsItsCell) {
    TBaseCharacter* smith = PlaceNewCharacter(Adventure, Town, {2, 3}, "Smith", false);
    // With no target, or with the place it already stands in, the move is refused and the party
    // list stays as it is.
    EXPECT_FALSE(MoveCharacterToPlace(*smith, nullptr));
    EXPECT_FALSE(MoveCharacterToPlace(*smith, &Town));
    EXPECT_EQ(Town.Parties.size(), 1u);
    EXPECT_TRUE(MoveCharacterToPlace(*smith, &Keep));
    EXPECT_TRUE(Town.Parties.empty());
    ASSERT_EQ(Keep.Parties.size(), 1u);
    // The same object is moved, not copied, so pointers to the character stay good.
    EXPECT_EQ(CharacterAt(Keep, 0), smith);
    EXPECT_EQ(smith->LocationID, Keep.ID);
    EXPECT_EQ(QPoint(smith->X, smith->Y), QPoint(2, 3));
}

TEST_F(PlaceContentsTest, ANewTemplateRebuildsTheCharacterAndTitlesItAfterTheTemplate) {
    TBaseCharacter& guard = Catalogue.AddCharacterTemplate("Guard");
    guard.Description = "A watchful guard.";
    auto bear = std::make_unique<TMonster>();
    bear->Title = "Bear";
    bear->Description = "A brown bear.";
    Catalogue.AddMonster(std::move(bear));

    TBaseCharacter* smith = PlaceNewCharacter(Adventure, Town, {1, 1}, "Smith", false);
    smith->Title = "Old Tom";
    // Choosing the template the character already has returns false and rebuilds nothing, so the
    // title given by hand survives.
    EXPECT_FALSE(ChangeCharacterTemplate(*smith, "Smith"));
    EXPECT_EQ(smith->Title, "Old Tom");
    EXPECT_TRUE(ChangeCharacterTemplate(*smith, "Guard"));
    EXPECT_EQ(smith->TemplateTitle, "Guard");
    EXPECT_EQ(smith->Title, "Guard");
    EXPECT_EQ(smith->Description, "A burly smith.") << "an NPC keeps the descriptions it has";

    TBaseCharacter* wolf = PlaceNewCharacter(Adventure, Town, {1, 2}, "Wolf", true);
    wolf->Title = "Fang";
    // Set so that the check below can tell that the monster's visual description is replaced as
    // well, with the template's description.
    wolf->VisualDescription = "Yellow eyes.";
    EXPECT_TRUE(ChangeCharacterTemplate(*wolf, "Bear"));
    EXPECT_EQ(wolf->Title, "Bear");
    EXPECT_EQ(wolf->Description, "A brown bear.") << "a monster forgets its old descriptions";
    EXPECT_EQ(wolf->VisualDescription, "A brown bear.");
}

TEST(QuestReward, TheGiversBelongingsByTitleAndBackToTheirID) {
    TFakeCatalogue catalogue;
    TWeaponItem* sword = catalogue.AddWeapon("Sword");
    sword->ID = 30;
    TArmorItem* mail = catalogue.AddArmor("Ring");
    mail->ID = 40;
    TBaseCharacter giver(true);
    auto add = [&](const QString& Title, int ID) {
        auto item = std::make_unique<TInventoryItem>();
        item->Title = Title;
        item->ID = ID;
        giver.Possesions->InventoryItems.push_back(std::move(item));
    };
    // Two items and the mail share the title Ring but have the IDs 5, 6 and 40, so one title can
    // stand for several IDs. The item with ID -1 is left out of the choices.
    add("Ring", 5);
    add("Ring", 6);
    add("Unnumbered", -1);
    giver.Possesions->Weapons.push_back(sword);
    giver.Possesions->Armor.push_back(mail);

    EXPECT_EQ(RewardChoices(nullptr, 5).Titles, QStringList{"None"});
    EXPECT_EQ(RewardChoices(nullptr, 5).Chosen, "None");
    // The ID 6 is turned into the title of the belonging that has it. After None, the titles
    // follow the order items, weapons, armour, and repeats are kept.
    const TRewardChoices choices = RewardChoices(&giver, 6);
    EXPECT_EQ(choices.Titles, (QStringList{"None", "Ring", "Ring", "Sword", "Ring"}));
    EXPECT_EQ(choices.Chosen, "Ring");
    // An ID that none of the belongings has falls back to None.
    EXPECT_EQ(RewardChoices(&giver, 99).Chosen, "None");

    struct TCase {
        const TBaseCharacter* Giver;
        // None gives -1 even with a null giver, while Sword with a null giver keeps the current
        // ID.
        const char* Title;
        int Current;
        int Expected;
    };
    // clang-format off
    const TCase cases[] = {
        {&giver, "None", 30, -1},
        {&giver, "", 30, -1},
        {nullptr, "None", 30, -1},
        {&giver, "Sword", 5, 30},
        {&giver, "Ring", 5, 40},          // each list's first match, a later list winning
        {&giver, "Unnumbered", 5, -1},
        {&giver, "Shield", 5, 5},         // no such belonging: unchanged
        {nullptr, "Sword", 5, 5},         // no giver: unchanged
    };
    // clang-format on
    for (const TCase& c : cases)
        EXPECT_EQ(RewardIDForTitle(c.Giver, c.Title, c.Current), c.Expected) << c.Title;
}

} // namespace
