// The weapons and armour page: its rows and their mappings, save, delete and
// reload, new entries handed to the party before they are saved, and failures
// shown as messages.
#include "creation/gridview.h"
#include "creation/newtemplatedialog.h"
#include "creation/weaponseditor.h"
#include "widgets/propertygrid.h"
#include "tests/creation/creationfixture.h"
#include "tests/creation/screenshot.h"
#include "tests/support/ui/answeringprompts.h"
#include "world/armorauxitem.h"
#include "world/armoritem.h"
#include "world/container.h"
#include "world/party.h"
#include "world/weaponitem.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class WeaponsTest : public CreationTest {
protected:
    WeaponsTest() {
        {
            std::lock_guard guard(Data.Lock());
            Data.Connection().exec("DELETE FROM Weapons; DELETE FROM Armor; DELETE FROM AuxArmor;");
        }
        TWeaponItem sword;
        sword.Title = "Sword";
        sword.Description = "A sharp blade.";
        sword.ModifierType = weapModifierNone;
        sword.HitEffect = weapHitEffectStun;
        sword.WeaponSource = itemSourceTreasure;
        sword.MinDamage = 2;
        sword.MaxDamage = 8;
        Data.SaveWeapon(&sword);
        TArmorItem mail;
        mail.Title = "Chain Mail";
        mail.Description = "Rings of iron.";
        mail.AC = 4;
        mail.AllowRangeAttack = true;
        Data.SaveArmor(&mail);
        Data.LoadCommonWeapons();
        Data.LoadCommonArmor();
        Data.LoadCommonAuxArmor();
        Page.resize(1200, 680);
        Page.Init();
    }
    void View(const QString& Text) { Page.cmbView->setCurrentText(Text); }
    void OpenFirst() {
        ASSERT_GT(Page.tvItems->RowCount(), 0);
        Page.tvItemsCellDblClick(Page.tvItems->VisibleIDs().front());
    }
    // Answers the new-entry dialog with a title and a description.
    void AnswerNew(const QString& Title, const QString& Description) {
        Prompts.OnDialog = [Title, Description](QDialog& Dialog) {
            auto* dialog = qobject_cast<TfrmNewMonster*>(&Dialog);
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return int(QDialog::Rejected);
            EXPECT_TRUE(dialog->layCombo->isHidden());
            dialog->edtTitle->setText(Title);
            dialog->memDescription->setPlainText(Description);
            return int(QDialog::Accepted);
        };
    }
    QStringList Values() const {
        QStringList values;
        for (const QString& caption : Page.propItem->Captions())
            values << caption + "=" + Page.propItem->Text(caption);
        return values;
    }

    TAnsweringPrompts Prompts;
    TPromptsInstalled Installed{Prompts};
    TfrmWeapons Page;
};

TEST_F(WeaponsTest, WeaponRowsShowAndReadBackTheirMappings) {
    View("Weapons");
    ASSERT_EQ(Page.tvItems->RowCount(), 1);
    OpenFirst();
    ASSERT_NE(Page.SelectedWeapon(), nullptr);
    EXPECT_EQ(Page.edtTitle->text(), "Sword");
    EXPECT_EQ(Values(),
              QStringList({"Min Damage=2", "Max Damage=8", "Two Handed=False", "Magic User=False",
                           "Hand to Hand Combat=True", "Rounds=-1", "Min Strength=9", "Skill=", "Hit Effect=Stun",
                           "Hit Modifier=0", "AC Modifier=0", "GP Min=10", "GP Max=20", "Source=Treasure"}))
        << Values().join(", ").toStdString();

    struct Case {
        QString Skill, HitEffect, Source;
        TWeaponModifier Modifier;
        TWeaponHitEffect Effect;
        TItemSource ItemSource;
    };
    const QList<Case> cases{
        {"", "Stun", "Treasure", weapModifierNone, weapHitEffectStun, itemSourceTreasure}, // untouched
        {" ", "None", "Common", weapModifierNone, weapHitEffectNone, itemSourceCommon},
        {"Dexterity", "Stun", "Common", weapModifierDexterity, weapHitEffectStun, itemSourceCommon},
        {"Strength", "None", "Treasure", weapModifierStrength, weapHitEffectNone, itemSourceTreasure},
        {"Intelligence", "None", "Common", weapModifierIntelligence, weapHitEffectNone, itemSourceCommon},
    };
    for (const Case& c : cases) {
        View("Weapons");
        OpenFirst();
        if (!c.Skill.isEmpty())
            Page.propItem->SetText("Skill", c.Skill);
        Page.propItem->SetText("Hit Effect", c.HitEffect);
        Page.propItem->SetText("Source", c.Source);
        Page.btnSave->click();
        EXPECT_EQ(Page.SelectedWeapon(), nullptr) << "the selection is gone after a save";
        ASSERT_EQ(Data.CommonWeapons().size(), 1u);
        const TWeaponItem& stored = *Data.CommonWeapons().front();
        EXPECT_EQ(stored.ModifierType, c.Modifier) << c.Skill.toStdString();
        EXPECT_EQ(stored.HitEffect, c.Effect) << c.HitEffect.toStdString();
        EXPECT_EQ(stored.WeaponSource, c.ItemSource) << c.Source.toStdString();
        EXPECT_EQ(stored.MaxDamage, 8);
    }
    EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Messages.join('\n').toStdString();
}

TEST_F(WeaponsTest, ArmourRowsAndDelete) {
    OpenFirst();
    ASSERT_NE(Page.SelectedArmor(), nullptr);
    EXPECT_EQ(Values(), QStringList({"AC=4", "GP Min=10", "GP Max=20", "Min Strength=10", "Allow Range Attacks=True",
                                     "Source=Common"}))
        << Values().join(", ").toStdString();
    Page.propItem->SetInteger("AC", 6);
    Page.edtTitle->setText("Plate");
    Page.btnSave->click();
    ASSERT_EQ(Data.CommonArmor().size(), 1u);
    EXPECT_EQ(Data.CommonArmor().front()->AC, 6);
    EXPECT_EQ(Data.CommonArmor().front()->Title, "Plate");

    OpenFirst();
    Prompts.YesNoAnswers = {false};
    Page.btnDelete->click();
    EXPECT_EQ(Data.CommonArmor().size(), 1u);
    Prompts.YesNoAnswers = {true};
    Page.btnDelete->click();
    EXPECT_TRUE(Data.CommonArmor().empty());
    EXPECT_EQ(Page.tvItems->RowCount(), 0);
    EXPECT_TRUE(Page.pnlItem->isHidden());
}

TEST_F(WeaponsTest, ANewArmourGivenBeforeSaveStaysTheSameObjectInTheChest) {
    AnswerNew("Buckler", "A small shield.");
    View("Aux Armor");
    Page.btnNew->click();
    TArmorAuxItem* made = Page.SelectedAuxArmor();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ID, -1);
    Prompts.YesNoAnswers = {true};
    Page.btnGive->click();
    EXPECT_EQ(Prompts.Messages.value(0), "The party has received the item.");
    const auto& chest = Context.MyParty()->Chest->AuxArmor;
    ASSERT_EQ(chest.size(), 1u);
    EXPECT_EQ(chest.front(), made);
    EXPECT_EQ(chest.front()->ID, -1);

    Page.btnSave->click();
    ASSERT_EQ(Data.CommonAuxArmor().size(), 1u);
    EXPECT_EQ(Data.CommonAuxArmor().front()->Title, "Buckler");
    EXPECT_NE(Data.CommonAuxArmor().front(), made) << "the catalogue was reloaded";
    View("Weapons");
    View("Aux Armor");
    ASSERT_EQ(chest.size(), 1u);
    EXPECT_EQ(chest.front(), made);
    EXPECT_EQ(chest.front()->Title, "Buckler") << "the object is still alive";
}

TEST_F(WeaponsTest, NewRefusesAnEmptyTitleOrDescriptionAndGiveNeedsAParty) {
    AnswerNew("", "Text");
    Page.btnNew->click();
    AnswerNew("Title", "");
    Page.btnNew->click();
    EXPECT_EQ(Prompts.Messages, QStringList({"You need to specify a title.", "You need to specify a description."}));
    EXPECT_TRUE(Page.pnlItem->isHidden());

    OpenFirst();
    Prompts.YesNoAnswers = {false};
    Page.btnGive->click();
    EXPECT_TRUE(Context.MyParty()->Chest->Armor.empty());
    Context.Party.reset();
    Page.btnGive->click();
    EXPECT_EQ(Prompts.Messages.value(2), "Please create a party first.");
}

TEST_F(WeaponsTest, AViewChangeDropsUnsavedEdits) {
    OpenFirst();
    Page.edtTitle->setText("Changed");
    Page.propItem->SetInteger("AC", 9);
    View("Weapons");
    EXPECT_TRUE(Page.pnlItem->isHidden());
    EXPECT_EQ(Page.SelectedArmor(), nullptr);
    View("Armor");
    OpenFirst();
    EXPECT_EQ(Page.edtTitle->text(), "Chain Mail");
    EXPECT_EQ(Page.propItem->Integer("AC"), 4);
    EXPECT_EQ(Data.CommonArmor().front()->AC, 4);
}

TEST_F(WeaponsTest, AFailedSaveIsShownAsAMessage) {
    OpenFirst();
    {
        std::lock_guard guard(Data.Lock());
        Data.Connection().exec("DROP TABLE Armor;");
    }
    Page.btnSave->click();
    ASSERT_EQ(Prompts.Messages.size(), 1);
    EXPECT_FALSE(Prompts.Messages[0].isEmpty());
}

TEST_F(WeaponsTest, ScreenshotWithAWeaponOpen) {
    View("Weapons");
    OpenFirst();
    SaveScreenshot(Page, "weapons");
}

} // namespace
