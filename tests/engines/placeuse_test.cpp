/*
 * Checks what a party can do at a place: pray at a shrine, climb between dungeon floors, open a
 * seal with what lies in the chest, and enter with the right loop and narration. The functions are
 * called directly on a party from the fake game context and on locations added to a bare
 * adventure, with no engine running. Results come back partly as return values and partly as
 * changes to the location, such as LevelUsed, IsSealed and the ladder flags. Later checks in a
 * test therefore build on the state the earlier calls left, and their order matters.
 */
#include "engines/placeuse.h"
#include "tests/support/adventurefixture.h"
#include "tests/support/fakegamecontext.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/inventoryitem.h"
#include "world/location.h"
#include "world/spellitem.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class PlaceUseTest : public ::testing::Test {
protected:
    TFakeGameContext Context;
    // Bound to a party made by Context, so Context has to be declared first: members are
    // initialised in the order of declaration.
    TParty& Party = Context.MakeParty();
    TAdventure Adventure;

    // Members start with 1 of 20 hit points so that healing shows. The party owns the member, and
    // the returned pointer is only for looking at it and changing it.
    TBaseCharacter* Member(const QString& Title, int Strength, TSkillSet Skill = sklNone) {
        auto member = std::make_unique<TBaseCharacter>();
        member->Title = Title;
        member->Strength = Strength;
        member->Dexterity = member->Intelligence = 10;
        member->HitPoints = 1;
        member->MaxHitPoints = 20;
        member->MaxMagicPoints = 8;
        member->PrimarySkill = Skill;
        return Party.Add(std::move(member));
    }
    // The caller keeps the ownership. The catalogue and a member's Spells hold plain pointers to
    // the same objects, so the spells must outlive every check that reads them.
    std::unique_ptr<TSpellItem> Spell(int ID, const QString& Title, TSpellType Type) {
        auto spell = std::make_unique<TSpellItem>();
        spell->ID = ID;
        spell->Title = Title;
        spell->SpellType = Type;
        return spell;
    }
    void Carry(const QString& Title, TInventoryType Type = itProvisions) {
        auto item = std::make_unique<TInventoryItem>();
        item->Title = Title;
        item->ItemType = Type;
        Party.Chest->InventoryItems.push_back(std::move(item));
    }
};

// Everyone is healed, but only Mira, who has the prayer skill, learns. She gets one spell for each
// prayer, in catalogue order, with the attack spell Bolt passed over: first Mend, then Guide.
TEST_F(PlaceUseTest, AShrineHealsAndTeachesOncePerPartyLevel) {
    TLocation& shrine = AddLocation(Adventure, 1, ltShrine);
    TBaseCharacter* mira = Member("Mira", 10, sklPrayer);
    TBaseCharacter* brom = Member("Brom", 10);
    auto bolt = Spell(1, "Bolt", stAttack);
    auto mend = Spell(2, "Mend", stHeal);
    auto guide = Spell(3, "Guide", stGuidance);
    const std::vector<TSpellItem*> catalogue{bolt.get(), mend.get(), guide.get()};

    TShrinePrayer prayer = PrayAtShrine(shrine, Party, catalogue);
    EXPECT_TRUE(prayer.Prayed);
    EXPECT_EQ(prayer.Log, "Praying at the shrine gives everyone knowledge on the principles of wisdom and healing for "
                          "all., Mira knowledge of the spell \"Mend\" ");
    for (TBaseCharacter* member : {mira, brom}) {
        EXPECT_EQ(member->HitPoints, 20);
        EXPECT_EQ(member->MagicPoints, 8);
    }
    EXPECT_EQ(mira->Spells, std::vector<TSpellItem*>{mend.get()});
    EXPECT_TRUE(brom->Spells.empty());
    // A place starts with LevelUsed at -1, so zero or more shows that the prayer has recorded the
    // party's level.
    EXPECT_GE(shrine.LevelUsed, 0);

    // The same level again: refused, nobody healed.
    mira->HitPoints = 1;
    prayer = PrayAtShrine(shrine, Party, catalogue);
    EXPECT_FALSE(prayer.Prayed);
    EXPECT_EQ(prayer.Log, "You have already gained knowledge at this shrine.  Try to gain more levels.");
    EXPECT_EQ(mira->HitPoints, 1);

    // A level higher: the next prayer not known yet.
    const int used = shrine.LevelUsed;
    // Strength counts towards the party's level, so raising it from 10 to 18 lifts the level above
    // the one stored at the shrine and opens it again.
    for (TBaseCharacter* member : Party.Characters())
        member->Strength = 18;
    prayer = PrayAtShrine(shrine, Party, catalogue);
    EXPECT_TRUE(prayer.Prayed);
    EXPECT_TRUE(prayer.Log.endsWith(", Mira knowledge of the spell \"Guide\" "));
    EXPECT_GT(shrine.LevelUsed, used);

    // Any other place is no shrine.
    TLocation& town = AddLocation(Adventure, 2, ltTown);
    prayer = PrayAtShrine(town, Party, catalogue);
    EXPECT_FALSE(prayer.Prayed);
    EXPECT_TRUE(prayer.Log.isEmpty());
    // Still the starting value: a refused prayer at a place that is no shrine leaves no mark on
    // it.
    EXPECT_EQ(town.LevelUsed, -1);
}

TEST_F(PlaceUseTest, LaddersLeadToTheirFloorAndOutOfTheDungeon) {
    TLocation& crypt = AddLocation(Adventure, 3, ltDungeon);
    crypt.XPos = 7;
    crypt.YPos = 9;
    TLocation& lower = AddLocation(Adventure, 5, ltDungeonFloor);
    lower.IsSealed = true;
    crypt.DownStairsID = 5;
    lower.UpStairsID = 3;

    EXPECT_EQ(ClimbLadder(Adventure, crypt, true).Target, nullptr); // nothing above
    // No location has the ID 99, so the lookup finds nothing and the climb has no target, just as
    // with a ladder that was never set.
    lower.DownStairsID = 99;
    EXPECT_EQ(ClimbLadder(Adventure, lower, false).Target, nullptr); // a floor that is gone

    TLadderClimb down = ClimbLadder(Adventure, crypt, false);
    EXPECT_EQ(down.Target, &lower);
    // Climbing down opens the floor it leads to, which was sealed above. The ladder flag is
    // likewise set on the place arrived at, not on the one left.
    EXPECT_FALSE(lower.IsSealed);
    EXPECT_TRUE(lower.UseDownLadder);
    EXPECT_FALSE(lower.UseUpLadder);
    // Only a climb that ends at the dungeon on the map gives a wilderness position, here the
    // crypt's XPos and YPos. Between floors it stays empty.
    EXPECT_FALSE(down.WildernessPosition);

    TLadderClimb up = ClimbLadder(Adventure, lower, true);
    EXPECT_EQ(up.Target, &crypt);
    EXPECT_TRUE(crypt.UseUpLadder);
    EXPECT_EQ(up.WildernessPosition, QPoint(7, 9));
}

// Each title that fits holds the full name of the place, and each one is counted, so a seal and a
// key give 2. After the loop the chest still holds both, yet the last call gives 0 because the
// crypt is already open.
TEST_F(PlaceUseTest, ASealedPlaceOpensForEachSealThatFits) {
    struct Case {
        const char* Name;
        QStringList Carried;
        bool Sealed;
        int Fitted;
    };
    const Case cases[] = {
        {"no seal", {"Rope"}, true, 0},
        {"a key of another place", {"Key of Ashford"}, true, 0},
        {"the place's seal", {"Dungeon Seal for Black Crypt"}, false, 1},
        {"a seal and a key", {"Black Crypt Seal", "Rope", "Key: Black Crypt"}, false, 2},
    };
    TLocation& crypt = AddLocation(Adventure, 3, ltDungeon);
    crypt.SetTitle("Black Crypt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Party.Chest->InventoryItems.clear();
        for (const QString& title : c.Carried)
            Carry(title);
        // Sealed afresh for each case, since a case with a fitting seal leaves the crypt open.
        crypt.IsSealed = true;
        EXPECT_EQ(UnsealWithChest(crypt, Party), c.Fitted);
        EXPECT_EQ(crypt.IsSealed, c.Sealed);
    }
    // An open place needs no seal.
    EXPECT_EQ(UnsealWithChest(crypt, Party), 0);
    EXPECT_EQ(StillSealedText(crypt), "Black Crypt is locked and can not be entered without a seal.");
}

TEST_F(PlaceUseTest, EachKindOfPlaceIsEnteredHeardAndToldItsOwnWay) {
    struct Case {
        TLocationType Type;
        // What EntersAsDungeon gives on grass, where the kind of place decides. On dungeon terrain
        // the answer is true in each case, so it needs no field.
        bool DungeonFromGrass;
        QString Loop;
        QString Narration;
    };
    const Case cases[] = {
        {ltTown, false, "Town", "Oakvale This is a very small village described as: Smoke and thatch."},
        {ltCastle, false, "Castle", "Oakvale This is a small keep described as: Smoke and thatch."},
        {ltDungeon, false, "Dungeon", "Oakvale Smoke and thatch."},
        {ltRuin, false, "Ruin", "Oakvale Smoke and thatch."},
        {ltShrine, false, "Shrine", "Oakvale Smoke and thatch."},
        {ltDungeonFloor, true, "", "Oakvale Smoke and thatch."},
    };
    TLocation& place = AddLocation(Adventure, 4, ltTown);
    place.SetTitle("Oakvale");
    place.SetDescription("Smoke and thatch.");
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Type));
        // One location is turned into each kind in turn with the same title and description, so
        // differences in the narration come from the kind alone: town and castle add a sentence on
        // their size, the others go straight to the description.
        place.LocationType = c.Type;
        // A dungeon entrance makes any place a dungeon; grass only a floor.
        EXPECT_TRUE(EntersAsDungeon(ttDungeon, place));
        EXPECT_EQ(EntersAsDungeon(ttGrass, place), c.DungeonFromGrass);
        EXPECT_EQ(PlaceLoop(c.Type), c.Loop);
        EXPECT_EQ(PlaceNarration(place), c.Narration);
    }
}

} // namespace
