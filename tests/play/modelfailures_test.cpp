// Every play window that waits for the model shows its own fixed text and,
// on a line of its own under it, why the request failed.
#include "ai/aiagent.h"
#include "play/characterimageform.h"
#include "play/guideform.h"
#include "tests/play/chatfixture.h"
#include "tests/support/adventurefixture.h"
#include "tests/support/modelfailures.h"
#include "world/basecharacter.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

// The caller's text, then the reason.
void ExpectTextAndReason(const QString& Shown, const QString& Text, const TModelFailureCase& Case) {
    const QStringList Lines = Shown.split(QLatin1Char('\n'));
    ASSERT_EQ(Lines.size(), 2) << Shown.toStdString();
    EXPECT_EQ(Lines[0], Text);
    EXPECT_TRUE(Lines[1].contains(Case.ReasonPart)) << Shown.toStdString();
}

// A picture reply is not a chat reply: the client's own words for an unusable
// one stand in for the chat reasons. No time-out: pictures wait the full time.
std::vector<TModelFailureCase> PictureFailureCases() {
    std::vector<TModelFailureCase> Cases = ModelFailureCases(false);
    for (TModelFailureCase& Case : Cases) {
        if (Case.Kind == TModelFailureKind::NotJson)
            Case.ReasonPart = QStringLiteral("Invalid JSON from image generation.");
        if (Case.Kind == TModelFailureKind::Empty)
            Case.ReasonPart = QStringLiteral("No image data returned.");
        Case.Reply.For(TFakeOpenAiServer::cImages);
    }
    return Cases;
}

QString ChatWord(const TModelFailureCase& Case) {
    return Case.Kind == TModelFailureKind::Empty ? TAiAgent::cError : TAiAgent::cChatError;
}

} // namespace

TEST_F(ChatFormTest, AFailedAnswerShowsItsWordAndWhy) {
    Form.Init(Npc, false);
    Form.Agent()->SetChatTimeout(cFailureTimeout);
    for (const TModelFailureCase& Case : ModelFailureCases()) {
        SCOPED_TRACE(Case.Name);
        {
            const auto Scope = ScriptFailure(Server, Case);
            AskAndWait(QStringLiteral("Hi"));
        }
        ExpectTextAndReason(Form.ResponseText(), ChatWord(Case), Case);
    }
    // The conversation goes on.
    Server.ReplyNext(TFakeOpenAiServer::ChatText("Hello."));
    AskAndWait(QStringLiteral("Hi"));
    EXPECT_EQ(Form.ResponseText(), QStringLiteral("Hello."));
}

// A portrait that fails leaves the description in its place and logs why.
TEST_F(ChatFormTest, AFailedPortraitLogsPictureErrorAndWhy) {
    Npc->VisualDescription = QStringLiteral("Tall, with grey braids.");
    Form.Init(Npc, false);
    for (const TModelFailureCase& Case : PictureFailureCases()) {
        SCOPED_TRACE(Case.Name);
        Host.Log.clear();
        const auto Scope = ScriptFailure(Server, Case);
        Form.btnGemerateImageClick();
        ASSERT_TRUE(WaitUntil([&] { return !Host.Log.isEmpty(); }));
        ExpectTextAndReason(Host.Log[0], TAiAgent::cPictureError, Case);
        EXPECT_EQ(Form.layImageDescription->text(), Npc->VisualDescription);
    }
}

class GuideFailureTest : public TModelTest {
protected:
    TAnsweringPrompts Prompts;
    TPromptsInstalled Installed{Prompts};
    TAdventure Adventure;
};

TEST_F(GuideFailureTest, AFailedAnswerShowsItsWordAndWhy) {
    TfrmGuide Guide;
    Guide.Init(&Adventure);
    Guide.show();
    Guide.Agent().SetChatTimeout(cFailureTimeout);
    for (const TModelFailureCase& Case : ModelFailureCases()) {
        SCOPED_TRACE(Case.Name);
        const auto Scope = ScriptFailure(Server, Case);
        Guide.memPrompt->setPlainText(QStringLiteral("Where is the dungeon?"));
        Guide.btnAskClick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Guide.Asking(); }, 10000));
        ExpectTextAndReason(Guide.lblResponse->text(), ChatWord(Case), Case);
        // The next question's history has the answer alone.
        EXPECT_EQ(Guide.PastQandA().last(), QStringLiteral("A: ") + ChatWord(Case));
    }
    EXPECT_TRUE(Prompts.Messages.isEmpty());
}

class PortraitFailureTest : public TModelTest {
protected:
    TAnsweringPrompts Prompts;
    TPromptsInstalled Installed{Prompts};
};

TEST_F(PortraitFailureTest, AFailedPictureShowsPictureErrorAndWhy) {
    Data.PartyArtPrompt.Prompt = QStringLiteral("Draw a party portrait.");
    TBaseCharacter Mira;
    Mira.Title = QStringLiteral("Mira");
    TfrmCharacterImage Window;
    Window.LoadCharacter(&Mira);
    Window.show();
    for (const TModelFailureCase& Case : PictureFailureCases()) {
        SCOPED_TRACE(Case.Name);
        const auto Scope = ScriptFailure(Server, Case);
        Window.btnGenerateClick();
        EXPECT_FALSE(Window.lblFailure->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::overrideCursor() == nullptr; }, 10000));
        EXPECT_TRUE(Window.lblFailure->isVisible());
        ExpectTextAndReason(Window.lblFailure->text(), TAiAgent::cPictureError, Case);
    }
    EXPECT_TRUE(Prompts.Messages.isEmpty());
}
