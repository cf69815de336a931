// The main window's File "Edit Party" and Help "Game Master" commands.
#include "creation/iconeditor.h"
#include "play/addpartymembersform.h"
#include "play/guideform.h"
#include "play/newpartyform.h"
#include "tests/app/appfixture.h"
#include "world/adventure.h"
#include "world/party.h"

#include <QAction>

namespace {

// Looks the action up by object name and triggers it as the menu would. A failed ASSERT leaves
// just this helper and the calling test runs on, so the checks after the call must cope with that.
void Trigger(TfrmMain& Main, const char* Name) {
    QAction* action = Main.findChild<QAction*>(QString::fromLatin1(Name));
    ASSERT_NE(action, nullptr) << Name;
    ASSERT_TRUE(action->isEnabled()) << Name;
    action->trigger();
}

} // namespace

TEST_F(AppTest, EditPartyIsRefusedWhileAnAdventureIsOpenAndStoresThePartyOtherwise) {
    Start();
    // The main window gets a plain pointer to this local object, so the pointer is taken back with
    // nullptr before the test ends.
    TAdventure adventure;
    Main->SetActiveAdventure(&adventure);
    Trigger(*Main, "actEditParty");
    EXPECT_EQ(Prompts.Messages, QStringList{"Parties can not be edited when an adventure is open."});
    EXPECT_EQ(Prompts.DialogCount, 0);
    Main->SetActiveAdventure(nullptr);

    const size_t before = Main->MyParty()->Characters().size();
    bool iconEditor = false;
    // One hook answers three nested dialogs. While the party editor is being handled,
    // btnNewClick() opens the member picker and IconClick() opens the icon editor, which makes the
    // DialogCount of 3 below.
    Prompts.OnDialog = [&](QDialog& Dialog) {
        if (dynamic_cast<TfrmIconEditor*>(&Dialog)) {
            iconEditor = true;
            return int(QDialog::Rejected);
        }
        if (auto* add = dynamic_cast<TfrmAddPartyMembers*>(&Dialog)) {
            add->SetTicked(0, true);
            return int(QDialog::Accepted);
        }
        if (auto* editor = dynamic_cast<TfrmNewParty*>(&Dialog)) {
            editor->btnNewClick();
            // The icon boxes open the creation tools' icon editor.
            editor->SelectPlayer(0);
            editor->IconClick(1);
        }
        // The party editor itself is answered with Rejected, yet the new member is stored: keeping
        // the party does not depend on the dialog's result.
        return int(QDialog::Rejected);
    };
    Trigger(*Main, "actEditParty");
    EXPECT_EQ(Prompts.DialogCount, 3);
    EXPECT_TRUE(iconEditor);
    ASSERT_EQ(Main->MyParty()->Characters().size(), before + 1);
    EXPECT_GT(Main->MyParty()->Characters().back()->ID, 0); // stored when the editor closed
    EXPECT_EQ(Main->Session().PartyLevel(), Main->CalculatePartyLevel());
    // Loading into a fresh party checks the stored data rather than the objects in memory.
    TParty stored;
    Data->LoadParty(&stored);
    EXPECT_EQ(stored.Characters().size(), before + 1);
}

TEST_F(AppTest, GameMasterNeedsAnAdventureAndOpensTheGuideForIt) {
    Start();
    Trigger(*Main, "actGameMaster");
    EXPECT_EQ(Prompts.Messages, QStringList{"Please load an adventure first."});
    EXPECT_EQ(Prompts.DialogCount, 0);

    TAdventure adventure;
    Main->SetActiveAdventure(&adventure);
    bool guide = false;
    Prompts.OnDialog = [&](QDialog& Dialog) {
        // Assigned on each dialog, so a later dialog of another type would turn it back to false.
        guide = dynamic_cast<TfrmGuide*>(&Dialog) != nullptr;
        return int(QDialog::Rejected);
    };
    Trigger(*Main, "actGameMaster");
    EXPECT_TRUE(guide);
    Main->SetActiveAdventure(nullptr);
}
