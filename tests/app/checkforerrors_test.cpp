#include "creation/errorsform.h"
#include "tests/app/appfixture.h"
#include "world/adventure.h"

#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>

namespace {

class CheckForErrorsTest : public AppTest {
protected:
    void SetUp() override { Start(); }
    void TearDown() override {
        if (Main)
            Main->SetActiveAdventure(nullptr);
    }
    void Run() {
        for (QAction* menu : Main->menuBar()->actions())
            if (menu->text() == "System")
                for (QAction* action : menu->menu()->actions())
                    if (action->text() == "Check for Errors")
                        return action->trigger();
        ADD_FAILURE() << "no Check for Errors command";
    }
};

TEST_F(CheckForErrorsTest, WithoutAnAdventureAsksForOne) {
    Run();
    EXPECT_EQ(Prompts.Messages, QStringList({"Please load an adventure first."}));
    EXPECT_EQ(Prompts.DialogCount, 0);
}

TEST_F(CheckForErrorsTest, AFaultyAdventureOpensTheErrorListWithoutTheProceedQuestion) {
    TAdventure adventure;  // no wilderness, no quests: faults to report
    Main->SetActiveAdventure(&adventure);
    int rows = 0;
    bool proceedShown = true;
    Prompts.OnDialog = [&](QDialog& Dialog) {
        auto* errors = dynamic_cast<TfrmErrors*>(&Dialog);
        EXPECT_TRUE(errors);
        if (errors) {
            rows = errors->lvErrors->count();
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

}  // namespace
