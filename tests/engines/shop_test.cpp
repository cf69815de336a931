/*
 * Checks how a shop builds its stock, charges for what is ticked and rests the party afterwards.
 * Most tests fill the fake catalogue or the keeper's possessions, queue random numbers where
 * prices or gains depend on them, and open a store to get its offers. The purchase tests then pass
 * those offers, with the ticked positions, to BuyFromShop and look at its result, the member and
 * the party's gold. Numbers must be scripted before the call that draws them, because the expected
 * values follow their order.
 */
#include "engines/shop.h"
#include "tests/support/partymember.h"
#include "tests/support/fakecatalogue.h"
#include "tests/support/fakegamecontext.h"
#include "tests/support/scriptedrandom.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/inventoryitem.h"
#include "world/partystatus.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

class ShopTest : public TScriptedRandomTest {
protected:
    TFakeGameContext Context;
    TFakeCatalogue Catalogue;
    // Refers to a party made by Context, so Context has to stay declared above it: members are
    // initialised in order of declaration.
    TParty& Party = Context.MakeParty();
    TBaseCharacter Keeper;

    // The party takes the member over, and the returned pointer is only for looking at it and
    // changing it. The maximum of 30 hit points leaves room for healing above the default 10.
    TBaseCharacter* Member(const QString& Title, int HitPoints = 10) {
        auto member = PartyMember(Title, 12, HitPoints);
        member->MaxHitPoints = 30;
        member->Dexterity = member->Intelligence = 12;
        return Party.Add(std::move(member));
    }
    // Keeper is shared by the calls within a test, so a second Open changes the store type but
    // keeps the possessions.
    std::vector<TShopOffer> Open(TStoreType Type) {
        Keeper.StoreType = Type;
        return ShopStock(Keeper);
    }
    // Joins title and price, as in "Sword 15", so one list comparison covers content, price and
    // order.
    static QStringList Titles(const std::vector<TShopOffer>& Stock) {
        QStringList titles;
        for (const TShopOffer& offer : Stock)
            titles << offer.Title + " " + QString::number(offer.Price);
        return titles;
    }
};

TEST_F(ShopTest, TheKeepersGoodsComeFirstThenTheStoresStock) {
    auto own = std::make_unique<TInventoryItem>();
    own->Title = "Lucky Charm";
    own->ItemType = itProvisions;
    own->GoldCoins = 12;
    Keeper.Possesions->InventoryItems.push_back(std::move(own));
    auto quest = std::make_unique<TInventoryItem>();
    quest->Title = "Crown";
    quest->ItemType = itQuestItem;
    // The quest item is in the keeper's possessions but must not turn up among the offers expected
    // below.
    Keeper.Possesions->InventoryItems.push_back(std::move(quest));

    // The charm keeps its own price of 12 while the made stacks are priced by these numbers: the
    // 14 comes back as the price of the torches, whose count of 5 is not scripted.
    Script({20, 14});
    const std::vector<TShopOffer> stock = Open(stProvisions);
    EXPECT_EQ(Titles(stock), (QStringList{"Lucky Charm 12", "20 Rations 20", "5 Torches 14"}));
    // The offer points at the keeper's own item rather than a copy. It is looked up through the
    // container because the local pointer was moved from.
    EXPECT_EQ(stock[0].KeeperItem, Keeper.Possesions->InventoryItems[0].get());
    // A stack made for sale carries the stack's own text and its count.
    ASSERT_TRUE(stock[2].Made);
    EXPECT_EQ(stock[2].Made->ItemType, itTorch);
    EXPECT_EQ(stock[2].Made->HitPoints, 5);
    EXPECT_EQ(stock[2].Made->GoldCoins, 14);
    EXPECT_EQ(stock[2].Made->Description, StackDescription(itTorch));
}

TEST_F(ShopTest, ShelvesHoldNoTreasureNorHealingOrDispelSpells) {
    Catalogue.AddWeapon("Sword")->SetGoldCoins(15);
    Catalogue.AddWeapon("Flame Blade", itemSourceTreasure);
    Catalogue.AddArmor("Chain")->SetGoldCoins(40);
    Catalogue.AddAuxArmor("Buckler")->SetGoldCoins(7);
    Catalogue.AddAuxArmor("Aegis", itemSourceTreasure);
    EXPECT_EQ(Titles(Open(stArmory)), (QStringList{"Sword 15", "Chain 40", "Buckler 7"}));

    const std::pair<const char*, TSpellType> spells[] = {{"Bolt", stAttack}, {"Mend", stHeal}, {"Undo", stDispel}};
    for (auto [title, type] : spells) {
        TSpellItem* spell = Catalogue.AddSpell(title);
        spell->SpellType = type;
        // All three spells cost the same, so only their type can decide which is on sale.
        spell->SetGoldCoins(30);
    }
    EXPECT_EQ(Titles(Open(stMagic)), QStringList{"Bolt 30"});
    EXPECT_TRUE(Open(stNone).empty());
}

TEST_F(ShopTest, TheTotalCostStopsAtTheLargestWholeNumber) {
    std::vector<TShopOffer> offers(3);
    offers[0].Price = INT_MAX - 5;
    offers[1].Price = 10;
    offers[2].Price = 4;
    EXPECT_EQ(ShopTotalCost(offers, {1, 2}), 14);
    // INT_MAX - 5 plus 10 would overflow an int, so the total is held at INT_MAX. The numbers in
    // braces are positions in offers, and ticking none costs 0.
    EXPECT_EQ(ShopTotalCost(offers, {0, 1}), INT_MAX);
    EXPECT_EQ(ShopTotalCost(offers, {}), 0);
}

TEST_F(ShopTest, ARefusedPurchaseChangesNothing) {
    TBaseCharacter* ann = Member("Ann");
    ann->Poisoned = true;
    TSpellItem* bolt = Catalogue.AddSpell("Bolt");
    bolt->SpellType = stAttack;
    bolt->SetGoldCoins(30);
    // 40 gold covers the spell at 30, so that case can be refused only for the missing skill, not
    // for the price.
    AddPartyGold(*Party.Chest, 40);
    struct TCase {
        const char* Name;
        TStoreType Store;
        std::vector<int> Ticked;
        const char* Message;
    };
    const TCase cases[] = {
        {"healing and great healing cost more than the gold", stHealer, {0, 1}, "You do not have enough funds."},
        {"a spell for one without sorcery", stMagic, {0}, "Only Wizards can purchase spells."},
    };
    // Member and gold are not reset between the cases, which works because a refusal must leave
    // both untouched.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<TShopOffer> stock = Open(c.Store);
        const TShopPurchase purchase = BuyFromShop(stock, c.Ticked, *ann, Party, &Keeper);
        EXPECT_TRUE(purchase.Refused);
        EXPECT_EQ(purchase.Message, QString::fromLatin1(c.Message));
        EXPECT_FALSE(purchase.Rest);
        EXPECT_TRUE(ann->Poisoned);
        EXPECT_TRUE(ann->Spells.empty());
        EXPECT_EQ(PartyGold(Party), 40);
    }
}

TEST_F(ShopTest, OnlyWhatTheMemberTookIsPaidFor) {
    TSpellItem* bolt = Catalogue.AddSpell("Bolt");
    bolt->SpellType = stAttack;
    bolt->SetGoldCoins(30);
    bolt->ID = 1;
    TSpellItem* light = Catalogue.AddSpell("Light");
    light->SpellType = stGuidance;
    light->SetGoldCoins(9);
    light->ID = 2;
    TBaseCharacter* mage = Member("Mage");
    mage->PrimarySkill = sklSorcery;
    mage->Spells.push_back(bolt);
    // Both spells together cost 39, within the 50. The mage already knows Bolt, so only Light's 9
    // is taken and 41 remains; paying for both would leave 11.
    AddPartyGold(*Party.Chest, 50);

    std::vector<TShopOffer> stock = Open(stMagic);
    const TShopPurchase purchase = BuyFromShop(stock, {0, 1}, *mage, Party, &Keeper);
    EXPECT_FALSE(purchase.Refused);
    EXPECT_EQ(PartyGold(Party), 41);
    EXPECT_EQ(mage->Spells, (std::vector<TSpellItem*>{bolt, light}));
}

TEST_F(ShopTest, HealingAndInnStaysRestAndAnythingFromATavernFeeds) {
    struct TCase {
        const char* Name;
        TStoreType Store;
        // Position of the offer in the opened stock, counted from 0, so the inn stay is the
        // tavern's seventh line.
        int Line;
        bool Rest, AtInn, Cured;
        TFoodSecurity Food;
    };
    const TCase cases[] = {
        {"healing", stHealer, 0, true, false, true, fsHungry},
        {"an inn stay", stTavern, 6, true, true, false, fsWellFeed},
        {"mead", stTavern, 1, false, false, false, fsWellFeed},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts with a new member and chest; otherwise gold left from the case before
        // would upset the sum of 100 less the price.
        Party.Clear();
        Party.Chest = std::make_unique<TContainerOfInventory>(false);
        TBaseCharacter* ann = Member("Ann");
        ann->Poisoned = true;
        AddPartyGold(*Party.Chest, 100);
        Party.FoodStatus = fsHungry;
        if (c.Store == stTavern)
            Script({3, 3, 5, 5, 10, 6, 20});
        std::vector<TShopOffer> stock = Open(c.Store);
        const TShopPurchase purchase = BuyFromShop(stock, {c.Line}, *ann, Party, &Keeper);
        EXPECT_FALSE(purchase.Refused);
        EXPECT_EQ(purchase.Rest, c.Rest);
        EXPECT_EQ(purchase.AtInn, c.AtInn);
        EXPECT_EQ(ann->Poisoned, !c.Cured);
        EXPECT_EQ(Party.FoodStatus, c.Food);
        EXPECT_EQ(PartyGold(Party), 100 - stock[c.Line].Price);
    }
}

TEST_F(ShopTest, RestHealsTheLivingAndCastersUpToTheirMaximum) {
    TBaseCharacter* ann = Member("Ann", 25);
    TBaseCharacter* cleric = Member("Cleric", 10);
    cleric->PrimarySkill = sklPrayer;
    cleric->MagicPoints = 2;
    cleric->MaxMagicPoints = 20;
    TBaseCharacter* dead = Member("Dead", 0);
    // At an inn the cleric gains 10 hit points and 10 magic points, 10 to 20 and 2 to 12. Ann
    // stops at her maximum, 25 to 30, and the member with 0 hit points is not revived.
    RestAfterShopping(Party, true);
    EXPECT_EQ(ann->HitPoints, 30);
    EXPECT_EQ(cleric->HitPoints, 20);
    EXPECT_EQ(cleric->MagicPoints, 12);
    EXPECT_EQ(dead->HitPoints, 0);

    // Away from an inn each gains 1 or 2; a poisoned party tries its cure once a member.
    cleric->Poisoned = true;
    // Ann is already at 30, so her 2 is used up without effect. Leaving it out would shift the
    // later numbers on to the wrong draws.
    Script({2, 1, 1, 80, 30}); // Ann's hit points, the cleric's, its magic; the cure fails, then works
    RestAfterShopping(Party, false);
    EXPECT_EQ(ann->HitPoints, 30);
    EXPECT_EQ(cleric->HitPoints, 21);
    EXPECT_EQ(cleric->MagicPoints, 13);
    EXPECT_FALSE(cleric->Poisoned);
    EXPECT_EQ(Context.Log, QStringList({"", " Cleric cured"}));
}

} // namespace
