// The main window's "New Adventure" command opens the creation tools' dialog,
// after the party editor when there is no party yet.
#include "app/welcomeform.h"
#include "creation/campaigncreator.h"
#include "play/addpartymembersform.h"
#include "play/newpartyform.h"
#include "tests/app/appfixture.h"
#include "world/party.h"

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

TEST_F(AppTest, TheFirstAdventureIsBuiltForTheLevelOfThePartyJustMade) {
    Start();
    Data->SetChatKey(QStringLiteral("sk-test"));
    ASSERT_TRUE(Main->MyParty()->Characters().empty());
    int level = -1;
    QString shown;
    Prompts.OnDialog = [&](QDialog& Dialog) {
        if (auto* add = dynamic_cast<TfrmAddPartyMembers*>(&Dialog)) {
            add->SetTicked(0, true);
            return int(QDialog::Accepted);
        }
        if (auto* editor = dynamic_cast<TfrmNewParty*>(&Dialog)) {
            editor->btnNewClick();
            // At least level 1, whatever the other rolls were.
            Main->MyParty()->Characters().back()->Strength = 12;
            editor->RefreshPlayerList();
            shown = editor->PartyLevelText();
        }
        if (auto* creator = dynamic_cast<TfrmCampaignCreator*>(&Dialog))
            level = creator->Level();
        return int(QDialog::Rejected);
    };
    Main->WelcomeForm()->btnNew->click();
    ASSERT_EQ(Main->MyParty()->Characters().size(), 1u);
    EXPECT_GT(level, 0);
    EXPECT_EQ(shown, QStringLiteral("Party Level:") + QString::number(level));
    EXPECT_EQ(Main->PartyLevel, level);
}
