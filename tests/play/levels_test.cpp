/*
 * Checks the window where players spend adventure points on hit points and scores, and buy more
 * points with gold. The tests fill a party, open the window on it through Init, choose a member by
 * title, enter increases and press Apply or the purchase button, then compare the member, the
 * chest and the recorded prompts. Members and gold must be in place before Init, because the list
 * of players is built from the party at that moment. Prompt answers are queued beforehand, so no
 * real message box stops a test.
 */
#include "play/levelsform.h"
#include "play/membercard.h"
#include "tests/support/ui/answeringprompts.h"
#include "tests/support/fakegamecontext.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/partystatus.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Prompts stands before Installed because Installed refers to it, and members are built in the
// order they are declared.
class LevelsTest : public ::testing::Test {
protected:
    TFakeGameContext Context;
    TAnsweringPrompts Prompts;
    TPromptsInstalled Installed{Prompts};
    TParty& Party = Context.MakeParty();
    TfrmLevels Dialog;

    // The party owns the member, and the returned pointer ends with the next Party.Clear(). Magic
    // points start at 0, so the table rows can see exactly what Apply grants.
    TBaseCharacter* Member(const QString& Title, int Points = 5) {
        auto member = std::make_unique<TBaseCharacter>();
        member->Title = Title;
        member->HitPoints = 10;
        member->MaxHitPoints = 15;
        member->Strength = member->Dexterity = member->Intelligence = 12;
        member->MagicPoints = member->MaxMagicPoints = 0;
        member->AdventurePoints = Points;
        return Party.Add(std::move(member));
    }
    // The pile gets no title, since it is recognised by its type.
    void Gold(int Amount) {
        auto gold = std::make_unique<TInventoryItem>();
        gold->ItemType = itGold;
        gold->GoldCoins = Amount;
        Party.Chest->InventoryItems.push_back(std::move(gold));
    }
    // Init must come first, as it fills the player list. setCurrentText then picks the entry with
    // that title and leaves the selection alone if there is none.
    void Choose(const QString& Title) {
        Dialog.Init(&Party);
        Dialog.cmbPlayer->setCurrentText(Title);
    }
    // These are increases to add and not new scores: entering 2 for a member with 12 aims at 14.
    void Enter(int HitPoints, int Strength, int Dexterity, int Intelligence) {
        Dialog.edtHitPoints->setValue(HitPoints);
        Dialog.edtStrength->setValue(Strength);
        Dialog.edtDexterity->setValue(Dexterity);
        Dialog.edtIntelligence->setValue(Intelligence);
    }
};

TEST_F(LevelsTest, ApplyChecksTheCapsThenRaisesTheScores) {
    // One row holds the member's state, the four increases and the expected result. With 18
    // maximum hit points, adding 3 would make 21 and is refused, while adding 2 reaches the limit
    // of 20 exactly and costs 2 of the 5 points. Entering 1, 1 and 1 with only 2 points to spend
    // is refused as a whole, so no score changes.
    struct TCase {
        const char* Name;
        int MaxHitPoints, Strength, Points;
        // Skills lift caps and grant magic. Strength 14 plus 1 is refused without a skill but
        // allowed with hand to hand. Prayer as primary skill with intelligence raised to 14 gives
        // 28 magic points, twice the score, while sorcery as secondary skill with intelligence 13
        // gives 13, the score itself.
        TSkillSet Primary, Secondary;
        int EnterHp, EnterStr, EnterDex, EnterInt;
        QString Message;
        // A refused row repeats the starting values here, which shows that Apply checks everything
        // before it changes anything.
        int MaxHpAfter, StrAfter, IntAfter, MaxMpAfter, PointsAfter;
    };
    const QString updated = "This player has been updated.";
    // clang-format off
    const TCase cases[] = {
        {"hit points past 20", 18, 12, 5, sklNone, sklNone, 3, 0, 0, 0, "You have reached the maximum number of hit points.",
         18, 12, 12, 0, 5},
        {"hit points up to 20", 18, 12, 5, sklNone, sklNone, 2, 0, 0, 0, updated, 20, 12, 12, 0, 3},
        {"nothing entered", 15, 12, 5, sklNone, sklNone, 0, 0, 0, 0, updated, 15, 12, 12, 0, 5},
        {"negative hit points", 15, 12, 5, sklNone, sklNone, -1, 0, 0, 0, "You can not have negative values", 15, 12, 12,
         0, 5},
        {"negative strength", 15, 12, 5, sklNone, sklNone, 0, -1, 0, 0, "You can not have negative values", 15, 12, 12,
         0, 5},
        {"strength past its cap", 15, 14, 5, sklNone, sklNone, 0, 1, 0, 0,
         "You have reached the maximum number for strength.", 15, 14, 12, 0, 5},
        {"strength cap of a fighter", 15, 14, 5, sklHandToHand, sklNone, 0, 1, 0, 0, updated, 15, 15, 12, 0, 4},
        {"dexterity past its cap", 15, 12, 5, sklNone, sklNone, 0, 0, 3, 0,
         "You have reached the maximum number for dexterity.", 15, 12, 12, 0, 5},
        {"intelligence past its cap", 15, 12, 5, sklNone, sklNone, 0, 0, 0, 3,
         "You have reached the maximum number for intelligence.", 15, 12, 12, 0, 5},
        {"more than the points", 15, 12, 2, sklNone, sklNone, 1, 1, 1, 0, "You have gone over the points allocated.",
         15, 12, 12, 0, 2},
        {"no points", 15, 12, 0, sklNone, sklNone, 0, 0, 0, 0, "This player does not have any points to award.", 15,
         12, 12, 0, 0},
        {"prayer as primary skill", 15, 12, 5, sklPrayer, sklNone, 0, 0, 0, 2, updated, 15, 12, 14, 28, 3},
        {"sorcery as secondary skill", 15, 12, 5, sklHandToHand, sklSorcery, 0, 0, 0, 1, updated, 15, 12, 13, 13, 4},
    };
    // clang-format on
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Party.Clear();
        TBaseCharacter* member = Member("Ann", c.Points);
        // The row's values are set before the member is chosen, so the window works with them from
        // the start.
        member->MaxHitPoints = c.MaxHitPoints;
        member->Strength = c.Strength;
        member->PrimarySkill = c.Primary;
        member->SecondarySkill = c.Secondary;
        Choose("Ann");
        Enter(c.EnterHp, c.EnterStr, c.EnterDex, c.EnterInt);
        Prompts.Messages.clear();
        Dialog.btnApplyClick();
        // Exactly one message is expected for each press, whether it is a refusal or the
        // confirmation.
        EXPECT_EQ(Prompts.Messages, QStringList{c.Message});
        EXPECT_EQ(member->MaxHitPoints, c.MaxHpAfter);
        EXPECT_EQ(member->HitPoints, 10) << "current hit points never change";
        EXPECT_EQ(member->Strength, c.StrAfter);
        EXPECT_EQ(member->Intelligence, c.IntAfter);
        EXPECT_EQ(member->MaxMagicPoints, c.MaxMpAfter);
        EXPECT_EQ(member->AdventurePoints, c.PointsAfter);
        // Only a successful Apply clears the entry fields, so this is not checked for refused
        // rows.
        if (c.Message == updated) {
            EXPECT_EQ(Dialog.edtHitPoints->value() + Dialog.edtIntelligence->value(), 0);
            EXPECT_EQ(Dialog.lblPointsApplied->text(), "Points Applied: 0");
        }
    }
}

// Entering 2 points of intelligence updates the applied count at once but leaves the level at 1.
// After Apply, intelligence goes from 13 to 15, the level shows 2, and 5 minus 2 leaves 3 points.
TEST_F(LevelsTest, TheLevelShownRisesOnlyAfterApply) {
    TBaseCharacter* ann = Member("Ann", 5);
    ann->Intelligence = 13;
    // The skill matters for the cap as well: in the table above, a member without skills is
    // refused an intelligence of 15.
    ann->PrimarySkill = sklSorcery;
    Choose("Ann");
    EXPECT_EQ(TfrmLevels::LabelMarkup(Dialog.lblPoints), "[SIZE=10]Points Available: 5[/SIZE]");
    EXPECT_EQ(TfrmLevels::LabelMarkup(Dialog.lblLevel), "[SIZE=10]Level: 1[/SIZE]");
    EXPECT_FALSE(Dialog.lblLevel->isHidden());
    Enter(0, 0, 0, 2);
    EXPECT_EQ(Dialog.lblPointsApplied->text(), "Points Applied: 2");
    EXPECT_EQ(TfrmLevels::LabelMarkup(Dialog.lblLevel), "[SIZE=10]Level: 1[/SIZE]");
    Dialog.btnApplyClick();
    EXPECT_EQ(TfrmLevels::LabelMarkup(Dialog.lblLevel), "[SIZE=10]Level: 2[/SIZE]");
    EXPECT_EQ(TfrmLevels::LabelMarkup(Dialog.lblPoints), "[SIZE=10]Points Available: 3[/SIZE]");
}

TEST_F(LevelsTest, ChoosingATitleTwiceOverSelectsTheLaterMemberAndTheDeadAreNotOffered) {
    Member("Ann", 1);
    TBaseCharacter* second = Member("Ann", 2);
    // A member with no hit points left is in the party but must be missing from the list, so two
    // entries remain out of three members.
    Member("Dead", 3)->HitPoints = 0;
    Dialog.Init(&Party);
    EXPECT_EQ(Dialog.cmbPlayer->count(), 2);
    EXPECT_EQ(Dialog.cmbPlayer->findText("Dead"), -1);
    // Nobody is selected right after Init. The hint stands in place of the points, and both
    // buttons answer with a prompt.
    EXPECT_EQ(TfrmLevels::LabelMarkup(Dialog.lblPoints), "Select a player to see if adventure points are available.");
    Dialog.btnApplyClick();
    Dialog.btnGiveClick();
    EXPECT_EQ(Prompts.Messages, QStringList({"Please select a player.", "Pleae select a character."}));
    // The first entry is chosen, yet the second Ann is expected: with equal titles the later
    // member wins, for the selection and for the card alike.
    Dialog.cmbPlayer->setCurrentIndex(0);
    EXPECT_EQ(Dialog.SelectedCharacter(), second);
    EXPECT_EQ(Dialog.grpPlayer->Member(), second);
}

// At 50 gold a point, two points cost 100, so 120 gold leaves 20 and the points go from 5 to 7.
// Three points would cost 150, which is refused before the confirmation is asked.
TEST_F(LevelsTest, PurchaseCostsFiftyGoldAPoint) {
    struct TCase {
        const char* Name;
        int Gold; // -1: no gold item at all
        // An empty value stands for a number prompt that the player cancelled. The purchase then
        // ends without any message.
        std::optional<int> Points;
        bool Yes;
        QString Message;
        // Empty when the purchase ends before the second question, which asks the player to accept
        // the cost.
        QString Question;
        int GoldAfter, PointsAfter;
    };
    const QString noGold = "Each point cost 50 GP.  You do not have enough gold.";
    const QString zero = "Please enter a number of points above 0.";
    const TCase cases[] = {
        {"two points for 100", 120, 2, true, "", "Total cost is 100 GP.  Continue?", 20, 7},
        {"three points are too dear", 120, 3, true, noGold, "", 120, 5},
        {"declined", 120, 2, false, "", "Total cost is 100 GP.  Continue?", 120, 5},
        {"cancelled", 120, std::nullopt, true, "", "", 120, 5},
        {"zero points", 120, 0, true, zero, "", 120, 5},
        {"negative points", 120, -2, true, zero, "", 120, 5},
        {"a chest without gold", -1, 1, true, noGold, "", -1, 5},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Party.Clear();
        Party.Chest = std::make_unique<TContainerOfInventory>(false);
        if (c.Gold >= 0)
            Gold(c.Gold);
        TBaseCharacter* ann = Member("Ann", 5);
        Choose("Ann");
        // Puts something into a field so that the reset after a successful purchase can be seen
        // below.
        Enter(1, 0, 0, 0);
        Prompts.Messages.clear();
        Prompts.Questions.clear();
        // Both answers are set for every row, even when the purchase stops before the yes or no
        // question.
        Prompts.IntegerAnswers = {c.Points};
        Prompts.YesNoAnswers = {c.Yes};
        Dialog.btnGiveClick();
        EXPECT_EQ(Prompts.Messages, c.Message.isEmpty() ? QStringList() : QStringList{c.Message});
        // The number prompt has to appear in every row, and the checks below index it, so the test
        // stops here if it is missing.
        ASSERT_GE(Prompts.Questions.size(), 1);
        EXPECT_EQ(Prompts.Questions[0].Caption, "Purchase Level Points");
        EXPECT_EQ(Prompts.Questions[0].Prompt, "Points:");
        EXPECT_EQ(Prompts.Questions.size() > 1 ? Prompts.Questions[1].Prompt : QString(), c.Question);
        // For the row without gold the chest's items are counted instead. An empty chest gives 0
        // minus 1, which equals the expected -1, so a gold item created by mistake would be
        // noticed.
        EXPECT_EQ(c.Gold >= 0 ? PartyGold(Party) : int(Party.Chest->InventoryItems.size()) - 1, c.GoldAfter);
        EXPECT_EQ(ann->AdventurePoints, c.PointsAfter);
        // Only the row that succeeds changes the points, which is why the label can be compared
        // with a fixed 7.
        if (c.PointsAfter != 5) {
            EXPECT_EQ(TfrmLevels::LabelMarkup(Dialog.lblPoints), "[SIZE=10]Points Available: 7[/SIZE]");
            EXPECT_EQ(Dialog.edtHitPoints->value(), 0);
        }
    }
}

TEST_F(LevelsTest, ChoosingAPlayerLeavesTheButtonsWhereTheyWere) {
    TBaseCharacter* ann = Member("Ann", 3);
    TBaseCharacter* bob = Member("Bob the Unusually Long-Winded Bard of the Western Marches", 0);
    // The long title and description make the member card as demanding as possible for the layout.
    bob->Description = QStringLiteral("He talks. ").repeated(60);
    Dialog.Init(&Party);
    Dialog.show();
    QCoreApplication::processEvents();
    const auto* apply = Dialog.findChild<QPushButton*>("btnApply");
    const auto* purchase = Dialog.findChild<QToolButton*>("btnGive");
    ASSERT_TRUE(apply && purchase);
    // Positions are taken relative to the dialog, so a shift of any container between the button
    // and the window counts too.
    const QPoint applyAt = apply->mapTo(&Dialog, QPoint(0, 0));
    const QPoint purchaseAt = purchase->mapTo(&Dialog, QPoint(0, 0));
    EXPECT_TRUE(Dialog.grab().save(QDir(QDir::tempPath()).filePath("levels_before_player.png")));
    // Goes from no player to a short card, then a long one and back again, so that growing and
    // shrinking are both covered. Ann comes last because the click below must apply to her.
    for (TBaseCharacter* member : {ann, bob, ann}) {
        SCOPED_TRACE(member->Title.toStdString());
        Dialog.cmbPlayer->setCurrentText(member->Title);
        QCoreApplication::processEvents();
        EXPECT_FALSE(Dialog.grpPlayer->isHidden());
        EXPECT_FALSE(Dialog.lblLevel->isHidden());
        EXPECT_EQ(apply->mapTo(&Dialog, QPoint(0, 0)), applyAt);
        EXPECT_EQ(purchase->mapTo(&Dialog, QPoint(0, 0)), purchaseAt);
    }
    EXPECT_TRUE(Dialog.grab().save(QDir(QDir::tempPath()).filePath("levels_after_player.png")));
    // A click where Apply stood before the choice still reaches it.
    Dialog.edtStrength->setValue(1);
    // childAt returns whatever widget now lies at the old position, a little inside the button's
    // corner. Had the layout moved, the click would land elsewhere and Ann's strength would not go
    // from 12 to 13.
    QTest::mouseClick(Dialog.childAt(applyAt + QPoint(8, 8)), Qt::LeftButton);
    EXPECT_EQ(Prompts.Messages, QStringList{"This player has been updated."});
    EXPECT_EQ(ann->Strength, 13);
    Dialog.hide();
}

TEST_F(LevelsTest, Screenshot) {
    TBaseCharacter* ann = Member("Ann the Bold", 4);
    ann->TemplateTitle = "Fighter";
    ann->Description = "A sturdy fighter from the northern hills.";
    Choose("Ann the Bold");
    Dialog.show();
    // Layout and painting have to run before the size limits are checked and the picture is saved.
    QCoreApplication::processEvents();
    EXPECT_LE(Dialog.width(), 1366);
    EXPECT_LE(Dialog.height(), 768);
    EXPECT_TRUE(Dialog.grab().save(QDir(QDir::tempPath()).filePath("levels.png")));
    Dialog.hide();
}

} // namespace
