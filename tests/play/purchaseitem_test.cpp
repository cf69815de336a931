/*
 * Drives the purchase dialog through its widgets, with a fake catalogue, host and prompts, and
 * checks stock, prices, refusals and what bought goods do to the party. A test fills the
 * catalogue, the party and its gold, opens a store, ticks lines by title and buys for a member.
 * Results are then read from the party, the context's log, the prompts and the host. Random
 * numbers come from a script used up in order, so it has to be set before the step that draws
 * them: opening for prices, buying for the rest that follows healing.
 */
#include "play/purchaseitemform.h"
#include "play/membercard.h"
#include "tests/support/ui/answeringprompts.h"
#include "tests/support/fakecatalogue.h"
#include "tests/support/fakegamecontext.h"
#include "tests/support/ui/fakeplayscreenhost.h"
#include "tests/support/scriptedrandom.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/location.h"
#include "world/partystatus.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The members are declared in the order they depend on each other: the prompts before their
// installer, the context before the party it makes, the host before the dialog. Destruction runs
// backwards, so the dialog goes first, while the keeper and the party whose addresses Init was
// given still exist.
class PurchaseItemTest : public TScriptedRandomTest {
protected:
    TFakeGameContext Context;
    TFakeCatalogue Catalogue;
    TFakePlayScreenHost Host;
    TAnsweringPrompts Prompts;
    TPromptsInstalled Installed{Prompts};
    TParty& Party = Context.MakeParty();
    TBaseCharacter Keeper;
    TfrmPurchaseItem Shop{Host};

    PurchaseItemTest() {
        Host.Party = &Party;
        Keeper.Title = "Greta";
    }

    // Adds a member who is hurt by default, 10 of 30 hit points, which leaves room for healing to
    // show. The party owns the member and the returned pointer is only for checking results, so
    // tests that clear the party in a loop fetch new ones each round.
    TBaseCharacter* Member(const QString& Title, int HitPoints = 10, int MaxHitPoints = 30) {
        auto member = std::make_unique<TBaseCharacter>();
        member->Title = Title;
        member->HitPoints = HitPoints;
        member->MaxHitPoints = MaxHitPoints;
        member->Strength = member->Dexterity = member->Intelligence = 12;
        return Party.Add(std::move(member));
    }
    // Gold is an ordinary item in the party's chest with its amount in GoldCoins, so it counts in
    // the chest's size. Added to an empty chest it takes index 0, and goods bought later follow
    // from index 1.
    void Gold(int Amount) {
        auto gold = std::make_unique<TInventoryItem>();
        gold->Title = "Gold Coins";
        gold->ItemType = itGold;
        gold->GoldCoins = Amount;
        Party.Chest->InventoryItems.push_back(std::move(gold));
    }
    QStringList Lines() const {
        QStringList lines;
        for (int i = 0; i < Shop.lbItems->count(); ++i)
            lines << Shop.lbItems->item(i)->text();
        return lines;
    }
    // Init builds the list, draws the random prices and shows the balance, so stock, gold and
    // price rolls must be in place before this call. Opening the same dialog again rebuilds the
    // list for the new type, which the tests with a table of cases rely on.
    void Open(TStoreType Type) {
        Keeper.StoreType = Type;
        Shop.Init(&Keeper, &Party);
    }
    // A missing title fails the assertion and leaves only this helper, not the calling test, which
    // goes on with the line unticked. Later failures in the same test may then be mere
    // consequences of this one.
    void Tick(const QString& Title) {
        const int line = Shop.FindLine(Title);
        ASSERT_GE(line, 0) << Title.toStdString();
        Shop.SetTicked(line, true);
    }
    // Calls the button's handler directly, so the window need not be shown. The member has to be
    // chosen first, because the handler checks the buyer.
    void Buy(const QString& For) {
        Shop.cmbPartyMembers->setCurrentText(For);
        Shop.btnPurchaseClick();
    }
};

// Each store's stock; the script hands out both ends of every price range.
TEST_F(PurchaseItemTest, EachStoreOffersItsStockAtPricesInItsRanges) {
    // The magic shop picks its stock by spell type. Of the four types set up here only attack and
    // guidance appear in the magic case below; Mend and Unbind are there to be left out.
    TSpellItem* bolt = Catalogue.AddSpell("Bolt");
    bolt->SpellType = stAttack;
    bolt->SetGoldCoins(30);
    bolt->Description = "Zap.";
    bolt->MinIntelligence = 12;
    Catalogue.AddSpell("Mend")->SpellType = stHeal;
    Catalogue.AddSpell("Unbind")->SpellType = stDispel;
    TSpellItem* light = Catalogue.AddSpell("Light");
    light->SpellType = stGuidance;
    light->SetGoldCoins(9);
    Catalogue.AddWeapon("Sword")->SetGoldCoins(15);
    // Items with the treasure source must stay out of the armory. Each of the three kinds has one
    // such item beside a plain one, so a filter missing for one kind would add a line to the
    // armory case.
    Catalogue.AddWeapon("Dragon Fang", itemSourceTreasure)->SetGoldCoins(500);
    Catalogue.AddArmor("Leather")->SetGoldCoins(12);
    Catalogue.AddArmor("Star Mail", itemSourceTreasure)->SetGoldCoins(900);
    Catalogue.AddAuxArmor("Shield")->SetGoldCoins(8);
    Catalogue.AddAuxArmor("Aegis", itemSourceTreasure)->SetGoldCoins(700);

    // Rolls are used in line order, one for each randomly priced line: in the first provisions
    // case 20 prices the rations and 14 the torches. An empty list goes with stores that have
    // fixed prices or sell nothing.
    struct TCase {
        TStoreType Type;
        // An initializer_list does not own its numbers. They last here because the array of cases
        // is filled in place by braces; cases copied into a vector could be left pointing at
        // numbers that have gone.
        std::initializer_list<int> Rolls;
        QStringList Lines;
    };
    // clang-format off
    const TCase cases[] = {
        {stHealer, {}, {"Healing for 18 gold coins", "Great Healing for 50 gold coins"}},
        {stTavern, {3, 6, 5, 8, 10, 6, 20},
         {"Ale and Bread for 3 gold coins", "Mead for 6 gold coins", "Cheese for 5 gold coins",
          "Stews and Pottage for 8 gold coins", "Roasted Meats for 10 gold coins", "Pies for 6 gold coins",
          "Inn Stay for 20 gold coins"}},
        {stTavern, {6, 3, 8, 5, 16, 10, 49},
         {"Ale and Bread for 6 gold coins", "Mead for 3 gold coins", "Cheese for 8 gold coins",
          "Stews and Pottage for 5 gold coins", "Roasted Meats for 16 gold coins", "Pies for 10 gold coins",
          "Inn Stay for 49 gold coins"}},
        {stProvisions, {20, 14}, {"20 Rations for 20 gold coins", "5 Torches for 14 gold coins"}},
        {stProvisions, {29, 5}, {"20 Rations for 29 gold coins", "5 Torches for 5 gold coins"}},
        {stTinkerer, {5, 14, 9},
         {"7 Torches for 5 gold coins", "5 Lock Picks for 14 gold coins", "3 Powder for 9 gold coins"}},
        {stMagic, {}, {"Bolt for 30 gold coins", "Light for 9 gold coins"}},
        {stArmory, {}, {"Sword for 15 gold coins", "Leather for 12 gold coins", "Shield for 8 gold coins"}},
        {stNone, {}, {}},
    };
    // clang-format on
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Lines.join('|').toStdString());
        Script(c.Rolls);
        Open(c.Type);
        EXPECT_EQ(Lines(), c.Lines);
    }
    // The descriptions as the memo shows them, for a ticked line only.
    Open(stMagic);
    Shop.SetTicked(0, true);
    EXPECT_EQ(Shop.memDescription->toPlainText(), "Zap. Minimum Intelligence Needed:12");
    EXPECT_EQ(Shop.lblCost->text(), "Total Cost: 30 gold coins");
    Shop.SetTicked(0, false);
    EXPECT_EQ(Shop.memDescription->toPlainText(), "");
    EXPECT_EQ(Shop.lblCost->text(), "Total Cost: 0 gold coins");
}

TEST_F(PurchaseItemTest, KeepersOwnGoodsComeFirstWithoutQuestItems) {
    auto torches = std::make_unique<TInventoryItem>();
    torches->Title = "Bundle of Torches";
    torches->ItemType = itTorch;
    torches->HitPoints = 4;
    torches->GoldCoins = 7;
    Keeper.Possesions->InventoryItems.push_back(std::move(torches));
    // The crown must be missing from the list yet stay with the keeper: the size of 2 checked
    // after the purchase counts it beside the torches.
    auto quest = std::make_unique<TInventoryItem>();
    quest->Title = "Crown";
    quest->ItemType = itQuestItem;
    Keeper.Possesions->InventoryItems.push_back(std::move(quest));
    Member("Ann");
    Gold(10);
    Open(stHealer);
    EXPECT_EQ(Lines(), QStringList({"Bundle of Torches for 7 gold coins", "Healing for 18 gold coins",
                                    "Great Healing for 50 gold coins"}));
    EXPECT_EQ(Shop.lblBalance->text(), "Gold coins available: 10");
    Tick("Bundle of Torches");
    Buy("Ann");
    // The keeper still holds its own item; the party has one like it.
    ASSERT_EQ(Keeper.Possesions->InventoryItems.size(), 2u);
    EXPECT_EQ(Keeper.Possesions->InventoryItems[0]->Title, "Bundle of Torches");
    EXPECT_EQ(Keeper.Possesions->InventoryItems[0]->HitPoints, 4);
    ASSERT_EQ(Party.Chest->InventoryItems.size(), 2u);
    // Different pointers with the same type and hit points show that the party got a copy. Handing
    // over the keeper's own object would take it out of the shop's stock.
    EXPECT_NE(Party.Chest->InventoryItems[1].get(), Keeper.Possesions->InventoryItems[0].get());
    EXPECT_EQ(Party.Chest->InventoryItems[1]->ItemType, itTorch);
    EXPECT_EQ(Party.Chest->InventoryItems[1]->HitPoints, 4);
    EXPECT_EQ(PartyGold(Party), 3);
}

// A refused purchase must change nothing at all: not gold, chest, weapons, spells, dialog result
// or party display. The torches share a basket with the sword or the spell so that goods handed
// over before a check fails would show up as an extra item in the chest.
TEST_F(PurchaseItemTest, PurchaseChecksLeaveEverythingAsItWas) {
    TWeaponItem* sword = Catalogue.AddWeapon("Sword");
    sword->SetGoldCoins(15);
    TSpellItem* bolt = Catalogue.AddSpell("Bolt");
    bolt->SpellType = stAttack;
    bolt->SetGoldCoins(30);
    // The keeper's own goods are on sale in any shop, beside the spells too.
    auto torches = std::make_unique<TInventoryItem>();
    torches->Title = "Torches";
    torches->ItemType = itTorch;
    torches->HitPoints = 3;
    torches->GoldCoins = 4;
    Keeper.Possesions->InventoryItems.push_back(std::move(torches));
    struct TCase {
        const char* Name;
        TStoreType Type;
        // The sword at 15 and the torches at 4 cost 19 together, so 18 is refused while 19 is
        // enough and leaves 0.
        int Gold;
        QStringList Ticked;
        QString For;
        QString Message; // empty: bought
    };
    const TCase cases[] = {
        {"no member chosen", stArmory, 100, {"Sword"}, "", "Please select a party member to purchase for."},
        {"unknown member", stArmory, 100, {"Sword"}, "Ghost", "Please select a valid party member to purchase for."},
        {"one gold short", stArmory, 18, {"Sword", "Torches"}, "Ann", "You do not have enough funds."},
        {"spell for a fighter", stMagic, 100, {"Bolt", "Torches"}, "Ann", "Only Wizards can purchase spells."},
        {"exact funds", stArmory, 19, {"Sword", "Torches"}, "Ann", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Party.Clear();
        // A new chest for each case, so that it holds only the gold entry before the purchase. The
        // expected sizes of 1 and 2 below depend on it.
        Party.Chest = std::make_unique<TContainerOfInventory>(false);
        TBaseCharacter* ann = Member("Ann");
        Gold(c.Gold);
        Open(c.Type);
        // Puts a name into the box that no party member has, so it can be chosen but the member
        // behind it cannot be found.
        Shop.cmbPartyMembers->addItem("Ghost");
        for (const QString& title : c.Ticked)
            Tick(title);
        // Cleared after Open, so what is counted below comes from the purchase alone. The dialog's
        // result is reset too, because one dialog serves all the cases.
        Prompts.Messages.clear();
        Host.UpdatePartyCalls = 0;
        Shop.setResult(QDialog::Rejected);
        Buy(c.For);
        if (c.Message.isEmpty()) {
            EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Messages.join('|').toStdString();
            EXPECT_EQ(PartyGold(Party), 0);
            ASSERT_EQ(ann->Possesions->Weapons.size(), 1u);
            // The buyer holds the catalogue's own weapon, the same pointer and not a copy, whereas
            // the torches go to the shared chest.
            EXPECT_EQ(ann->Possesions->Weapons[0], sword);
            EXPECT_EQ(Party.Chest->InventoryItems.size(), 2u) << "gold and the torches";
            EXPECT_EQ(Shop.result(), QDialog::Accepted);
            EXPECT_EQ(Host.UpdatePartyCalls, 1);
        } else {
            EXPECT_EQ(Prompts.Messages, QStringList{c.Message});
            EXPECT_EQ(PartyGold(Party), c.Gold);
            EXPECT_EQ(Party.Chest->InventoryItems.size(), 1u);
            EXPECT_TRUE(ann->Possesions->Weapons.empty());
            EXPECT_TRUE(ann->Spells.empty());
            EXPECT_EQ(Shop.result(), QDialog::Rejected);
            EXPECT_EQ(Host.UpdatePartyCalls, 0);
        }
    }
}

TEST_F(PurchaseItemTest, HealingCuresHealsAndRestsThePartyIndoors) {
    TLocation place;
    for (bool indoors : {true, false}) {
        SCOPED_TRACE(indoors ? "in a location" : "in the wilderness");
        Party.Clear();
        Party.Chest = std::make_unique<TContainerOfInventory>(false);
        // Drops the calls recorded in the first round; otherwise the wilderness round would still
        // see the indoor DoRestEffect.
        Host.Engines.clear();
        // A location is what makes the party count as indoors, and null means the wilderness. Only
        // the call to the indoor engine differs between the rounds; healing, rest and price are
        // the same.
        Host.Location = indoors ? &place : nullptr;
        TBaseCharacter* ann = Member("Ann", 5, 30);
        ann->Poisoned = true;
        TBaseCharacter* cleric = Member("Cleric", 10, 30);
        cleric->PrimarySkill = sklPrayer;
        cleric->MagicPoints = 2;
        cleric->MaxMagicPoints = 20;
        TBaseCharacter* dead = Member("Dead", 0, 30);
        Gold(20);
        Open(stHealer);
        Tick("Healing");
        // Ann goes from 5 to 23: 15 from the healing and 3 from the rest. The cleric draws twice,
        // 1 for hit points and 2 for magic, reaching 11 and 4. The dead member draws nothing and
        // stays at 0. Ann's poison is gone before the rest, so no cure roll is scripted for her.
        Script({3, 1, 2}); // Ann's rest; the cleric's hit points, then magic
        Buy("Ann");
        EXPECT_FALSE(ann->Poisoned);
        EXPECT_EQ(ann->HitPoints, 5 + 15 + 3);
        EXPECT_EQ(cleric->HitPoints, 11);
        EXPECT_EQ(cleric->MagicPoints, 4);
        EXPECT_EQ(dead->HitPoints, 0);
        EXPECT_EQ(PartyGold(Party), 2);
        EXPECT_EQ(Host.Engines[mmInDoor].Calls, indoors ? QStringList{"DoRestEffect"} : QStringList());
    }
}

TEST_F(PurchaseItemTest, RestCuresThePoisonedByChanceAndLogsIt) {
    TBaseCharacter* ann = Member("Ann", 5, 30);
    TBaseCharacter* bob = Member("Bob", 5, 30);
    bob->Poisoned = true;
    Gold(20);
    Open(stHealer);
    Tick("Healing");
    // Healing is bought for Ann, so Bob's poison is left to the chances of the rest. Ann reaches 5
    // + 15 + 1 = 21; of Bob's two cure rolls the high 80 fails and the low 30 succeeds.
    Script({1, 1, 80, 30}); // rests of Ann and Bob; Bob's cure fails, then works
    Buy("Ann");
    EXPECT_EQ(ann->HitPoints, 21);
    EXPECT_FALSE(bob->Poisoned);
    EXPECT_EQ(Context.Log, QStringList({"", " Bob cured"}));
}

TEST_F(PurchaseItemTest, InnStayFeedsAndHealsTenAndAnyTavernPurchaseFeeds) {
    TBaseCharacter* ann = Member("Ann", 5, 30);
    TBaseCharacter* mage = Member("Mage", 25, 30);
    mage->PrimarySkill = sklSorcery;
    mage->MagicPoints = 1;
    mage->MaxMagicPoints = 8;
    Gold(100);
    Party.FoodStatus = fsStarving;
    // All seven rolls go to prices. The last one, 20, is the inn stay, which leaves 80 of the 100
    // gold; the stay itself has no roll scripted, since it heals a fixed amount.
    Script({3, 3, 5, 5, 10, 6, 20});
    Open(stTavern);
    Tick("Inn Stay");
    Buy("Ann");
    EXPECT_EQ(Party.FoodStatus, fsWellFeed);
    EXPECT_EQ(ann->HitPoints, 15);
    // Ten more points would take the mage from 25 to 35, so the maximum of 30 caps the gain. Magic
    // points end at their maximum of 8 as well.
    EXPECT_EQ(mage->HitPoints, 30);
    EXPECT_EQ(mage->MagicPoints, 8);
    EXPECT_EQ(PartyGold(Party), 80);

    Party.FoodStatus = fsHungry;
    // Mead takes the second roll, 3, so the gold falls from 80 to 77. Ann starts this round at the
    // 15 the inn left her with.
    Script({3, 3, 5, 5, 10, 6, 20});
    Open(stTavern);
    Tick("Mead");
    Buy("Ann");
    EXPECT_EQ(Party.FoodStatus, fsWellFeed);
    EXPECT_EQ(ann->HitPoints, 20) << "mead heals by its amount and gives no rest";
    EXPECT_EQ(PartyGold(Party), 77);
}

TEST_F(PurchaseItemTest, APartlyRefusedPurchaseChargesOnlyWhatWasTaken) {
    TSpellItem* bolt = Catalogue.AddSpell("Bolt");
    bolt->SpellType = stAttack;
    bolt->SetGoldCoins(30);
    TSpellItem* light = Catalogue.AddSpell("Light");
    light->SpellType = stGuidance;
    light->SetGoldCoins(9);
    bolt->ID = 1;
    light->ID = 2;
    TBaseCharacter* mage = Member("Mage");
    mage->PrimarySkill = sklSorcery;
    // The mage already knows Bolt. Both spells cost 39 together, within the 50 at hand, so the
    // purchase as a whole goes ahead and Bolt is turned down on its own: only Light's 9 is
    // charged, leaving 41.
    mage->Spells.push_back(bolt);
    Gold(50);
    Open(stMagic);
    Tick("Bolt");
    Tick("Light");
    Buy("Mage");
    EXPECT_EQ(PartyGold(Party), 41);
    EXPECT_EQ(mage->Spells, (std::vector<TSpellItem*>{bolt, light}));
    // A spell already known is reported in the game log, unlike the refusals of a whole purchase,
    // which come as prompts.
    EXPECT_EQ(Context.Log, QStringList{"You already have this spell."});
}

// With no gold entry in the chest at all, the balance must read 0 and the refused purchase must
// not leave an entry behind.
TEST_F(PurchaseItemTest, APartyWithoutGoldCannotBuy) {
    Member("Ann");
    Open(stHealer);
    EXPECT_EQ(Shop.lblBalance->text(), "Gold coins available: 0");
    Tick("Healing");
    Buy("Ann");
    EXPECT_EQ(Prompts.Messages, QStringList{"You do not have enough funds."});
    EXPECT_TRUE(Party.Chest->InventoryItems.empty());
}

// Choosing whom to buy for shows the member's card beside the list without
// moving the buttons: a click where Purchase was still hits it.
TEST_F(PurchaseItemTest, ChoosingAMemberLeavesTheButtonsWhereTheyWere) {
    Member("Ann");
    Gold(40);
    Open(stHealer);
    Shop.show();
    // The layout settles once the window is shown and its events are handled, so the positions are
    // read only after this.
    QCoreApplication::processEvents();
    // Positions are mapped into the dialog's own coordinates, so before and after stay comparable
    // even if a widget between the button and the dialog moves.
    const QPoint purchase = Shop.btnPurchase->mapTo(&Shop, QPoint(0, 0));
    const QPoint cancel = Shop.btnCancel->mapTo(&Shop, QPoint(0, 0));
    EXPECT_TRUE(Shop.grpPlayer->isHidden());
    EXPECT_TRUE(Shop.grab().save(QDir(QDir::tempPath()).filePath("purchaseitem_before_member.png")));
    Shop.cmbPartyMembers->setCurrentText("Ann");
    QCoreApplication::processEvents();
    EXPECT_FALSE(Shop.grpPlayer->isHidden());
    EXPECT_EQ(Shop.grpPlayer->Member()->Title, "Ann");
    EXPECT_EQ(Shop.btnPurchase->mapTo(&Shop, QPoint(0, 0)), purchase);
    EXPECT_EQ(Shop.btnCancel->mapTo(&Shop, QPoint(0, 0)), cancel);
    EXPECT_TRUE(Shop.grab().save(QDir(QDir::tempPath()).filePath("purchaseitem_after_member.png")));
    Tick("Healing");
    Script({3}); // Ann's rest
    // Clicks whatever widget now lies just inside the button's old corner. Had the card pushed the
    // buttons away, the click would miss and the gold would stay at 40 instead of falling by 18 to
    // 22.
    QTest::mouseClick(Shop.childAt(purchase + QPoint(8, 8)), Qt::LeftButton);
    EXPECT_EQ(PartyGold(Party), 22);
    Shop.hide();
}

TEST_F(PurchaseItemTest, Screenshot) {
    TBaseCharacter* mage = Member("Mirela the Wise");
    mage->PrimarySkill = sklSorcery;
    mage->MagicPoints = 6;
    mage->MaxMagicPoints = 24;
    mage->TemplateTitle = "Wizard";
    TSpellItem* bolt = Catalogue.AddSpell("Bolt");
    mage->Spells.push_back(bolt);
    Member("Bob");
    Gold(85);
    // The fifth and seventh rolls price the two ticked lines at 12 and 30, a total of 42 that the
    // 85 gold would cover. Nothing is bought here.
    Script({4, 5, 7, 6, 12, 8, 30});
    Open(stTavern);
    Tick("Roasted Meats");
    Tick("Inn Stay");
    Shop.cmbPartyMembers->setCurrentText("Mirela the Wise");
    Shop.show();
    QCoreApplication::processEvents();
    // Measured with the member's card showing and two lines ticked, so the size limit applies to
    // the dialog with its card open.
    EXPECT_LE(Shop.width(), 1366);
    EXPECT_LE(Shop.height(), 768);
    EXPECT_TRUE(Shop.grab().save(QDir(QDir::tempPath()).filePath("purchaseitem.png")));
    Shop.hide();
}

} // namespace
