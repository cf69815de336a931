/*
 * Triggers the main window's menu commands for checking, editing and reviewing an adventure, and
 * looks at what they tell or show the player. Each test goes through Run and then reads Prompts,
 * which collects the messages in order and counts the dialogs. A dialog is examined inside the
 * OnDialog callback, whose return value stands for the player's answer. The adventures are locals
 * of the tests, handed to the main window by address.
 */
#include "creation/campaigndebugger.h"
#include "creation/errorsform.h"
#include "creation/exportmapform.h"
#include "world/location.h"
#include "tests/app/appfixture.h"
#include "world/adventure.h"

#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>

namespace {

class CheckForErrorsTest : public AppTest {
protected:
    // Every test starts with the program running and no adventure set, which the refusals rely on.
    void SetUp() override { Start(); }
    void TearDown() override {
        // The adventure was a local of the test body and no longer exists here, so the main window
        // must not keep pointing to it.
        if (Main)
            Main->SetActiveAdventure(nullptr);
    }
    // Finds the command by the exact texts of menu and action, and returns after the first match.
    // The failure at the end is therefore reached only when nothing matched, so a renamed command
    // cannot pass unnoticed.
    void Run(const QString& Menu = "System", const QString& Caption = "Check for Errors") {
        for (QAction* menu : Main->menuBar()->actions())
            if (menu->text() == Menu)
                for (QAction* action : menu->menu()->actions())
                    if (action->text() == Caption)
                        return action->trigger();
        ADD_FAILURE() << "no command " << Caption.toStdString();
    }
};

TEST_F(CheckForErrorsTest, WithoutAnAdventureAsksForOne) {
    Run();
    EXPECT_EQ(Prompts.Messages, QStringList({"Please load an adventure first."}));
    EXPECT_EQ(Prompts.DialogCount, 0);
}

TEST_F(CheckForErrorsTest, AFaultyAdventureOpensTheErrorListWithoutTheProceedQuestion) {
    TAdventure adventure; // no wilderness, no quests: faults to report
    Main->SetActiveAdventure(&adventure);
    int rows = 0;
    // Starts at the value that fails, as rows does: if no error list opens, the checks below do
    // not pass by default.
    bool proceedShown = true;
    Prompts.OnDialog = [&](QDialog& Dialog) {
        auto* errors = dynamic_cast<TfrmErrors*>(&Dialog);
        EXPECT_TRUE(errors);
        if (errors) {
            rows = errors->lvErrors->count();
            // isHidden tells whether the group itself was hidden, while isVisible would also be
            // false for a dialog not yet on the screen.
            proceedShown = !errors->grpProceed->isHidden();
        }
        return int(QDialog::Accepted);
    };
    Run();
    EXPECT_EQ(Prompts.DialogCount, 1);
    EXPECT_GT(rows, 0);
    EXPECT_FALSE(proceedShown);
    EXPECT_TRUE(Prompts.Messages.isEmpty());
}

// The adventure editor's commands: their refusals in order, the password, and
// the editor shown modally as the main window's ExportForm.
TEST_F(CheckForErrorsTest, EditAdventureAndEditLocationRefuseThenOpenTheEditor) {
    Run("File", "Edit Adventure");
    Run("File", "Edit Location");
    TAdventure adventure;
    auto wilderness = std::make_unique<TLocation>();
    wilderness->ID = 1;
    wilderness->LocationType = ltWilderness;
    wilderness->MapWidth = 3;
    wilderness->MapHeight = 3;
    // One value for each tile of the 3 by 3 map, so nine.
    wilderness->SetMapTiles("0 0 0 0 0 0 0 0 0");
    adventure.Locations.push_back(std::move(wilderness));
    adventure.SetPassword("secret");
    Main->SetActiveAdventure(&adventure);
    Run("File", "Edit Location");
    TLocation ruin;
    ruin.LocationType = ltRuin;
    Main->Session().EnterPlace(&ruin);
    Run("File", "Edit Location");
    Main->Session().LeavePlace();
    Prompts.TextAnswers = {QString("wrong")};
    Run("File", "Edit Adventure");
    // The messages add up over the five calls: two without an adventure, one with no place
    // entered, one inside the ruin, and one for the wrong password.
    EXPECT_EQ(Prompts.Messages, QStringList({"Please load an adventure first.", "Please load an adventure first.",
                                             "Please enter the location first.",
                                             "This is available for villages and keeps only", "Invalid password"}));
    EXPECT_EQ(Prompts.DialogCount, 0);

    bool editorWasExportForm = false;
    Prompts.TextAnswers = {QString("secret")};
    Prompts.OnDialog = [&](QDialog& Dialog) {
        // ExportForm has to be compared while the dialog is open, since it is null again once the
        // command returns.
        editorWasExportForm = dynamic_cast<TfrmExportMap*>(&Dialog) && Main->ExportForm() == &Dialog;
        return int(QDialog::Accepted);
    };
    Run("File", "Edit Adventure");
    EXPECT_EQ(Prompts.DialogCount, 1);
    EXPECT_TRUE(editorWasExportForm);
    EXPECT_EQ(Main->ExportForm(), nullptr);
}

TEST_F(CheckForErrorsTest, CampaignDetailsNeedAnAdventureThenShowTheReview) {
    Run("System", "Campaign Details");
    EXPECT_EQ(Prompts.Messages, QStringList({"Please load an adventure first."}));
    TAdventure adventure;
    Main->SetActiveAdventure(&adventure);
    bool review = false;
    Prompts.OnDialog = [&](QDialog& Dialog) {
        review = dynamic_cast<TfrmCampaignDebugger*>(&Dialog) != nullptr;
        return int(QDialog::Accepted);
    };
    Run("System", "Campaign Details");
    EXPECT_EQ(Prompts.DialogCount, 1);
    EXPECT_TRUE(review);
}

} // namespace
