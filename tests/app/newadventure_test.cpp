// The main window's "New Adventure" command opens the creation tools' dialog,
// after the party editor when there is no party yet.
#include "ai/backgroundwork.h"
#include "app/welcomeform.h"
#include "creation/campaigncreator.h"
#include "play/addpartymembersform.h"
#include "play/newpartyform.h"
#include "tests/app/appfixture.h"
#include "tests/support/fakeopenai.h"
#include "world/party.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <chrono>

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
    EXPECT_EQ(options, 2); // no stored adventure to recover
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
    EXPECT_EQ(Main->Session().PartyLevel(), level);
}

// Closing the main window while the creator's step waits for a model that does
// not answer, behind the creator's modal dialog, ends the program as its entry
// runs it: the message loop (the dialog's included) ends and the owner of
// background work joins the worker, all well within the time allowed.
TEST_F(AppTest, ClosingTheMainWindowBehindTheCreatorsHeldStepEndsTheProgram) {
    TFakeOpenAiServer server;
    server.SetFallbackReply(TFakeOpenAiServer::ChatText("never").WithDelay(std::chrono::seconds(30)));
    TScopedBaseUrl baseUrl(server.BaseUrl());
    Start();
    Data->SetChatKey(QStringLiteral("sk-test"));
    Main->EndProgram = [] { QCoreApplication::exit(0); };
    QElapsedTimer sinceClose;
    bool stepRan = false;
    Prompts.OnDialog = [&](QDialog& Dialog) {
        auto* creator = dynamic_cast<TfrmCampaignCreator*>(&Dialog);
        if (!creator)
            return int(QDialog::Rejected);
        creator->SetLevel(1);
        creator->btnStartClick();
        stepRan = creator->State() == TCreatorState::Running;
        // The player closes the main window once the step's request waits.
        auto* poll = new QTimer(creator);
        QObject::connect(poll, &QTimer::timeout, Main.get(), [&, poll] {
            if (server.RequestCount() == 0 || sinceClose.isValid())
                return;
            poll->stop();
            sinceClose.start();
            Main->close();
        });
        poll->start(10);
        return Dialog.exec();
    };
    QTimer::singleShot(0, Main.get(), [this] { Main->WelcomeForm()->btnNew->click(); });
    QCoreApplication::exec();
    TBackgroundWork::Instance().Shutdown();
    const qint64 elapsed = sinceClose.isValid() ? sinceClose.elapsed() : -1;
    TBackgroundWork::Instance().Reopen();
    EXPECT_TRUE(stepRan) << Prompts.Messages.join("; ").toStdString();
    ASSERT_GE(elapsed, 0);
    EXPECT_LT(elapsed, 3000);
    EXPECT_EQ(TBackgroundWork::Instance().RunningWorkers(), 0u);
}
