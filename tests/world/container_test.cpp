/*
 * Checks what a container writes as JSON, what it takes back, and what moves when its contents go
 * to another container. Written and Read supply what the container leaves to its caller: the
 * enclosing braces and the step onto the first token. Inventory items are owned by the container
 * that holds them, while weapons and armor are plain pointers to catalogue objects, written as
 * titles and looked up again on reading. Reading those lists therefore depends on the catalogue
 * that is set at that moment.
 */
#include "platform/jsontokens.h"
#include "platform/jsonwriter.h"
#include "tests/support/fakecatalogue.h"
#include "world/container.h"

#include <gtest/gtest.h>

namespace {
// SaveToJSON writes members only, so the braces come from here and the result is a whole object
// that Read can take.
std::string Written(const TContainerOfInventory& chest) {
    TJsonTextWriter writer;
    writer.WriteStartObject();
    chest.SaveToJSON(writer);
    writer.WriteEndObject();
    return writer.Utf8();
}

// The chest is passed in rather than made here, so that a test can fill it first and see what
// reading replaces and what it keeps.
void Read(TContainerOfInventory& chest, const std::string& json) {
    TJsonTokenReader reader(json);
    reader.Read();
    chest.LoadFromJSON(reader);
}

std::unique_ptr<TInventoryItem> Item(const QString& title, TInventoryType type = itProvisions) {
    auto item = std::make_unique<TInventoryItem>();
    item->Title = title;
    item->ItemType = type;
    return item;
}

class ContainerTest : public ::testing::Test {
protected:
    // Has to stay above the four pointers: members are initialised in order of declaration, and
    // their initialisers call it.
    TFakeCatalogue Catalogue;
    TWeaponItem* Dagger = Catalogue.AddWeapon("Dagger");
    TWeaponItem* Bow = Catalogue.AddWeapon("Short Bow");
    TArmorItem* Leather = Catalogue.AddArmor("Leather Armor");
    TArmorAuxItem* Shield = Catalogue.AddAuxArmor("Shield");
};
} // namespace

TEST_F(ContainerTest, NewContainerHasItsDefaults) {
    TContainerOfInventory chest(true);
    EXPECT_EQ(chest.ID, -1);
    EXPECT_EQ(chest.CampaignID, -1);
    EXPECT_EQ(chest.LocationID, 0);
    EXPECT_EQ(chest.PartyID, -1);
    EXPECT_EQ(chest.ItemType, ttChest);
    EXPECT_TRUE(chest.IsVisible);
    EXPECT_FALSE(chest.Locked);
    EXPECT_TRUE(chest.TreasureChest);
    EXPECT_FALSE(TContainerOfInventory(false).TreasureChest);
}

// An empty list leaves out its key altogether instead of writing an empty array.
TEST_F(ContainerTest, EmptyContainerWritesOnlyTheSixScalars) {
    TContainerOfInventory chest(true);
    EXPECT_EQ(Written(chest),
              R"({"unlockattemptsby":"","locked":false,"x":0,"y":0,"visible":true,"treasure chest":true})");
}

// Fixes the order and spelling of the keys as well as the values. The 120 gold coins appear under
// "value", while rounds 1 and modifier type 1 are simply the defaults of a new item.
TEST_F(ContainerTest, TreasureChestGoldenText) {
    TContainerOfInventory chest(true);
    chest.UnlockattempstBy = ";Ana;Bo";
    chest.Locked = true;
    chest.X = 4;
    chest.Y = 9;
    chest.IsVisible = false;
    auto gold = Item("Gold", itGold);
    gold->GoldCoins = 120;
    chest.InventoryItems.push_back(std::move(gold));
    chest.Weapons = {Dagger, Bow};
    chest.Armor = {Leather};
    chest.AuxArmor = {Shield};
    EXPECT_EQ(Written(chest),
              R"({"unlockattemptsby":";Ana;Bo","locked":true,"x":4,"y":9,"visible":false,"treasure chest":true,)"
              R"("inventory":[{"title":"Gold","description":"","id":-1,"type":0,"hp":0,"min damage":0,)"
              R"("max damage":0,"ac":0,"value":120,"rounds":1,"modifier type":1,"wasquestitem":false}],)"
              R"("weapons":["Dagger","Short Bow"],"armor":["Leather Armor"],"aux armor":["Shield"]})");
}

TEST_F(ContainerTest, ContainerThatIsNoTreasureChestNeverWritesWeaponsAndReadsBackNone) {
    TContainerOfInventory effects(false);
    // Filled on purpose: the lists hold something, so only the false TreasureChest can keep them
    // out of the text. The search for "armor" would also hit "aux armor".
    effects.Weapons = {Dagger};
    effects.Armor = {Leather};
    std::string json = Written(effects);
    EXPECT_EQ(json.find("weapons"), std::string::npos);
    EXPECT_EQ(json.find("armor"), std::string::npos);
    TContainerOfInventory back(false);
    Read(back, json);
    EXPECT_TRUE(back.Weapons.empty());
}

TEST_F(ContainerTest, RoundTripKeepsEveryItemAndTheCatalogueObjectsThemselves) {
    TContainerOfInventory chest(true);
    chest.X = 2;
    chest.Locked = true;
    for (QString title : {"Gold", "Rations", "Torch", "Lock Pick"})
        chest.InventoryItems.push_back(Item(title));
    chest.InventoryItems[2]->HitPoints = 6;
    chest.Weapons = {Bow, Dagger, Dagger};
    chest.Armor = {Leather};
    chest.AuxArmor = {Shield};
    // Starts as no treasure chest, so the two texts can only match if the flag is read from the
    // JSON too.
    TContainerOfInventory back(false);
    Read(back, Written(chest));
    EXPECT_EQ(Written(back), Written(chest));
    ASSERT_EQ(back.InventoryItems.size(), 4u);
    EXPECT_EQ(back.InventoryItems[2]->HitPoints, 6);
    // Compares pointers, not titles: each title must lead back to the same catalogue object, with
    // order and the repeated Dagger kept.
    EXPECT_EQ(back.Weapons, (std::vector<TWeaponItem*>{Bow, Dagger, Dagger}));
    EXPECT_EQ(back.Armor, (std::vector<TArmorItem*>{Leather}));
    EXPECT_EQ(back.AuxArmor, (std::vector<TArmorAuxItem*>{Shield}));
}

TEST_F(ContainerTest, CatalogueTitlesResolveExactlyWhileKeysIgnoreCase) {
    struct Case {
        const char* Json;
        std::vector<TWeaponItem*> Expected;
    };
    // Shares its title with the fixture's Dagger, so the single title "Dagger" in the first case
    // yields both objects, in the order they were added. The unknown "Vorpal Blade" adds nothing.
    // In the last case the number, the object and the nested array are passed over without ending
    // the list, which leaves Bow twice.
    TWeaponItem* secondDagger = Catalogue.AddWeapon("Dagger");
    const Case cases[] = {
        {R"({"weapons":["Dagger","Vorpal Blade"]})", {Dagger, secondDagger}},
        {R"({"weapons":["dagger"]})", {}},
        {R"({"WEAPONS":["Short Bow"]})", {Bow}},
        {R"({"weapons":["Short Bow", 3, {"x":1}, ["Dagger"], "Short Bow"]})", {Bow, Bow}},
    };
    for (const Case& c : cases) {
        TContainerOfInventory chest(true);
        Read(chest, c.Json);
        EXPECT_EQ(chest.Weapons, c.Expected) << c.Json;
    }
}

TEST_F(ContainerTest, ReadingTakesScalarsByKindAndIgnoresTheOldItemCount) {
    TContainerOfInventory chest(false);
    chest.InventoryItems.push_back(Item("old"));
    chest.Weapons = {Dagger};
    // Two values have the wrong kind: "4" as a string leaves Y at 0, and "true" as a string leaves
    // Locked false. The inventory array replaces the old item and skips the 5, giving two items
    // whatever the count of 9 says.
    Read(chest, R"({"X":3,"y":"4","Visible":false,"treasure chest":true,"locked":"true","inventorycount":9,)"
                R"("UnlockAttemptsBy":";Ana","inventory":[{"title":"new"},5,{"title":"newer"}],"weapons":"Dagger"})");
    EXPECT_EQ(chest.X, 3);
    EXPECT_EQ(chest.Y, 0);
    EXPECT_FALSE(chest.IsVisible);
    EXPECT_TRUE(chest.TreasureChest);
    EXPECT_FALSE(chest.Locked);
    EXPECT_EQ(chest.UnlockattempstBy, ";Ana");
    ASSERT_EQ(chest.InventoryItems.size(), 2u);
    EXPECT_EQ(chest.InventoryItems[0]->Title, "new");
    EXPECT_EQ(chest.InventoryItems[1]->Title, "newer");
    EXPECT_EQ(chest.Weapons, (std::vector<TWeaponItem*>{Dagger})); // not an array: kept
}

TEST_F(ContainerTest, ReadingWithoutACatalogueDropsTitles) {
    SetCatalogue(nullptr);
    TContainerOfInventory chest(true);
    Read(chest, R"({"weapons":["Dagger"]})");
    EXPECT_TRUE(chest.Weapons.empty());
    // Reached even when the check above fails, since EXPECT does not leave the test as ASSERT
    // would.
    SetCatalogue(&Catalogue);
}

TEST_F(ContainerTest, TransferMovesItemsAndBetweenTreasureChestsAlsoWeapons) {
    for (bool sourceIsTreasure : {true, false}) {
        TContainerOfInventory source(sourceIsTreasure);
        // Addresses noted before the transfer; they stay valid because moving a unique_ptr hands
        // over the object without relocating it.
        std::vector<TInventoryItem*> items;
        for (QString title : {"a", "b", "c"}) {
            source.InventoryItems.push_back(Item(title));
            items.push_back(source.InventoryItems.back().get());
        }
        source.Weapons = {Dagger, Bow};
        TContainerOfInventory target(true);
        target.InventoryItems.push_back(Item("already"));
        target.Weapons = {Bow};
        source.TransferContentsToAnotherChest(&target);

        EXPECT_TRUE(source.InventoryItems.empty());
        ASSERT_EQ(target.InventoryItems.size(), 4u);
        // Offset by one because the target's own item stays at index 0 and the moved ones follow
        // in their old order.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(target.InventoryItems[i + 1].get(), items[i]); // the objects, not copies
        if (sourceIsTreasure) {
            EXPECT_TRUE(source.Weapons.empty());
            // Appended after the target's own Bow with no merging of duplicates: Bow, then Dagger
            // and Bow.
            EXPECT_EQ(target.Weapons, (std::vector<TWeaponItem*>{Bow, Dagger, Bow}));
        } else {
            // A source that is no treasure chest keeps its weapons, even though the target could
            // hold them.
            EXPECT_EQ(source.Weapons, (std::vector<TWeaponItem*>{Dagger, Bow}));
            EXPECT_EQ(target.Weapons, (std::vector<TWeaponItem*>{Bow}));
        }
    }
}

TEST_F(ContainerTest, TransferIntoNothingOrIntoItselfChangesNothing) {
    TContainerOfInventory chest(true);
    chest.InventoryItems.push_back(Item("a"));
    chest.Weapons = {Dagger};
    chest.TransferContentsToAnotherChest(nullptr);
    // Source and target are the same lists here, so appending and then clearing would lose
    // everything; the call must leave them alone.
    chest.TransferContentsToAnotherChest(&chest);
    EXPECT_EQ(chest.InventoryItems.size(), 1u);
    EXPECT_EQ(chest.Weapons.size(), 1u);
}
