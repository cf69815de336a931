/*
 * Checks the text cleaning, chat requests, function calls and picture requests of TAiAgent against
 * a fake server that records what it receives. A test queues its replies first, then calls
 * SubmitPrompt or DrawPicture, and then compares the recorded requests and the agent's state. The
 * queue must be filled beforehand because the call has its answer when it returns, and one call
 * can use up two replies when the model asks for a function. Many bodies are compared as whole
 * strings, so key order and spacing count as well as values.
 */
#include "ai/aiagent.h"
#include "platform/base64text.h"
#include "platform/httpclient.h"
#include "platform/windowmessages.h"
#include "tests/support/modelfixture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>

#include <chrono>

using namespace std::chrono_literals;
using Fake = TFakeOpenAiServer;

namespace {

// The system message expected from an agent whose role was not set. It is pasted into whole-body
// comparisons, so it must match to the character.
const std::string cSystemDefault =
    R"({"role":"system","content":"You are a helpful Game Master that returns structured JSON when requested."})";

// Counts the posted messages of one type that reach it.
class TMessageCounter : public QObject {
public:
    explicit TMessageCounter(QEvent::Type Type) : FType(Type) {}
    int Count = 0;

protected:
    // Qt passes events of the user-defined types here. A posted event arrives only when the event
    // loop runs, so Count stays at 0 until the test processes events.
    void customEvent(QEvent* Event) override {
        if (Event->type() == FType)
            ++Count;
    }

private:
    QEvent::Type FType;
};

} // namespace

// KeepQuotes spares double quotes only; the apostrophe in "Don't" goes either way. Line breaks
// vanish without leaving a blank, while a tab or a lone "#" turns into one.
TEST(SanitizeForJSON, CleansTextInTheStatedOrder) {
    struct TCase {
        QString Text;
        bool KeepQuotes;
        QString Expected;
    };
    // "#9" has to be handled before the lone "#": the other way round, "#9tab" would become "
    // 9tab". In "colour #FF0000" the "#" becomes a second blank beside the one already there.
    const TCase Cases[] = {
        {"Don't \"go\"", false, "Dont go"},
        {"Don't \"go\"", true, "Dont \"go\""},
        {"a\r\n\r\nb\nc\rd", false, "abcd"},
        {"C:\\path\\file", false, "C:pathfile"},
        {"#9tab\there", false, " tab here"},
        {"colour #FF0000", true, "colour  FF0000"},
        // The backslash goes before "#9" is looked for, so an escaped tab becomes one blank.
        {"a\\#9b", false, "a b"},
        {"", false, ""},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(TAiAgent::SanitizeForJSON(Case.Text, Case.KeepQuotes), Case.Expected) << Case.Text.toStdString();
}

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class AiAgentTest : public TModelTest {};

TEST_F(AiAgentTest, FirstQuestionSendsSystemAndUserAndRecordsSanitisedAnswer) {
    // The answer is cleaned and trimmed. The line break disappears and the "#" becomes a blank, so
    // the blank in "hill. 1 road" comes from the "#" and not from the break.
    Server.ReplyNext(Fake::ChatText("  It's on the \"hill\".\n#1 road  "));
    TAiAgent Agent;
    Agent.SetPrompt("Where's the \"inn\"?\r\nTell me.");
    Agent.SubmitPrompt();

    const std::string Golden = R"({"model":"creative-model","messages":[)" + cSystemDefault +
                               R"(,{"role":"user","content":"Wheres the inn?Tell me."}]})";
    const TRecordedRequest Sent = Server.LastRequest();
    EXPECT_EQ(Sent.Body, Golden);
    // PostData keeps the body exactly as it was sent.
    EXPECT_EQ(Agent.PostData().toStdString(), Golden);
    EXPECT_EQ(Sent.Method, "POST");
    EXPECT_EQ(Sent.Path, "/v1/chat/completions");
    EXPECT_EQ(Sent.Header("Authorization"), std::string("Bearer ") + cKey);
    EXPECT_EQ(Sent.Header("Content-Type"), "application/json");

    EXPECT_EQ(Agent.Response(), "Its on the hill. 1 road");
    // The recorded turn holds the cleaned question, not the text given to SetPrompt.
    ASSERT_EQ(Agent.Prompts().size(), 1);
    EXPECT_EQ(Agent.Prompts()[0].PromptText, "Wheres the inn?Tell me.");
    EXPECT_EQ(Agent.Prompts()[0].ResponseText, "Its on the hill. 1 road");
}

// The thinking model wins over the cheap one when both are asked for, as the fourth case shows.
TEST_F(AiAgentTest, ModelFollowsGoCheapAndThinking) {
    struct TCase {
        bool GoCheap;
        bool Thinking;
        const char* Model;
    };
    for (const TCase Case : {TCase{false, false, "creative-model"}, TCase{true, false, "cheap-model"},
                             TCase{false, true, "thinking-model"}, TCase{true, true, "thinking-model"}}) {
        Server.ReplyNext(Fake::ChatText("ok"));
        TAiAgent Agent(Case.GoCheap);
        Agent.SetUseThinkingModel(Case.Thinking);
        Agent.SetPrompt("q");
        Agent.SubmitPrompt();
        EXPECT_EQ(Server.LastRequest().Json()["model"], Case.Model);
    }
    // A changed setting takes effect with the next request.
    SetModel(&TdmData::TModelNames::Creative, "other-model");
    Server.ReplyNext(Fake::ChatText("ok"));
    TAiAgent Agent;
    Agent.SetPrompt("q");
    Agent.SubmitPrompt();
    EXPECT_EQ(Server.LastRequest().Json()["model"], "other-model");
}

// In strict mode double quotes in the prompt survive and are escaped in the body, while the role
// still loses its quotes and apostrophes. The response_format entry must sit between the model and
// the messages.
TEST_F(AiAgentTest, StrictJsonKeepsQuotesAndAnswerOnlyTrimmed) {
    const std::string Answer = R"({"colour": "#FF0000", "path": "a\\b", "name": "Tom's"})";
    Server.ReplyNext(Fake::ChatText("\n  " + Answer + "  \n"));
    TAiAgent Agent;
    Agent.SetRole("You're the \"map\" maker");
    Agent.SetStrictJSON(true);
    Agent.SetPrompt(R"(List "places")");
    Agent.SubmitPrompt();

    EXPECT_EQ(Server.LastRequest().Body,
              R"({"model":"creative-model","response_format":{"type":"json_object"},"messages":[)"
              R"({"role":"system","content":"Youre the map maker"},)"
              R"({"role":"user","content":"List \"places\""}]})");
    // Only the blanks and line breaks around the answer go. Its quotes, "#" and backslashes stay,
    // as removing them would break the JSON the caller wants to parse.
    EXPECT_EQ(Agent.Response().toStdString(), Answer);
    EXPECT_EQ(Agent.Prompts()[0].ResponseText.toStdString(), Answer);

    // With starting data the prompt is cleaned again without quotes, lines run together.
    Server.ReplyNext(Fake::ChatText("{}"));
    // StartingData gives access to the agent's own list, so the lines are added in place.
    Agent.StartingData() << "Line one"
                         << "Line \"two\"";
    Agent.SetPrompt(R"(List "places")");
    Agent.SubmitPrompt();
    // The messages are now system, first question, first answer and new question, so index 2 is
    // the earlier answer. Cleaned as plain text it loses its quotes and both backslashes, and
    // "#FF0000" turns into a blank and "FF0000", which leaves two blanks after the colon.
    const auto Messages = Server.LastRequest().Json()["messages"];
    EXPECT_EQ(Messages.back()["content"],
              "Here is some information to help you answer questions: Line oneLine two . Here is the question: "
              "List places");
    // The earlier turn goes back cleaned as plain text.
    EXPECT_EQ(Messages[2]["content"], "{colour:  FF0000, path: ab, name: Toms}");
}

TEST_F(AiAgentTest, FourthQuestionCarriesThreeEarlierTurns) {
    TAiAgent Agent;
    // The same agent serves all four rounds, since the earlier turns are kept in the agent.
    for (int I = 1; I <= 4; ++I) {
        Server.ReplyNext(Fake::ChatText("answer " + std::to_string(I)));
        Agent.SetPrompt(QStringLiteral("question %1").arg(I));
        Agent.SubmitPrompt();
    }
    const auto Messages = Server.LastRequest().Json()["messages"];
    // System, three question and answer pairs, the new question.
    ASSERT_EQ(Messages.size(), 8u);
    EXPECT_EQ(Messages[0]["role"], "system");
    for (int I = 1; I <= 3; ++I) {
        EXPECT_EQ(Messages[2 * I - 1]["role"], "user");
        EXPECT_EQ(Messages[2 * I - 1]["content"], "question " + std::to_string(I));
        EXPECT_EQ(Messages[2 * I]["role"], "assistant");
        EXPECT_EQ(Messages[2 * I]["content"], "answer " + std::to_string(I));
    }
    EXPECT_EQ(Messages[7]["content"], "question 4");
    // The fourth turn is recorded only after its answer, so the agent holds four turns although
    // the request carried three.
    EXPECT_EQ(Agent.Prompts().size(), 4);
}

// One SubmitPrompt makes two requests here. The first offers the functions and gets a call back,
// the callback runs, and the second asks the model to reword the callback's result.
TEST_F(AiAgentTest, FunctionCallRunsCallbackThenAsksAgainWithoutFunctions) {
    TAiAgent Agent;
    QStringList Inputs;
    Agent.AddCallBack("GiveItem", "the item", "Give an item", [&](const QString& Input) {
        Inputs << Input;
        return QStringLiteral("The sword is \"yours\"");
    });
    Agent.AddCallBack("Ignored", "p", "d", nullptr); // without code: not offered
    // The argument key is "Reason" although the function was offered with "reason"; the input is
    // found whatever the letter case.
    Server.ReplyNext(Fake::ChatFunctionCall("GiveItem", R"({"Reason": "a sword"})"));
    Server.ReplyNext(Fake::ChatText("Here, take it."));
    Agent.SetPrompt("Give me \"the\" sword");
    Agent.SubmitPrompt();

    const auto Requests = Server.Requests();
    ASSERT_EQ(Requests.size(), 2u);
    // The second argument of AddCallBack becomes the description of the "reason" parameter, the
    // third that of the function. Only GiveItem appears, because the other entry has no code to
    // run.
    const std::string Functions =
        R"([{"name":"GiveItem","description":"Give an item","parameters":{"type":"object",)"
        R"("properties":{"reason":{"type":"string","description":"the item"}},"required":["reason"]}}])";
    EXPECT_EQ(Requests[0].Body, R"({"model":"creative-model","messages":[)" + cSystemDefault +
                                    R"(,{"role":"user","content":"Give me the sword"}],"functions":)" + Functions +
                                    R"(,"function_call":"auto"})");
    EXPECT_EQ(Inputs, QStringList{"a sword"});

    const auto Second = Requests[1].Json();
    EXPECT_FALSE(Second.contains("functions"));
    EXPECT_FALSE(Second.contains("function_call"));
    ASSERT_EQ(Second["messages"].size(), 2u); // the call itself is not a turn
    // The callback's text is cleaned like a prompt, so "yours" loses its quotes before it is put
    // into the fixed wording.
    EXPECT_EQ(Second["messages"][1]["content"],
              "The played has requested:Give me the sword and as the game master you represent the NPC where "
              "response is:The sword is yours. Go ahead and reformat the response in the role of the character.");
    EXPECT_EQ(Agent.Response(), "Here, take it.");
    // After a call the agent stops offering functions and its list is empty, so a caller who wants
    // them again has to register them again.
    EXPECT_TRUE(Agent.SupressFunctions());
    EXPECT_TRUE(Agent.Functions().isEmpty());
    ASSERT_EQ(Agent.Prompts().size(), 1);
}

TEST_F(AiAgentTest, FunctionInputAndUnknownNames) {
    // A reason that is not a string gives an empty input, and arguments without a reason are
    // passed on whole. A code fence around the JSON is ignored. When no callback matches, or the
    // callback returns a null string, the fixed words "No additional details." take the place of
    // the result.
    struct TCase {
        const char* Name;
        const char* Arguments;
        QStringList ExpectedInputs;
        const char* ExpectedResult; // inside the second prompt
    };
    // clang-format off
    const TCase Cases[] = {
        {"GiveItem", R"({"reason": 7})", {""}, "given"},
        {"GiveItem", R"({"item": "axe"})", {R"({"item": "axe"})"}, "given"},
        {"GiveItem", R"(```{"REASON": "fenced"}```)", {"fenced"}, "given"},
        {"giveitem", R"({"reason": "x"})", {}, "No additional details."},  // names match with letter case
        {"Silent", R"({"reason": "x"})", {"x"}, "No additional details."},  // a callback that sets nothing
    };
    // clang-format on
    for (const TCase& Case : Cases) {
        Server.ClearRequests();
        // Each case needs a new agent, because a function call leaves the old one without
        // functions.
        TAiAgent Agent;
        QStringList Inputs;
        Agent.AddCallBack("GiveItem", "p", "d", [&](const QString& Input) {
            Inputs << Input;
            return QStringLiteral("given");
        });
        Agent.AddCallBack("Silent", "p", "d", [&](const QString& Input) {
            Inputs << Input;
            return QString();
        });
        Server.ReplyNext(Fake::ChatFunctionCall(Case.Name, Case.Arguments));
        Server.ReplyNext(Fake::ChatText("ok"));
        Agent.SetPrompt("q");
        Agent.SubmitPrompt();
        // A list with one empty string means the callback ran with empty input; an empty list
        // means it did not run.
        EXPECT_EQ(Inputs, Case.ExpectedInputs) << Case.Arguments;
        const std::string Prompt = Server.LastRequest().LastUserMessage();
        // The words on both sides are part of the search, so the result must stand there alone and
        // not as part of a longer text.
        EXPECT_NE(Prompt.find(std::string("where response is:") + Case.ExpectedResult + ". Go ahead and reformat"),
                  std::string::npos)
            << Prompt;
    }
}

TEST_F(AiAgentTest, HoldPostsOneGiveItemMessageAndKeepsResponse) {
    TMessageCounter Window(WM_GIVE_INVENTORY_ITEM);
    // The window pointer is shared by all agents and points to a local object. It is set back to
    // null below, before Window is destroyed, so that no later test posts to a dead object.
    TAiAgent::SetMessageWindow(&Window);
    TAiAgent Agent;
    Agent.SetResponse("before");
    // Returning cHold ends the exchange: no second request goes out, no turn is recorded and the
    // response stays as it was.
    Agent.AddCallBack("GiveItem", "p", "d", [](const QString&) { return TAiAgent::cHold; });
    Server.ReplyNext(Fake::ChatFunctionCall("GiveItem", R"({"reason":"sword"})"));
    Agent.SetPrompt("q");
    Agent.SubmitPrompt();
    // Delivers the posted message; without this call the counter would still read 0.
    QCoreApplication::processEvents();
    TAiAgent::SetMessageWindow(nullptr);

    EXPECT_EQ(Window.Count, 1);
    EXPECT_EQ(Agent.Response(), "before");
    EXPECT_EQ(Server.RequestCount(), 1u);
    EXPECT_TRUE(Agent.Prompts().isEmpty());
}

// The words "function_call" inside an ordinary answer must not be taken for a call. A single
// request shows that no follow-up was sent.
TEST_F(AiAgentTest, ReplyMentioningFunctionCallWithoutOfferedFunctionsIsPlainText) {
    Server.ReplyNext(Fake::ChatText("use function_call wisely"));
    TAiAgent Agent;
    Agent.SetPrompt("q");
    Agent.SubmitPrompt();
    EXPECT_EQ(Agent.Response(), "use function_call wisely");
    EXPECT_EQ(Server.RequestCount(), 1u);
}

TEST_F(AiAgentTest, FailedRepliesGiveResultWordsOrRaise) {
    TAiAgent Agent;
    // Far shorter than the 3 s delay of the late reply below, so that reply is certain to run into
    // the timeout.
    Agent.SetChatTimeout(300ms);
    Server.ReplyNext(Fake::ChatText("first"));
    Agent.SetPrompt("q1");
    Agent.SubmitPrompt();

    // An HTTP error does not raise. Response gets fixed words and Error holds the server's JSON
    // body, with nothing in front of it that would stop it from being parsed.
    Server.ReplyNext(Fake::Error(401, "Incorrect API key provided"));
    Agent.SetPrompt("q2");
    Agent.SubmitPrompt();
    EXPECT_EQ(Agent.Response(), "CHAT ERROR");
    EXPECT_NE(Agent.Error().indexOf("Incorrect API key provided"), -1);
    EXPECT_EQ(nlohmann::json::parse(Agent.Error().toStdString())["error"]["code"], "invalid_api_key");

    // A reply without content and one of blanks only end alike, with "ERROR" as the response.
    for (auto Reply : {Fake::ChatWithoutContent(), Fake::ChatText("   ")}) {
        Server.ReplyNext(Reply);
        Agent.SetPrompt("q3");
        Agent.SubmitPrompt();
        EXPECT_EQ(Agent.Response(), "ERROR");
    }

    Agent.SetResponse("kept");
    // Three replies for the three rounds below: one malformed, one cut off and one too late. Each
    // must raise and leave the response alone.
    Server.ReplyNext(Fake::Malformed());
    Server.ReplyNext(Fake::ChatText(std::string(3000, 'z')).Truncated());
    Server.ReplyNext(Fake::ChatText("late").WithDelay(3s));
    for (int I = 0; I < 3; ++I) {
        Agent.SetPrompt("q4");
        EXPECT_ANY_THROW(Agent.SubmitPrompt());
    }
    {
        // The unreachable address applies until the end of this block only.
        TScopedBaseUrl Refused(Fake::RefusedBaseUrl());
        EXPECT_THROW(Agent.SubmitPrompt(), EHttpError);
    }
    EXPECT_EQ(Agent.Response(), "kept");
    // Only the first question got a usable answer, so it is the only turn kept.
    EXPECT_EQ(Agent.Prompts().size(), 1);
}

TEST_F(AiAgentTest, PictureBodyDependsOnModelName) {
    Server.ReplyNext(Fake::ImageB64("aGVsbG8="));
    TAiAgent Agent;
    // Picture prompts are cleaned by other rules than chat: double quotes become single ones, the
    // line break becomes a blank, and the whole text is wrapped in single quotes.
    Agent.SetPrompt("A \"red\" dragon\r\non a hill");
    Agent.DrawPicture();
    EXPECT_EQ(Server.LastRequest().Path, "/v1/images/generations");
    EXPECT_EQ(Server.LastRequest().Header("Authorization"), std::string("Bearer ") + cKey);
    EXPECT_EQ(Server.LastRequest().Body,
              R"({"model":"dall-e-3","prompt":"'A 'red' dragon on a hill'","size":"1024x1024","n":1,)"
              R"("response_format":"b64_json"})");
    EXPECT_EQ(Agent.Response(), "OK");
    EXPECT_EQ(Agent.PictureImage(), "aGVsbG8=");
    // No role was set in this test; these words come from the agent itself.
    EXPECT_EQ(Agent.Role(),
              "You create image descriptions.  If the prompt suggests a photo realistic image to generate say so.");

    // For this model the body has only model, prompt and size; n and response_format are left out.
    SetModel(&TdmData::TModelNames::Image, "gpt-image-1");
    Server.ReplyNext(Fake::ImageB64("aGVsbG8="));
    // A prompt that is already quoted ends up with one pair of single quotes, not two.
    Agent.SetPrompt("\"quoted\"");
    Agent.DrawPicture();
    EXPECT_EQ(Server.LastRequest().Body, R"({"model":"gpt-image-1","prompt":"'quoted'","size":"1024x1024"})");

    // An empty prompt sends nothing and changes nothing.
    const size_t Before = Server.RequestCount();
    Agent.SetResponse("unchanged");
    Agent.SetPrompt("   ");
    Agent.DrawPicture();
    EXPECT_EQ(Server.RequestCount(), Before);
    EXPECT_EQ(Agent.Response(), "unchanged");
}

TEST_F(AiAgentTest, PictureUrlIsDownloadedWithoutKeyAsPngText) {
    // The sides differ so that swapped dimensions would show, and the source is a BMP so that a
    // PNG result proves the conversion.
    QImage Source(4, 3, QImage::Format_RGB32);
    Source.fill(Qt::blue);
    QByteArray Bitmap;
    QBuffer Buffer(&Bitmap);
    Buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Source.save(&Buffer, "BMP"));
    const std::string Url = Server.ServeBytes("/files/pic.bmp", Bitmap.toStdString(), "image/bmp");
    Server.ReplyNext(Fake::ImageUrl(Url));

    TAiAgent Agent;
    Agent.SetPrompt("a lake");
    Agent.DrawPicture();
    ASSERT_EQ(Agent.Response(), "OK");
    const TRecordedRequest Download = Server.LastRequest();
    EXPECT_EQ(Download.Method, "GET");
    EXPECT_EQ(Download.Path, "/files/pic.bmp");
    // The key belongs to the model service and must not go along to the address a picture is
    // fetched from.
    EXPECT_FALSE(Download.HasHeader("Authorization"));
    const QByteArray Png = DecodeBase64Lines(Agent.PictureImage());
    // These are the first four bytes of the PNG signature. The hex escape ends at "P", which is
    // not a hex digit.
    EXPECT_TRUE(Png.startsWith("\x89PNG"));
    QImage Loaded;
    ASSERT_TRUE(Loaded.loadFromData(Png, "PNG"));
    EXPECT_EQ(Loaded.size(), QSize(4, 3));
    // Encoding the decoded bytes again must give the same text, which also pins down how it is
    // split into lines.
    EXPECT_EQ(Agent.PictureImage(), EncodeBase64Lines(Png));
}

TEST_F(AiAgentTest, PictureFailures) {
    TAiAgent Agent;
    Agent.SetPrompt("a lake");
    // An HTTP error from the picture endpoint gives fixed words and an error text that starts with
    // the status, whereas the cases in the table below raise.
    Server.ReplyNext(Fake::Error(500, "boom").For(Fake::cImages));
    Agent.DrawPicture();
    EXPECT_EQ(Agent.Response(), "PICTURE ERROR");
    EXPECT_TRUE(Agent.Error().startsWith("HTTP 500 Internal Server Error: {")) << Agent.Error().toStdString();

    const std::string Missing = Server.Origin() + "/files/missing.png";
    struct TCase {
        TFakeReply Reply;
        const char* Message;
    };
    // An empty b64_json counts as absent, so that case ends with the message that neither field is
    // present.
    const TCase Cases[] = {
        {Fake::Raw("not json"), "Invalid JSON from image generation."},
        {Fake::Json({{"data", nlohmann::json::array()}}), "No image data returned."},
        {Fake::Json({{"created", 1}}), "No image data returned."},
        {Fake::Json({{"data", {{{"b64_json", ""}}}}}), "Neither b64_json nor url present in the image response."},
        {Fake::ImageUrl(Missing), "Failed to download image. HTTP 500 Internal Server Error"},
        {Fake::ImageUrl("file:///etc/passwd"), "Refused to download image from a non-HTTPS address."},
    };
    for (const TCase& Case : Cases) {
        // The reply is copied before it is limited to the picture endpoint, which leaves the table
        // entry unchanged.
        Server.ReplyNext(TFakeReply(Case.Reply).For(Fake::cImages));
        // Set anew for each case, so that the check after the catch shows this very failure left
        // the response alone.
        Agent.SetResponse("kept");
        try {
            Agent.DrawPicture();
            // Reached only when DrawPicture returns normally; it records a failure and lets the
            // remaining cases run.
            ADD_FAILURE() << "no exception for " << Case.Message;
        } catch (const std::exception& Error) {
            EXPECT_EQ(std::string(Error.what()), Case.Message);
        }
        EXPECT_EQ(Agent.Response(), "kept");
    }
}
