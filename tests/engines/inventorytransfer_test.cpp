/*
 * Checks how things pass between a found chest, a member's possessions and the party chest: one at
 * a time with TransferThing, as a ticked list with TransferThings, or out of the chest for good
 * with RemoveFromChest. Table rows each build their own TWorld, because a transfer empties
 * containers that the next row needs full. Results are read back as the string lists made by
 * Titles, so a thing that is lost, doubled or reordered shows up along with wrong amounts. The
 * scene argument carries the battle flag and the event manager, adventure and location used for
 * recording quest items.
 */
#include "ai/gmeventmanager.h"
#include "engines/inventorytransfer.h"
#include "tests/support/fakecatalogue.h"
#include "tests/support/fakegamecontext.h"
#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/location.h"
#include "world/partystatus.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The description is built from the title because the quest test expects both in the recorded
// text: "Amulet" gives "Amulet described".
std::unique_ptr<TInventoryItem> Item(const QString& Title, TInventoryType Type, int Amount = 0) {
    auto item = std::make_unique<TInventoryItem>();
    item->Title = Title;
    item->Description = Title + QStringLiteral(" described");
    item->ItemType = Type;
    // Gold is counted in GoldCoins; for other types the amount sits in HitPoints, so three rations
    // are an item with HitPoints 3 and a potion of 6 heals 6.
    if (Type == itGold)
        item->GoldCoins = Amount;
    else
        item->HitPoints = Amount;
    return item;
}

// Lists general things first as title=amount, then weapons and armour by title alone. Order within
// each group is the container's own, so the expected lists in the tests fix the order as well as
// the contents.
QStringList Titles(const TContainerOfInventory& Container) {
    QStringList titles;
    for (const auto& entry : Container.InventoryItems)
        titles << entry->Title + "=" + QString::number(entry->ItemType == itGold ? entry->GoldCoins : entry->HitPoints);
    for (const TWeaponItem* weapon : Container.Weapons)
        titles << weapon->Title;
    for (const TArmorItem* armour : Container.Armor)
        titles << armour->Title;
    return titles;
}

// Returns a borrowed pointer to the first general item with that title, or null if there is none;
// the container keeps ownership. Weapons and armour are not searched.
TInventoryItem* Find(const TContainerOfInventory& Container, const QString& Title) {
    for (const auto& entry : Container.InventoryItems)
        if (entry->Title == Title)
            return entry.get();
    return nullptr;
}

// A party of one with 10 gold and a found chest of gold, two stacks and a potion.
struct TWorld {
    // Declared before Party, which is a reference initialised from it; members are initialised in
    // the order they are declared.
    TFakeGameContext Context;
    TParty& Party = Context.MakeParty();
    TContainerOfInventory Found{true};
    TBaseCharacter* Ann = nullptr;

    TWorld() {
        auto member = std::make_unique<TBaseCharacter>();
        member->Title = "Ann";
        // Halfway to the maximum, so the potion's 6 points take full effect: 10 + 6 = 16, still
        // below 20.
        member->HitPoints = 10;
        member->MaxHitPoints = 20;
        Ann = Party.Add(std::move(member));
        // The party starts with gold of its own so that a move has to merge: 10 + 5 must become
        // one item of 15, not two items.
        AddPartyGold(*Party.Chest, 10);
        Found.InventoryItems.push_back(Item("Gold Coins", itGold, 5));
        Found.InventoryItems.push_back(Item("Rations", itRation, 3));
        Found.InventoryItems.push_back(Item("Torches", itTorch, 2));
        Found.InventoryItems.push_back(Item("Healing Potion", itProvisions, 6));
    }
};

class InventoryTransferTest : public ::testing::Test, public TWorld {
protected:
    // Makes the weapons and armour. The containers hold plain pointers to them, so taking one out
    // of a chest does not destroy it.
    TFakeCatalogue Catalogue;
};

// General things of a chest go together, and the party chest keeps its one gold item.
TEST_F(InventoryTransferTest, GeneralThingsMoveUnderTheirRules) {
    struct TCase {
        const char* Name;
        const char* Thing;
        // False aims at the party chest, true at Ann's possessions.
        bool ToMember;
        bool Moved;
        QStringList FoundAfter, ChestAfter, MemberAfter;
    };
    // clang-format off
    const TCase cases[] = {
        {"a stack into the party chest takes every general thing along", "Torches", false, true, {},
         {"Gold Coins=15", "Rations=3", "Torches=2", "Healing Potion=6"}, {}},
        {"a stack to a member goes alone", "Torches", true, true,
         {"Gold Coins=5", "Rations=3", "Healing Potion=6"}, {"Gold Coins=10"}, {"Torches=2"}},
        {"gold to a member is the party's gold", "Gold Coins", true, true, {},
         {"Gold Coins=15", "Rations=3", "Torches=2", "Healing Potion=6"}, {}},
        {"a potion is not handed over by the rules", "Healing Potion", true, false,
         {"Gold Coins=5", "Rations=3", "Torches=2", "Healing Potion=6"}, {"Gold Coins=10"}, {}},
    };
    // clang-format on
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TWorld fresh;
        // Without ToMember the target and the party chest argument are the same container. With
        // it, gold still ends in the party chest, which is why that row expects Gold Coins=15
        // there and nothing with Ann.
        TContainerOfInventory* target = c.ToMember ? fresh.Ann->Possesions.get() : fresh.Party.Chest.get();
        const TTransferOutcome outcome =
            TransferThing(Find(fresh.Found, c.Thing), &fresh.Found, target, fresh.Party.Chest.get(), TTransferScene());
        EXPECT_EQ(outcome.Moved, c.Moved);
        // The refused potion gives no message either, so Moved is the only sign that nothing
        // happened.
        EXPECT_TRUE(outcome.Message.isEmpty());
        EXPECT_EQ(Titles(fresh.Found), c.FoundAfter);
        EXPECT_EQ(Titles(*fresh.Party.Chest), c.ChestAfter);
        EXPECT_EQ(Titles(*fresh.Ann->Possesions), c.MemberAfter);
    }
}

// Four refusals in turn: the sword is not in the source, the thing is empty, there is no target,
// there is no party chest. The last call differs from the refused ones only in having everything
// present, which shows that each missing piece was the cause and that the sword was still there to
// move.
TEST_F(InventoryTransferTest, AThingNotInTheSourceOrWithoutAPlaceStaysPut) {
    TWeaponItem* sword = Catalogue.AddWeapon("Sword");
    TContainerOfInventory* chest = Party.Chest.get();
    EXPECT_FALSE(TransferThing(sword, &Found, chest, chest, TTransferScene()).Moved);
    Found.Weapons.push_back(sword);
    EXPECT_FALSE(TransferThing(TInventoryThing(), &Found, chest, chest, TTransferScene()).Moved);
    EXPECT_FALSE(TransferThing(sword, &Found, nullptr, chest, TTransferScene()).Moved);
    EXPECT_FALSE(TransferThing(sword, &Found, chest, nullptr, TTransferScene()).Moved);
    // Weapons come after general things in Titles and Found holds no armour, so the sword must be
    // last.
    EXPECT_EQ(Titles(Found).last(), "Sword");
    EXPECT_TRUE(TransferThing(sword, &Found, chest, chest, TTransferScene()).Moved);
    EXPECT_TRUE(Found.Weapons.empty());
}

TEST_F(InventoryTransferTest, AQuestItemTakenIsRecordedWhereThePartyIs) {
    auto amulet = Item("Amulet", itQuestItem);
    amulet->ID = 7;
    // Taken before the move below, which leaves amulet null.
    TInventoryItem* quest = amulet.get();
    Found.InventoryItems.push_back(std::move(amulet));
    TGMEventManager events;
    TAdventure adventure;
    TLocation place;
    place.ID = 42;
    TTransferScene scene;
    scene.Events = &events;
    scene.Adventure = &adventure;
    scene.Location = &place;

    // Ann is the target, yet the quest item goes to the party chest and takes the other general
    // things along, as gold does.
    EXPECT_TRUE(TransferThing(quest, &Found, Ann->Possesions.get(), Party.Chest.get(), scene).Moved);
    EXPECT_TRUE(Found.InventoryItems.empty());
    EXPECT_EQ(Titles(*Party.Chest),
              QStringList({"Gold Coins=15", "Rations=3", "Torches=2", "Healing Potion=6", "Amulet=0"}));
    ASSERT_EQ(events.ActionItems.size(), 1u);
    EXPECT_EQ(events.ActionItems[0]->ActionType, atQuestItemRecovered);
    // The text is the title, a space and the description.
    EXPECT_EQ(events.ActionItems[0]->ActionText, "Amulet Amulet described");
    EXPECT_EQ(events.ActionItems[0]->ObjectID, 7);
    EXPECT_EQ(events.ActionItems[0]->LocationID, 42);

    // Taken from the party chest itself, it is where it belongs already.
    EXPECT_TRUE(TransferThing(quest, Party.Chest.get(), Ann->Possesions.get(), Party.Chest.get(), scene).Moved);
    // The second transfer reports Moved but adds no record: with the party chest as source, the
    // item was recorded when it first arrived.
    EXPECT_EQ(events.ActionItems.size(), 1u);
}

TEST_F(InventoryTransferTest, TickedThingsAreCarriedOutInOrder) {
    TArmorItem* leather = Catalogue.AddArmor("Leather");
    struct TCase {
        const char* Name;
        bool InBattle;
        QStringList Messages;
        // Ann starts at 10; drinking the potion of 6 gives 16, and in battle she stays at 10.
        int HitPoints;
        QStringList FoundAfter, MemberAfter;
    };
    // clang-format off
    const TCase cases[] = {
        {"the potion is drunk, the gold gathers the rest once", false, {}, 16, {}, {"Leather"}},
        // The gold still gathers every general thing, the potion among them.
        {"in battle armour stays and the potion is not drunk", true, {"Can not change armor in battle."}, 10,
         {"Leather"}, {}},
    };
    // clang-format on
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TWorld fresh;
        // The same armour serves both rows, since a chest only points to it.
        fresh.Found.Armor.push_back(leather);
        // The potion first: once drunk it is gone before the gold gathers the rest.
        const std::vector<TInventoryThing> ticked = {Find(fresh.Found, "Healing Potion"),
                                                     Find(fresh.Found, "Gold Coins"), Find(fresh.Found, "Rations"),
                                                     leather};
        TTransferScene scene;
        scene.InBattle = c.InBattle;
        // Rations are ticked too, but the gold before them has already carried them to the party
        // chest. Their turn must pass without a message and without moving anything twice.
        const QStringList messages = TransferThings(ticked, fresh.Found, nullptr, *fresh.Ann->Possesions, fresh.Ann,
                                                    fresh.Party.Chest.get(), scene);
        EXPECT_EQ(messages, c.Messages);
        EXPECT_EQ(fresh.Ann->HitPoints, c.HitPoints);
        EXPECT_EQ(Titles(fresh.Found), c.FoundAfter);
        EXPECT_EQ(Titles(*fresh.Ann->Possesions), c.MemberAfter);
        // 10 + 5 in both rows: the gold arrives once, in battle as well.
        EXPECT_EQ(PartyGold(fresh.Party), 15);
    }
}

// Unlike a transfer, removal takes just the named thing: the rations go, while the gold, torches
// and potion beside them stay.
TEST_F(InventoryTransferTest, RemovedThingsLeaveTheChest) {
    TWeaponItem* sword = Catalogue.AddWeapon("Sword");
    Found.Weapons.push_back(sword);
    RemoveFromChest(Found, sword);
    RemoveFromChest(Found, Find(Found, "Rations"));
    EXPECT_EQ(Titles(Found), QStringList({"Gold Coins=5", "Torches=2", "Healing Potion=6"}));
    EXPECT_EQ(Catalogue.WeaponList.size(), 1u) << "the catalogue keeps its weapon";
}

} // namespace
