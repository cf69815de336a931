// The ending builder against the fake model server: two chat requests and one
// picture, the story and picture stored and the adventure saved, and exactly one
// completion with the composed ending kept as the story whatever fails.
#include "creation/endcampaignbuilder.h"
#include "tests/creation/creationfixture.h"

#include <QBuffer>
#include <QImage>

using Fake = TFakeOpenAiServer;

namespace {

// Runs the builder on an adventure held by the fixture and records what its completion callback
// saw. Tests script the server first, then call Run, and afterwards inspect Adventure, Trouble and
// the requests.
class EndBuilderTest : public CreationTest {
protected:
    EndBuilderTest() {
        Adventure.Title = QStringLiteral("The Black Crypt");
        Adventure.Description = QStringLiteral("A crypt under the hills.");
    }
    // Encodes a real 4 x 4 picture, so the reply holds valid image data. The buffer has to be open
    // for writing before save() can use it.
    static std::string Png() {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes.toBase64().toStdString();
    }
    // Runs the builder; the number of completions once it has ended.
    int Run(const QString& Deeds = QString()) {
        int completions = 0;
        auto* builder = new TEndCampaingBuilder;
        builder->Description = QStringLiteral("The wyrm has been defeated by Mira.");
        builder->Deeds = Deeds;
        builder->Adventure = &Adventure;
        builder->SetChatTimeout(std::chrono::milliseconds(5000));
        // The inputs, the time-out and the callback are all set before start(). FailureText is
        // read inside the callback, so the test does not touch the builder after its completion.
        builder->SetCallBack([&, builder] {
            ++completions;
            Trouble = builder->FailureText();
            CalledOnUiThread = QThread::currentThread() == qApp->thread();
        });
        builder->start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return completions > 0; }, 15000));
        // Waiting for the first completion alone would miss a second one. These 50 ms keep the
        // event loop running so that a repeated callback is counted and Run returns more than 1.
        QTest::qWait(50);
        return completions;
    }
    // Loads the adventures from storage again first, so the count reflects what was saved.
    int StoredAdventures() {
        Data.LoadAdventures();
        return static_cast<int>(Data.Adventures().size());
    }

    TAdventure Adventure;
    bool CalledOnUiThread = false;
    QString Trouble; // the builder's FailureText at its completion
};

} // namespace

TEST_F(EndBuilderTest, DrawsThePictureWritesTheStoryAndSaves) {
    Server.ReplyWhenAsked("Create image description prompt", Fake::ChatText("A fallen wyrm at dawn"));
    Server.ReplyWhenAsked("Write a short and focused story", Fake::ChatText("And so the wyrm fell."));
    Server.ReplyNext(Fake::ImageB64(Png())); // the picture request has no messages
    EXPECT_EQ(Run(QStringLiteral("They crossed the river.")), 1);
    EXPECT_TRUE(CalledOnUiThread);

    const auto requests = Server.Requests();
    // The order is fixed: the picture's description, the picture made from it, then the story. The
    // ASSERT also guards the indexing below.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].Path, "/v1/chat/completions");
    EXPECT_EQ(requests[0].LastUserMessage(),
              "Create image description prompt to be used with DALE based on the following description: "
              "The wyrm has been defeated by Mira.");
    EXPECT_NE(requests[0].Body.find("Image generator for RPG Adventure Game"), std::string::npos);
    EXPECT_EQ(requests[0].Json()["model"], "gpt-5-nano"); // the low-cost model
    EXPECT_EQ(requests[1].Path, "/v1/images/generations");
    EXPECT_EQ(requests[2].Path, "/v1/chat/completions");
    EXPECT_NE(requests[2].Body.find("Summarizer for RPG Game Endings"), std::string::npos);
    EXPECT_EQ(requests[2].LastUserMessage(),
              "Write a short and focused story (around 100 - 350 words) based on the ending of the adventure described "
              "as :A crypt under the hills. where the ending was : The wyrm has been defeated by Mira. Here are some "
              "events the players had to overcome to get to the ending: They crossed the river.");

    EXPECT_EQ(Adventure.EndMessage, "And so the wyrm fell.");
    // Only the presence of a picture is checked, not its bytes.
    EXPECT_FALSE(Adventure.EndImage.isEmpty());
    EXPECT_EQ(StoredAdventures(), 1);
    EXPECT_EQ(Trouble, "");
}

TEST_F(EndBuilderTest, WithoutDeedsTheStoryPromptEndsWithTheEnding) {
    // With empty deeds the whole sentence about events is left out, not just the deeds after it.
    // The prompt is built by a static function, so no builder or server reply is needed.
    EXPECT_EQ(TEndCampaingBuilder::StoryPrompt("A land.", "The end.", QString()),
              "Write a short and focused story (around 100 - 350 words) based on the ending of the adventure described "
              "as :A land. where the ending was : The end.");
}

TEST_F(EndBuilderTest, AFailedStoryKeepsTheEndingTextAndCompletesOnce) {
    // Both requests fail alike; the failure says so, its reason under it.
    struct TCase {
        const char* Name;
        bool Refused;
        const char* Reason;
    };
    // An error reply and a connection that never opens must end alike; only the reason text
    // differs.
    for (const TCase& c :
         {TCase{"CHAT ERROR", false, "HTTP 500"}, TCase{"refused connection", true, "could not be reached"}}) {
        SCOPED_TRACE(c.Name);
        // The cases share the server and the adventure, so the script and both results are reset;
        // otherwise a leftover from the first case could satisfy the second.
        Server.ClearScript();
        Adventure.EndMessage.clear();
        Adventure.EndImage.clear();
        Server.SetFallbackReply(Fake::Error(500, "down"));
        // Declared outside the if so that the refused address stays in force during Run() and is
        // given up at the end of this pass.
        std::unique_ptr<TScopedBaseUrl> refused;
        if (c.Refused)
            refused = std::make_unique<TScopedBaseUrl>(Fake::RefusedBaseUrl());
        EXPECT_EQ(Run(), 1);
        // This is the Description that Run() gave the builder: with no story written, the plain
        // ending text takes its place.
        EXPECT_EQ(Adventure.EndMessage, "The wyrm has been defeated by Mira.");
        EXPECT_TRUE(Adventure.EndImage.isEmpty());
        const QStringList lines = Trouble.split('\n');
        // Story and picture fail for the same reason, and it is given once: one line names both,
        // one line explains.
        ASSERT_EQ(lines.size(), 2) << Trouble.toStdString();
        EXPECT_EQ(lines[0], "The ending story and picture could not be made.");
        EXPECT_TRUE(lines[1].contains(c.Reason)) << lines[1].toStdString();
    }
}

TEST_F(EndBuilderTest, AFailedPictureLeavesTheImageEmptyAndTheStoryAsWritten) {
    Server.ReplyWhenAsked("Create image description prompt", Fake::ChatText("A fallen wyrm at dawn"));
    Server.ReplyWhenAsked("Write a short and focused story", Fake::ChatText("And so the wyrm fell."));
    // For() ties the error to image requests, so the two chat requests still get their scripted
    // texts. The story is asked for after the picture, so this also shows that a failed picture
    // does not stop the run.
    Server.ReplyNext(Fake::Error(400, "content policy").For(Fake::cImages));
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(Adventure.EndImage.isEmpty());
    EXPECT_EQ(Adventure.EndMessage, "And so the wyrm fell.");
    const QStringList lines = Trouble.split('\n');
    ASSERT_EQ(lines.size(), 2) << Trouble.toStdString();
    EXPECT_EQ(lines[0], "The ending picture could not be made.");
    EXPECT_TRUE(lines[1].contains("content policy")) << lines[1].toStdString();
}

TEST_F(EndBuilderTest, AFailedStoryAloneIsNamedAlone) {
    Server.ReplyWhenAsked("Create image description prompt", Fake::ChatText("A fallen wyrm at dawn"));
    // The request itself succeeds here, but a reply without text still counts as a failed story.
    // The picture made before it is kept, and the message names the story only.
    Server.ReplyWhenAsked("Write a short and focused story", Fake::ChatWithoutContent());
    Server.ReplyNext(Fake::ImageB64(Png()));
    EXPECT_EQ(Run(), 1);
    EXPECT_FALSE(Adventure.EndImage.isEmpty());
    EXPECT_EQ(Adventure.EndMessage, "The wyrm has been defeated by Mira.");
    EXPECT_EQ(Trouble, "The ending story could not be made.\nThe reply of the model service has no text.");
}
