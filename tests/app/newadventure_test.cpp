// The main window's "New Adventure" command opens the creation tools' dialog.
#include "app/welcomeform.h"
#include "creation/campaigncreator.h"
#include "tests/app/appfixture.h"

#include <QComboBox>
#include <QPushButton>

TEST_F(AppTest, NewAdventureOpensTheCreatorForThePartyLevel) {
    Start();
    Data->SetChatKey(QStringLiteral("sk-test"));
    int level = -1;
    int options = 0;
    Prompts.OnDialog = [&](QDialog& Dialog) {
        if (auto* creator = dynamic_cast<TfrmCampaignCreator*>(&Dialog)) {
            level = creator->Level();
            options = creator->cmbOptions->count();
        }
        return int(QDialog::Rejected);
    };
    Main->WelcomeForm()->btnNew->click();
    // Without a party the party editor comes first, then the creator.
    EXPECT_EQ(Prompts.DialogCount, 2);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(options, 2);  // no stored adventure to recover
    EXPECT_TRUE(Prompts.Messages.isEmpty());
}
