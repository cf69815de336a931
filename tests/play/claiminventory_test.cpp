/*
 * Drives the item transfer dialog the way a player would and checks where each weapon, armour
 * piece, item and coin ends up. The fixture supplies a party, a host and recorded prompts. A test
 * first fills the containers, then calls Init with a source, sets the two combo boxes, ticks lines
 * and presses Apply or Remove, or it calls TransferItem directly for the equipment rules. Weapons
 * and armour belong to the catalogue and lie in containers as raw pointers, while inventory items
 * are owned by the container that holds them, so a moved item must leave one list and appear in
 * the other.
 */
#include "ai/gmeventmanager.h"
#include "play/claiminventoryform.h"
#include "play/membercard.h"
#include "tests/support/ui/answeringprompts.h"
#include "tests/support/fakecatalogue.h"
#include "tests/support/fakegamecontext.h"
#include "tests/support/ui/fakeplayscreenhost.h"
#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/location.h"
#include "world/partystatus.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The amount sits in a different field by type: GoldCoins for gold, HitPoints for rations, torches
// and potions. The description is built from the title, so a test can predict it, as the quest
// item test does with "Amulet described".
std::unique_ptr<TInventoryItem> Item(const QString& Title, TInventoryType Type, int HitPoints = 0, int Gold = 0) {
    auto item = std::make_unique<TInventoryItem>();
    item->Title = Title;
    item->Description = Title + QStringLiteral(" described");
    item->ItemType = Type;
    item->HitPoints = HitPoints;
    item->GoldCoins = Gold;
    return item;
}

// Serves the equipment lists, which hold raw catalogue pointers. List order is kept, so comparing
// the result also checks the position of each piece and not just its presence.
template <typename T>
QStringList Titles(const std::vector<T*>& List) {
    QStringList titles;
    for (const T* entry : List)
        titles << entry->Title;
    return titles;
}

// This overload is for owned items and adds the amount to the title, taken from GoldCoins for gold
// and from HitPoints otherwise. A pile of 40 coins reads "Gold Coins=40" and ten rations read
// "Rations=10", so one comparison covers order, title and amount.
QStringList Titles(const std::vector<std::unique_ptr<TInventoryItem>>& List) {
    QStringList titles;
    for (const auto& entry : List)
        titles << entry->Title + "=" + QString::number(entry->ItemType == itGold ? entry->GoldCoins : entry->HitPoints);
    return titles;
}

// Member order matters here, because members are built from top to bottom and destroyed in
// reverse. Installed needs Prompts, Dialog needs Host, and the equipment pointers need Catalogue,
// so each must stay below what it uses.
class ClaimInventoryTest : public ::testing::Test {
protected:
    TFakeGameContext Context;
    TFakeCatalogue Catalogue;
    TFakePlayScreenHost Host;
    TAnsweringPrompts Prompts;
    TPromptsInstalled Installed{Prompts};
    // A reference to one party that stays the same object for the whole test. The table test
    // empties it between rows instead of making a new one, which keeps Host.Party valid.
    TParty& Party = Context.MakeParty();
    TfrmClaimInventory Dialog{Host};

    TWeaponItem* Sword = Catalogue.AddWeapon("Sword");
    TWeaponItem* Axe = Catalogue.AddWeapon("Axe");
    TWeaponItem* Greatsword = Catalogue.AddWeapon("Greatsword");
    TArmorItem* Leather = Catalogue.AddArmor("Leather");
    TArmorAuxItem* Shield = Catalogue.AddAuxArmor("Shield");
    TArmorAuxItem* Ring = Catalogue.AddAuxArmor("Ring");
    TArmorAuxItem* Buckler = Catalogue.AddAuxArmor("Buckler");
    TArmorAuxItem* TowerShield = Catalogue.AddAuxArmor("Tower Shield");

    ClaimInventoryTest() {
        Greatsword->TwoHandedWeapon = true;
        // These strengths are chosen around the size limits that the equipment rows rely on.
        // Shield at 10 blocks a two-handed weapon while Ring at 8 does not. Buckler at 12 still
        // joins a worn ring, while Tower Shield at 13 counts as large and pushes a piece out.
        // Changing one of these numbers can change which rule a row exercises.
        Shield->MinStrength = 10;
        Ring->MinStrength = 8;
        Buckler->MinStrength = 12;
        TowerShield->MinStrength = 13;
        // Runs after all members are built, so the dialog already exists when the host learns of
        // its party. Tests likewise set the host's mode, adventure and location later, but before
        // Init.
        Host.Party = &Party;
    }

    // The party takes ownership, and the returned pointer is good only while the member stays in
    // it, so a call to Party.Clear() ends its use. Hit points start at 10 of 20, which leaves room
    // for healing to show.
    TBaseCharacter* Member(const QString& Title) {
        auto member = std::make_unique<TBaseCharacter>();
        member->Title = Title;
        member->HitPoints = 10;
        member->MaxHitPoints = 20;
        member->Strength = member->Dexterity = member->Intelligence = 12;
        return Party.Add(std::move(member));
    }
    // Adds a separate pile at the end of the chest on each call and does not merge it with gold
    // already there.
    void Gold(int Amount) { Party.Chest->InventoryItems.push_back(Item("Gold Coins", itGold, 0, Amount)); }
    // A missing caption is recorded as a failure, but the test runs on and the caller receives the
    // negative index. Look a line up again after changing "From:", since the list shows the
    // contents of the chosen source.
    int Line(const QString& Caption) {
        const int line = Dialog.FindLine(Caption);
        EXPECT_GE(line, 0) << Caption.toStdString();
        return line;
    }
    // Reads the second column. A missing caption gives a null string instead of a failure here, so
    // the mismatch shows up in the caller's comparison.
    QString Quantity(const QString& Caption) {
        const int line = Dialog.FindLine(Caption);
        return line < 0 ? QString() : Dialog.lvItems->topLevelItem(line)->text(1);
    }
};

// The equipment rules, one thing from a found chest to a member or to the party chest.
TEST_F(ClaimInventoryTest, TransferItemFollowsTheEquipmentRules) {
    // One row is a complete situation: what the member wears, what lies in the found chest, and
    // the expected lists afterwards. In the row "large piece replaces the first piece" the member
    // wears Ring and Buckler and gets the Tower Shield. Ring, the first piece, goes to the party
    // chest, and the member ends with Buckler and Tower Shield in that order.
    struct TCase {
        const char* Name;
        const char* Thing; // title of the catalogue object in the found chest
        bool ToPartyChest;
        // Battle blocks body armour whatever the target is, which is why one of the two battle
        // rows aims at the party chest.
        bool InBattle;
        QStringList Weapons, Aux, Armour; // the member's before
        bool Moved;
        // Empty means that no prompt may appear. A refusal can be silent too: the large shield
        // offered to a two-handed wielder is not moved and gives no message.
        QString Message;
        QStringList WeaponsAfter, AuxAfter, ArmourAfter; // the member's after
        QStringList ChestWeapons, ChestAux, ChestArmour; // the party chest's after
    };
    const QString twoHanded = "Please remove larger Auxiliary Armor (Shield,etc) first to use a two handed weapon.";
    const QString battle = "Can not change armor in battle.";
    // clang-format off
    const TCase cases[] = {
        {"sword swapped for an axe", "Axe", false, false, {"Sword"}, {}, {}, true, "", {"Axe"}, {}, {}, {"Sword"}, {}, {}},
        {"two-handed weapon next to a shield", "Greatsword", false, false, {}, {"Shield"}, {}, false, twoHanded,
         {}, {"Shield"}, {}, {}, {}, {}},
        {"two-handed weapon next to a ring", "Greatsword", false, false, {"Sword"}, {"Ring"}, {}, true, "",
         {"Greatsword"}, {"Ring"}, {}, {"Sword"}, {}, {}},
        {"large shield for a two-handed wielder", "Tower Shield", false, false, {"Greatsword"}, {"Ring"}, {}, false,
         "", {"Greatsword"}, {"Ring"}, {}, {}, {}, {}},
        {"small piece next to a small piece", "Buckler", false, false, {}, {"Ring"}, {}, true, "", {},
         {"Ring", "Buckler"}, {}, {}, {}, {}},
        {"large piece replaces the first piece", "Tower Shield", false, false, {}, {"Ring", "Buckler"}, {}, true, "",
         {}, {"Buckler", "Tower Shield"}, {}, {}, {"Ring"}, {}},
        {"body armour worn goes to the chest", "Leather", false, false, {}, {}, {"Leather"}, true, "", {}, {},
         {"Leather"}, {}, {}, {"Leather"}},
        {"body armour in battle", "Leather", false, true, {}, {}, {}, false, battle, {}, {}, {}, {}, {}, {}},
        {"body armour in battle, even into the chest", "Leather", true, true, {}, {}, {}, false, battle, {}, {}, {},
         {}, {}, {}},
        {"weapon into the party chest", "Axe", true, false, {"Sword"}, {}, {}, true, "", {"Sword"}, {}, {}, {"Axe"},
         {}, {}},
        {"large shield into the party chest", "Tower Shield", true, false, {"Greatsword"}, {}, {}, true, "",
         {"Greatsword"}, {}, {}, {}, {"Tower Shield"}, {}},
    };
    // clang-format on
    auto find = [&](const QString& Title) -> TInventoryThing {
        // Searches the three catalogue lists in turn, and the result holds the pointer type of the
        // list that had the title. An unknown title falls through to the empty thing at the end.
        for (const auto& w : Catalogue.WeaponList)
            if (w->Title == Title)
                return w.get();
        for (const auto& a : Catalogue.ArmorList)
            if (a->Title == Title)
                return a.get();
        for (const auto& a : Catalogue.AuxArmorList)
            if (a->Title == Title)
                return a.get();
        return {};
    };
    // All rows share one dialog and one party, so the members and the chest are replaced for each
    // row. Otherwise a sword displaced in the first row would still lie in the chest when later
    // rows are compared.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Party.Clear();
        Party.Chest = std::make_unique<TContainerOfInventory>(false);
        TBaseCharacter* member = Member("Ann");
        // std::get throws if the title belongs to another kind of equipment, so a row with a title
        // in the wrong column fails here instead of testing something else.
        for (const QString& t : c.Weapons)
            member->Possesions->Weapons.push_back(std::get<TWeaponItem*>(find(t)));
        for (const QString& t : c.Aux)
            member->Possesions->AuxArmor.push_back(std::get<TArmorAuxItem*>(find(t)));
        for (const QString& t : c.Armour)
            member->Possesions->Armor.push_back(std::get<TArmorItem*>(find(t)));
        // Lives for one row only. The dialog is given the new chest through Init in the next row
        // before it is used again.
        TContainerOfInventory found(true);
        const TInventoryThing thing = find(c.Thing);
        // The thing holds one alternative at a time, so at most one of these three branches puts
        // it into the found chest.
        if (auto w = std::get_if<TWeaponItem*>(&thing))
            found.Weapons.push_back(*w);
        if (auto a = std::get_if<TArmorItem*>(&thing))
            found.Armor.push_back(*a);
        if (auto a = std::get_if<TArmorAuxItem*>(&thing))
            found.AuxArmor.push_back(*a);
        // The mode must be set before Init, and the assertion below confirms that the dialog
        // agrees with the row. Since it is an ASSERT, a mismatch ends the whole test and not just
        // this row.
        Host.Mode = c.InBattle ? mmBattle : mmOutDoor;
        Dialog.Init(TInventorySource::OfChest(&found), &Party, true);
        ASSERT_EQ(Dialog.InBattle(), c.InBattle);
        // Cleared after Init, so that only what TransferItem says is compared.
        Prompts.Messages.clear();
        // The party chest is passed to TransferItem as well as the target, because it receives
        // whatever the member has to take off. When Ann's Sword is swapped for the Axe, the Axe
        // goes to her and the Sword to the chest.
        TContainerOfInventory* target = c.ToPartyChest ? Party.Chest.get() : member->Possesions.get();
        EXPECT_EQ(Dialog.TransferItem(thing, &found, target, Party.Chest.get()), c.Moved);
        EXPECT_EQ(Prompts.Messages, c.Message.isEmpty() ? QStringList() : QStringList{c.Message});
        EXPECT_EQ(Titles(member->Possesions->Weapons), c.WeaponsAfter);
        EXPECT_EQ(Titles(member->Possesions->AuxArmor), c.AuxAfter);
        EXPECT_EQ(Titles(member->Possesions->Armor), c.ArmourAfter);
        if (!c.ToPartyChest) {
            EXPECT_EQ(Titles(Party.Chest->Weapons), c.ChestWeapons);
            EXPECT_EQ(Titles(Party.Chest->AuxArmor), c.ChestAux);
            EXPECT_EQ(Titles(Party.Chest->Armor), c.ChestArmour);
        } else {
            // Here the chest is the target itself. Both sides are joined in the same order,
            // weapons, auxiliary armour, body armour, and compared as one list.
            EXPECT_EQ(Titles(Party.Chest->Weapons) + Titles(Party.Chest->AuxArmor) + Titles(Party.Chest->Armor),
                      c.ChestWeapons + c.ChestAux + c.ChestArmour);
        }
        // The found chest started with a single thing. A move must take it out, leaving 0, and a
        // refusal must leave it there, leaving 1.
        const int left = int(found.Weapons.size() + found.Armor.size() + found.AuxArmor.size());
        EXPECT_EQ(left, c.Moved ? 0 : 1) << "a thing is in one place only";
    }
}

// Each call leaves out a different argument: the thing, the source, the target, and last the party
// chest. The final count shows that the sword was not taken out of the source before the missing
// part was noticed.
TEST_F(ClaimInventoryTest, TransferItemWithoutAnyOfItsFourPartsDoesNothing) {
    TContainerOfInventory found(true);
    found.Weapons.push_back(Sword);
    Dialog.Init(TInventorySource::OfChest(&found), &Party, false);
    EXPECT_FALSE(Dialog.TransferItem(TInventoryThing(), &found, Party.Chest.get(), Party.Chest.get()));
    EXPECT_FALSE(Dialog.TransferItem(Sword, nullptr, Party.Chest.get(), Party.Chest.get()));
    EXPECT_FALSE(Dialog.TransferItem(Sword, &found, nullptr, Party.Chest.get()));
    EXPECT_FALSE(Dialog.TransferItem(Sword, &found, Party.Chest.get(), nullptr));
    EXPECT_EQ(found.Weapons.size(), 1u);
}

// Coins in the party chest belong to the whole party, so handing them to a member changes nothing:
// the chest keeps 40, Ann gets no item, and no message appears.
TEST_F(ClaimInventoryTest, GoldTakenFromThePartyChestStaysWhole) {
    Gold(40);
    Party.Chest->InventoryItems.push_back(Item("Rations", itRation, 10));
    Member("Ann");
    Dialog.Init(TInventorySource::OfParty(Party), &Party, false);
    Dialog.cmbFrom->setCurrentText("Party Chest");
    Dialog.cmbTo->setCurrentText("Ann");
    EXPECT_EQ(Quantity("Gold Coins"), "40");
    EXPECT_EQ(Quantity("Rations"), "10");
    Dialog.SetTicked(Line("Gold Coins"), true);
    Dialog.btnApplyClick();
    EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Messages.join('|').toStdString();
    EXPECT_EQ(Titles(Party.Chest->InventoryItems), QStringList({"Gold Coins=40", "Rations=10"}));
    EXPECT_TRUE(Party.Characters()[0]->Possesions->InventoryItems.empty());
    EXPECT_EQ(PartyGold(Party), 40);
    // The host is asked to refresh once for the Apply, even though nothing has moved.
    EXPECT_EQ(Host.UpdatePartyCalls, 1);
}

// When a defeated monster carries a quest item, one Apply brings all its belongings to the party
// chest, whatever was ticked and whoever is chosen under "To:". The recovery must be recorded a
// single time.
TEST_F(ClaimInventoryTest, QuestItemOfADefeatedMonsterGathersEverythingOnce) {
    Gold(10);
    Member("Ann");
    TAdventure adventure;
    TGMEventManager events;
    TLocation place;
    // The two IDs differ so that a mix-up in the recorded event would show: 42 has to arrive as
    // the location and 7 as the object.
    place.ID = 42;
    Host.Adventure = &adventure;
    Host.Events = &events;
    Host.Location = &place;
    TBaseCharacter monster;
    monster.Title = "Orc";
    auto amulet = Item("Amulet", itQuestItem);
    amulet->ID = 7;
    monster.Possesions->InventoryItems.push_back(std::move(amulet));
    monster.Possesions->InventoryItems.push_back(Item("Rations", itRation, 3));
    monster.Possesions->InventoryItems.push_back(Item("Gold Coins", itGold, 0, 5));
    Dialog.Init(TInventorySource::OfCharacter(&monster), &Party, true);
    EXPECT_EQ(Dialog.cmbFrom->currentText(), "Orc");
    Dialog.cmbTo->setCurrentText("Ann");
    // The gold is left unticked on purpose, and it still has to be gathered with the rest.
    Dialog.SetTicked(Line("Amulet"), true);
    Dialog.SetTicked(Line("Rations"), true);
    Dialog.btnApplyClick();
    EXPECT_TRUE(monster.Possesions->InventoryItems.empty());
    // The chest's 10 coins and the monster's 5 become one pile of 15 in the old place, and the
    // other two items follow it.
    EXPECT_EQ(Titles(Party.Chest->InventoryItems), QStringList({"Gold Coins=15", "Amulet=0", "Rations=3"}));
    EXPECT_TRUE(Party.Characters()[0]->Possesions->InventoryItems.empty()) << "the ration was passed over";
    // An ASSERT, because the lines below index the first entry and must not run on an empty list.
    ASSERT_EQ(events.ActionItems.size(), 1u);
    EXPECT_EQ(events.ActionItems[0]->ActionType, atQuestItemRecovered);
    // The event text is the title, a space and the description. The description itself starts with
    // the title, hence the word twice.
    EXPECT_EQ(events.ActionItems[0]->ActionText, "Amulet Amulet described");
    EXPECT_EQ(events.ActionItems[0]->ObjectID, 7);
    EXPECT_EQ(events.ActionItems[0]->LocationID, 42);
    EXPECT_EQ(Dialog.lvItems->topLevelItemCount(), 0);
}

// Only the player's own party offers its chest as a source: a won battle's loot
// party has a chest too, but it is not the one the player knows by that name.
TEST_F(ClaimInventoryTest, OnlyThePlayersPartyOffersThePartyChestUnderFrom) {
    Gold(10);
    Member("Ann");
    TParty loot;
    auto orc = std::make_unique<TBaseCharacter>();
    orc->Title = "Orc";
    loot.Add(std::move(orc));
    // Returns the captions in display order, so the comparisons below also check that members come
    // before the chest.
    const auto fromItems = [this] {
        QStringList items;
        for (int i = 0; i < Dialog.cmbFrom->count(); ++i)
            items << Dialog.cmbFrom->itemText(i);
        return items;
    };
    // The source is the loot party while the player's party is still the receiver, so the dialog
    // has to tell the two apart.
    Dialog.Init(TInventorySource::OfParty(loot), &Party, false);
    EXPECT_EQ(fromItems(), QStringList({"Orc"}));
    EXPECT_EQ(Dialog.cmbFrom->currentText(), "Orc");
    // A second Init on the same dialog must replace the entries of the first, so "Orc" may not
    // remain.
    Dialog.Init(TInventorySource::OfParty(Party), &Party, true);
    EXPECT_EQ(fromItems(), QStringList({"Ann", "Party Chest"}));
}

// Two piles of 5 and 6 coins show as one line of 11 and arrive as one pile. With no gold in the
// chest beforehand, the new pile goes to the front, ahead of the torches.
TEST_F(ClaimInventoryTest, GoldGatheredIntoAChestWithoutGoldBecomesThePartysGold) {
    Party.Chest->InventoryItems.push_back(Item("Torches", itTorch, 5));
    TContainerOfInventory found(true);
    found.InventoryItems.push_back(Item("Gold Coins", itGold, 0, 5));
    found.InventoryItems.push_back(Item("Gold Coins", itGold, 0, 6));
    Dialog.Init(TInventorySource::OfChest(&found), &Party, false);
    // A single chest as source leaves nothing to choose under "From:". The check uses isHidden
    // because the dialog is never shown here, and isVisible would be false for every child of an
    // unshown window.
    EXPECT_TRUE(Dialog.cmbFrom->isHidden());
    EXPECT_EQ(Quantity("Gold Coins"), "11");
    Dialog.cmbTo->setCurrentText("Party Chest");
    Dialog.SetTicked(Line("Gold Coins"), true);
    Dialog.btnApplyClick();
    EXPECT_EQ(Titles(Party.Chest->InventoryItems), QStringList({"Gold Coins=11", "Torches=5"}));
    EXPECT_EQ(PartyGold(Party), 11);
}

TEST_F(ClaimInventoryTest, RemoveTakesAWeaponOutOfTheChestWithoutFreeingIt) {
    Member("Ann");
    // Two swords are the same catalogue pointer listed twice, and the dialog shows them as one
    // line with quantity 2.
    Party.Chest->Weapons = {Sword, Sword, Axe};
    Party.Chest->InventoryItems.push_back(Item("Torches", itTorch, 5));
    Dialog.Init(TInventorySource::OfParty(Party), &Party, false);
    Dialog.Remove1Click(); // "From:" is the member: nothing happens
    Dialog.cmbFrom->setCurrentText("Party Chest");
    EXPECT_EQ(Quantity("Sword"), "2");
    Dialog.SetTicked(Line("Sword"), true);
    Dialog.SetTicked(Line("Torches"), true);
    Dialog.Remove1Click();
    // Ticking the sword line removes one of its two entries, while the torches, a single item with
    // amount 5, go completely.
    EXPECT_EQ(Titles(Party.Chest->Weapons), QStringList({"Sword", "Axe"}));
    EXPECT_TRUE(Party.Chest->InventoryItems.empty());
    // Sword was the first weapon added, so it is entry 0. Reading its title relies on the object
    // still being alive after the removal.
    EXPECT_EQ(Catalogue.WeaponList[0]->Title, "Sword") << "the catalogue still holds it";
    EXPECT_EQ(Quantity("Sword"), "1");
}

// A potion acts at once and is not stored: 5 hit points plus the potion's 8 make 13, below the
// maximum of 20, and the poison is lifted. Afterwards the potion is in neither the found chest nor
// Ann's possessions.
TEST_F(ClaimInventoryTest, APotionHandedToAMemberIsDrunkAndGone) {
    TBaseCharacter* ann = Member("Ann");
    ann->HitPoints = 5;
    ann->Poisoned = true;
    TContainerOfInventory found(true);
    found.InventoryItems.push_back(Item("Healing Potion", itProvisions, 8));
    Dialog.Init(TInventorySource::OfChest(&found), &Party, false);
    Dialog.cmbTo->setCurrentText("Ann");
    // The potion's 8 is its strength and not a count, so the line shows a single item.
    EXPECT_EQ(Quantity("Healing Potion"), "1");
    Dialog.SetTicked(Line("Healing Potion"), true);
    Dialog.btnApplyClick();
    EXPECT_EQ(ann->HitPoints, 13);
    EXPECT_FALSE(ann->Poisoned);
    EXPECT_TRUE(found.InventoryItems.empty());
    EXPECT_TRUE(ann->Possesions->InventoryItems.empty());
    EXPECT_FALSE(Dialog.grpPlayer->isHidden());
    EXPECT_EQ(Dialog.grpPlayer->Member(), ann);
}

// The same amount of 10 is displayed in two ways, as 1 for a member and as 10 for the party chest.
TEST_F(ClaimInventoryTest, RationsCountAsOneItemOnAMemberAndByAmountInAChest) {
    TBaseCharacter* ann = Member("Ann");
    ann->Possesions->InventoryItems.push_back(Item("Rations", itRation, 10));
    Party.Chest->InventoryItems.push_back(Item("Rations", itRation, 10));
    Dialog.Init(TInventorySource::OfParty(Party), &Party, false);
    EXPECT_EQ(Dialog.cmbFrom->currentText(), "Ann");
    EXPECT_EQ(Quantity("Rations"), "1");
    // Making a line current fills the description box; ticking is a separate matter. The text
    // expected here differs from the item's own "Rations described", so it does not come from the
    // item.
    Dialog.lvItems->setCurrentItem(Dialog.lvItems->topLevelItem(Line("Rations")));
    EXPECT_TRUE(Dialog.memDescription->toPlainText().startsWith("Rations are essential for survival"));
    Dialog.cmbFrom->setCurrentText("Party Chest");
    EXPECT_EQ(Quantity("Rations"), "10");
}

TEST_F(ClaimInventoryTest, PickerModeReturnsTheLowerTickedLine) {
    Party.Chest->InventoryItems.push_back(Item("Torches", itTorch, 5));
    Party.Chest->InventoryItems.push_back(Item("Lock Picks", itLockPick, 2));
    Party.Chest->Weapons.push_back(Sword);
    // With no party to receive anything, the dialog serves as a picker: "To:" is hidden, and Apply
    // closes the dialog with the choice available through SelectedItem.
    Dialog.Init(TInventorySource::OfChest(Party.Chest.get()), nullptr, false);
    EXPECT_TRUE(Dialog.cmbTo->isHidden());
    ASSERT_EQ(Dialog.lvItems->topLevelItemCount(), 3);
    // Two lines are ticked, but just one thing can be returned, and here it has to be the sword.
    Dialog.SetTicked(0, true);
    Dialog.SetTicked(2, true);
    Dialog.btnApplyClick();
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    // Checked first because std::get throws if the selection holds another kind of thing.
    ASSERT_TRUE(std::holds_alternative<TWeaponItem*>(Dialog.SelectedItem()));
    EXPECT_EQ(std::get<TWeaponItem*>(Dialog.SelectedItem()), Sword);
    EXPECT_EQ(Party.Chest->Weapons.size(), 1u) << "picking moves nothing";
}

// Messages are not cleared between the two presses, so the final list checks the order as well as
// the wording. Each refused Apply gives one message and no more.
TEST_F(ClaimInventoryTest, ApplyChecksBothSidesFirst) {
    Member("Ann");
    Member("Bob");
    Dialog.Init(TInventorySource::OfParty(Party), &Party, false);
    Dialog.btnApplyClick();
    Dialog.cmbTo->setCurrentText("Bob");
    Dialog.btnApplyClick();
    EXPECT_EQ(Prompts.Messages, QStringList({"Please select a character to transfer inventory from.",
                                             "Please select differnt characters."}));
    // Both presses were turned down, and Cancel still closes with Accepted, so a caller cannot
    // read that result as proof that something moved.
    Dialog.btnCancelClick();
    EXPECT_EQ(Dialog.result(), QDialog::Accepted) << "Apply ran";
}

TEST_F(ClaimInventoryTest, Screenshot) {
    TBaseCharacter* ann = Member("Ann the Bold");
    ann->Description = "A sturdy fighter from the northern hills who never leaves a chest unopened.";
    ann->TemplateTitle = "Fighter";
    ann->Possesions->Weapons.push_back(Sword);
    ann->Possesions->AuxArmor.push_back(Shield);
    ann->Possesions->Armor.push_back(Leather);
    ann->Frames << TFakeCatalogue::Tagged(0x3366CC);
    Member("Bob");
    Gold(120);
    Party.Chest->InventoryItems.push_back(Item("Rations", itRation, 12));
    Party.Chest->InventoryItems.push_back(Item("Healing Potion", itProvisions, 8));
    Party.Chest->Weapons = {Axe, Greatsword};
    // Init comes after the containers are filled, so that the picture shows the finished stock.
    Dialog.Init(TInventorySource::OfParty(Party), &Party, false);
    Dialog.cmbFrom->setCurrentText("Party Chest");
    Dialog.cmbTo->setCurrentText("Ann the Bold");
    Dialog.SetTicked(1, true);
    Dialog.lvItems->setCurrentItem(Dialog.lvItems->topLevelItem(1));
    Dialog.show();
    // Lets the layout and painting run before the size is read and the picture taken. The dialog
    // is shown without exec, so the test keeps control.
    QCoreApplication::processEvents();
    EXPECT_LE(Dialog.width(), 1366);
    EXPECT_LE(Dialog.height(), 768);
    const QString file = QDir(QDir::tempPath()).filePath("claiminventory.png");
    // save returns false when the file cannot be written, so an unwritable temporary folder fails
    // the test.
    EXPECT_TRUE(Dialog.grab().save(file));
    Dialog.hide();
}

} // namespace
