/*
 * Runs the Inventory menu's commands, and the main form's hooks for chests, loot and shops,
 * against a small party put straight into the main form. A test triggers a menu action or calls a
 * hook, and Prompts takes the player's part: OnDialog receives the opened dialog and returns its
 * result, while number and yes/no questions take their answers from lists. Handlers and answers
 * must therefore be in place before the command runs, as the dialog opens and closes inside that
 * call. Afterwards the party, the sheet, the session or the stored data is checked for what the
 * dialog did.
 */
#include "play/claiminventoryform.h"
#include "play/levelsform.h"
#include "play/mapform.h"
#include "play/purchaseitemform.h"
#include "widgets/propertygrid.h"
#include "tests/app/appfixture.h"
#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/party.h"
#include "world/partystatus.h"

#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>

namespace {

class InventoryCommandsTest : public AppWithAdventureTest {
protected:
    // The party owns the new member; the returned pointer is only for setting up and checking it.
    // Nothing here refreshes the sheet or works out the party level again, so a test that needs
    // either must bring it about itself.
    TBaseCharacter* Member(const QString& Title) {
        auto member = std::make_unique<TBaseCharacter>();
        member->Title = Title;
        member->HitPoints = 10;
        member->MaxHitPoints = 10;
        member->Strength = member->Dexterity = member->Intelligence = 12;
        return Main->MyParty()->Add(std::move(member));
    }
    // Captions must match exactly, including the two spaces in "Give  / Take Away Gold". Only
    // direct entries of the Inventory menu are searched, and an unknown caption gives nullptr.
    QAction* Command(const QString& Caption) {
        for (QAction* menu : Main->menuBar()->actions())
            if (menu->text() == "Inventory")
                for (QAction* action : menu->menu()->actions())
                    if (action->text() == Caption)
                        return action;
        return nullptr;
    }
    // Empties the chest first, so the party has exactly Amount rather than Amount on top of
    // earlier gold. Other items in the chest go too.
    void SetGold(int Amount) {
        TContainerOfInventory& chest = *Main->MyParty()->Chest;
        chest.InventoryItems.clear();
        AddPartyGold(chest, Amount);
    }
};

TEST_F(InventoryCommandsTest, TransferInventoryOpensOnThePartyWithTheBattleCheck) {
    Member("Ann");
    Member("Bob");
    Main->Session().PlayBattle();
    QAction* command = Command("Transfer Inventory");
    ASSERT_TRUE(command);
    EXPECT_TRUE(command->isEnabled());
    QStringList from;
    bool inBattle = false;
    Prompts.OnDialog = [&](QDialog& Dialog) {
        auto* transfer = dynamic_cast<TfrmClaimInventory*>(&Dialog);
        // An ASSERT returns without a value, which a lambda returning int cannot do, so the
        // expectation is followed by an if.
        EXPECT_TRUE(transfer);
        if (transfer) {
            for (int i = 0; i < transfer->cmbFrom->count(); ++i)
                from << transfer->cmbFrom->itemText(i);
            inBattle = transfer->InBattle();
        }
        EXPECT_EQ(Dialog.windowTitle(), "Transfer Inventory");
        return int(QDialog::Rejected);
    };
    command->trigger();
    Main->Session().PlayInWilderness();
    EXPECT_EQ(Prompts.DialogCount, 1);
    EXPECT_EQ(from, QStringList({"Ann", "Bob", "Party Chest"}));
    EXPECT_TRUE(inBattle);
}

// The session is in battle throughout, yet both dialogs must report InBattle as false: the check
// belongs to the menu command, not to the state of play alone.
TEST_F(InventoryCommandsTest, ChestsAndLootOpenTheTransferDialogWithoutTheBattleCheck) {
    Member("Ann");
    TContainerOfInventory chest(true);
    TBaseCharacter adversary;
    adversary.Title = "Ogre";
    TParty loot;
    // The loot party only refers to the ogre, a local declared before it and so destroyed after
    // it.
    loot.AddReference(&adversary);
    QList<QStringList> sources;
    QList<bool> battleChecks;
    Prompts.OnDialog = [&](QDialog& Dialog) {
        auto* transfer = dynamic_cast<TfrmClaimInventory*>(&Dialog);
        EXPECT_TRUE(transfer);
        if (transfer) {
            QStringList from;
            for (int i = 0; i < transfer->cmbFrom->count(); ++i)
                from << transfer->cmbFrom->itemText(i);
            sources << from;
            battleChecks << transfer->InBattle();
        }
        return int(QDialog::Rejected);
    };
    Main->Session().PlayBattle();
    Main->TransferFromChest(&chest);
    Main->TransferLoot(&loot);
    // Leaves the battle before the ASSERT below, which can end the test early.
    Main->Session().PlayInWilderness();
    ASSERT_EQ(Prompts.DialogCount, 2);
    // The chest was opened first, so index 1 is the loot's list.
    EXPECT_FALSE(sources[1].isEmpty());
    EXPECT_TRUE(sources[1].contains("Ogre"));
    EXPECT_EQ(battleChecks, QList<bool>({false, false}));
}

TEST_F(InventoryCommandsTest, ApplyAdventurePointsStoresTheAwardAndWorksOutThePartyLevel) {
    TBaseCharacter* ann = Member("Ann");
    ann->Strength = 15;
    ann->PrimarySkill = sklHandToHand;
    ann->AdventurePoints = 2;
    ASSERT_EQ(Main->Session().PartyLevel(), 0); // as Init worked it out, with no member yet
    Prompts.OnDialog = [&](QDialog& Dialog) {
        auto* levels = dynamic_cast<TfrmLevels*>(&Dialog);
        EXPECT_TRUE(levels);
        EXPECT_EQ(Dialog.windowTitle(), "Apply Level Awards");
        if (levels) {
            levels->cmbPlayer->setCurrentText("Ann");
            levels->edtStrength->setValue(1);
            levels->btnApplyClick();
        }
        // The dialog closes as rejected, yet the award must stand: Apply has already changed the
        // member, and the command stores the party and works out its level whatever the result.
        return int(QDialog::Rejected);
    };
    Command("Apply Adventure Points")->trigger();
    EXPECT_EQ(Prompts.DialogCount, 1);
    EXPECT_EQ(Prompts.Messages, QStringList{"This player has been updated."});
    EXPECT_EQ(Main->Session().PartyLevel(), 3);
    // Reading into a separate party shows what was stored, not what is in memory: Strength 15 + 1
    // = 16, paid for with one of the two points.
    TParty stored;
    Data->LoadParty(&stored);
    ASSERT_EQ(stored.Characters().size(), 1u);
    EXPECT_EQ(stored.Characters()[0]->Strength, 16);
    EXPECT_EQ(stored.Characters()[0]->AdventurePoints, 1);
}

// The party sheet shows what the awards dialog changed as soon as it closes:
// the gold spent on points, then the raised scores of the shown member.
TEST_F(InventoryCommandsTest, ThePartySheetShowsTheAwardsAndTheGoldSpentAtOnce) {
    TBaseCharacter* ann = Member("Ann");
    ann->PrimarySkill = sklSorcery;
    ann->MagicPoints = 5;
    ann->MaxMagicPoints = 24;
    ann->AdventurePoints = 1;
    Member("Bob");
    SetGold(120);
    // Ann and the gold were put in behind the sheet's back; this brings the sheet up to date and
    // leaves Ann selected.
    Main->UpdateParty();
    TfrmMapForm& sheet = *Main->MapForm();
    ASSERT_EQ(sheet.SelectedCharacter(), ann);
    const auto levels = [&](const std::function<void(TfrmLevels&)>& Use) {
        // Use is captured by copy because the handler stays in Prompts after this call, when a
        // reference to the caller's temporary would dangle.
        Prompts.OnDialog = [Use](QDialog& Dialog) {
            Use(dynamic_cast<TfrmLevels&>(Dialog));
            return int(QDialog::Rejected);
        };
        Command("Apply Adventure Points")->trigger();
    };
    // A point bought and not yet spent: only the gold has changed.
    Prompts.IntegerAnswers = {1};
    Prompts.YesNoAnswers = {true};
    levels([](TfrmLevels& Dialog) {
        Dialog.cmbPlayer->setCurrentText("Ann");
        Dialog.btnGiveClick();
    });
    EXPECT_EQ(ann->AdventurePoints, 2);
    // The bought point cost 50 gold: 120 - 50 = 70. Ann's points went from 1 to 2.
    EXPECT_TRUE(TfrmMapForm::LabelMarkup(sheet.lblGold).contains("Party Gold: 70"));
    EXPECT_EQ(sheet.propCharacter->Text("Intelligence"), "12");

    levels([](TfrmLevels& Dialog) {
        Dialog.cmbPlayer->setCurrentText("Ann");
        Dialog.edtHitPoints->setValue(1);
        Dialog.edtIntelligence->setValue(1);
        Dialog.btnApplyClick();
    });
    // Two raises used both points. The maximums follow, hit points from 10 to 11 and magic points
    // from 24 to 26 with Intelligence going from 12 to 13, while the current 10 and 5 stay.
    ASSERT_EQ(ann->AdventurePoints, 0);
    EXPECT_EQ(sheet.SelectedCharacter(), ann);
    EXPECT_EQ(sheet.propCharacter->Text("HP"), "10 | 11");
    EXPECT_EQ(sheet.propCharacter->Text("MP"), "5 | 26");
    EXPECT_EQ(sheet.propCharacter->Text("Intelligence"), "13");
    EXPECT_TRUE(TfrmMapForm::LabelMarkup(sheet.lblGold).contains("Party Gold: 70"));
    sheet.docPanelParty->resize(320, 600);
    EXPECT_TRUE(sheet.docPanelParty->grab().save(QDir::current().filePath("partysheet_after_awards.png")));
}

TEST_F(InventoryCommandsTest, GiveOrTakeAwayGold) {
    Member("Ann");
    QAction* command = Command("Give  / Take Away Gold");
    ASSERT_TRUE(command);
    EXPECT_EQ(command->toolTip(), "Give or Remove  Gold");
    SetGold(30);
    // Zero changes nothing but shows the gold as it is.
    Prompts.IntegerAnswers = {0};
    command->trigger();
    ASSERT_EQ(Prompts.Questions.size(), 1);
    EXPECT_EQ(Prompts.Questions[0].Caption, "Gold Coins");
    EXPECT_EQ(Prompts.Questions[0].Prompt, "GP:");
    EXPECT_EQ(PartyGold(*Main->MyParty()), 30);
    EXPECT_TRUE(TfrmMapForm::LabelMarkup(Main->MapForm()->lblGold).contains("Party Gold: 30"));
    // One answer for each trigger: 30 + 25 = 55, then 55 - 60 = -5, then a cancelled question,
    // which leaves -5.
    Prompts.IntegerAnswers = {25, -60, std::nullopt};
    command->trigger();
    EXPECT_EQ(PartyGold(*Main->MyParty()), 55);
    command->trigger();
    EXPECT_EQ(PartyGold(*Main->MyParty()), -5) << "nothing stops the gold going below 0";
    command->trigger();
    EXPECT_EQ(PartyGold(*Main->MyParty()), -5);
    // A chest without any item stays empty.
    Main->MyParty()->Chest->InventoryItems.clear();
    Prompts.IntegerAnswers = {10};
    command->trigger();
    EXPECT_TRUE(Main->MyParty()->Chest->InventoryItems.empty());
}

TEST_F(InventoryCommandsTest, OnBuyItemOpensTheShopOfAKeeperOnly) {
    Member("Ann");
    SetGold(40);
    TBaseCharacter keeper;
    keeper.Title = "Greta";
    EXPECT_FALSE(Main->OnBuyItem(nullptr));
    // A character whose StoreType was never set keeps no shop, so like nullptr it gives false
    // without opening a dialog.
    EXPECT_FALSE(Main->OnBuyItem(&keeper));
    EXPECT_EQ(Prompts.DialogCount, 0);
    keeper.StoreType = stHealer;
    Prompts.OnDialog = [&](QDialog& Dialog) {
        auto* shop = dynamic_cast<TfrmPurchaseItem*>(&Dialog);
        EXPECT_TRUE(shop);
        if (!shop)
            return int(QDialog::Rejected);
        EXPECT_EQ(Dialog.windowTitle(), "Purchase Items");
        shop->SetTicked(shop->FindLine("Healing"), true);
        shop->cmbPartyMembers->setCurrentText("Ann");
        shop->btnPurchaseClick();
        return shop->result();
    };
    EXPECT_TRUE(Main->OnBuyItem(&keeper));
    // The healing cost 18 of the 40 gold.
    EXPECT_EQ(PartyGold(*Main->MyParty()), 22);
    // The same keeper again, but the player leaves without buying: the return value follows the
    // dialog's result, not the opening of the shop.
    Prompts.OnDialog = [](QDialog&) { return int(QDialog::Rejected); };
    EXPECT_FALSE(Main->OnBuyItem(&keeper));
}

} // namespace
