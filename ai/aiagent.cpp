/*
 * Builds JSON requests for chat and pictures, sends them through Post and turns the replies into
 * Response, Error, PictureImage and LastFailure. SubmitPrompt assembles the messages; a plain
 * reply goes to ReadChatContent, which stores the answer and extends the history. A function call
 * goes to HandleFunctionCall, which runs the matching callback on the UI thread, and then to
 * SubmitFunctionResponse, which normally calls SubmitPrompt a second time. DrawPicture wraps
 * DrawPictureNow to give its exceptions a failure reason. The members have no lock, so an agent
 * handles one request at a time.
 */
#include "ai/aiagent.h"

#include "ai/backgroundwork.h"
#include "ai/textcleaning.h"
#include "ai/uithread.h"
#include "platform/base64text.h"
#include "platform/httpclient.h"
#include "platform/jsontokens.h"
#include "platform/windowmessages.h"
#include "storage/datamodule.h"
#include "storage/jsonprophelper.h"

#include <QBuffer>
#include <QImage>
#include <QPointer>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <chrono>
#include <mutex>

namespace {

const QString cDefaultSystemText =
    QStringLiteral("You are a helpful Game Master that returns structured JSON when requested.");
const QString cPictureRole = QStringLiteral(
    "You create image descriptions.  If the prompt suggests a photo realistic image to generate say so.");
const QString cNoDetails = QStringLiteral("No additional details.");

// A generated picture is a few megabytes; anything far beyond is not one.
constexpr std::size_t cMaxPictureBytes = 32 * 1024 * 1024;

// Read and written on the UI thread only.
QPointer<QObject> MessageWindowTarget;

std::string Utf8(const QString& Text) { return Text.toStdString(); }

// Bytes that are not valid UTF-8 become the replacement character; the library's default handler
// would throw and the request would never be sent.
std::string Dump(const nlohmann::ordered_json& Json) {
    return Json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The settings are read at every request, so a key or model changed in the
// settings page takes effect with the next one.
struct TModelSettings {
    QString Key;
    QString Creative;
    QString Cheaper;
    QString Thinking;
    QString Image;
};

TModelSettings ReadModelSettings() {
    // The owner of background work joins every worker before the data module goes.
    if (!dmData)
        throw EAiAgentError("The data module is not loaded.");
    const TdmData::TModelNames Names = dmData->ModelNames();
    // The braces fill TModelSettings by position and all five fields are QString, so a changed
    // order on either side still compiles but mixes up the models or the key.
    return {dmData->ChatKey(), Names.Creative, Names.Cheaper, Names.Thinking, Names.Image};
}

// A picture address from a reply is fetched only over TLS; tests that point the
// base URL at a plain-HTTP loopback server may use that scheme as well.
bool IsAllowedPictureUrl(const QString& Url) {
    const QString Scheme = QUrl(Url).scheme().toLower();
    // Both sides are lower-cased, so "HTTPS" matches too. Text without a scheme gives an empty
    // string here and is refused as long as the base URL has one.
    return Scheme == QLatin1String("https") || Scheme == QUrl(ModelBaseUrl()).scheme().toLower();
}

} // namespace

TAiAgent::TAiAgent(bool GoCheap) : FGoCheap(GoCheap) {}

QString TAiAgent::SanitizeForJSON(const QString& Text, bool KeepQuotes) {
    QString Result = StripQuotesAndBreaks(Text, TCarriageReturns::Drop, KeepQuotes);
    // "#9" has to go before the single "#": "a#9b" becomes "a b", while the other order would
    // leave "a 9b".
    Result.replace(QStringLiteral("#9"), QStringLiteral(" "));
    Result.replace(QLatin1Char('\t'), QLatin1Char(' '));
    Result.replace(QLatin1Char('#'), QLatin1Char(' '));
    return Result;
}

void TAiAgent::SetMessageWindow(QObject* Window) { MessageWindowTarget = Window; }

// The QPointer clears itself when the window is destroyed, so callers must expect null.
QObject* TAiAgent::MessageWindow() { return MessageWindowTarget.data(); }

void TAiAgent::AddCallBack(const QString& ProcName, const QString& ProcParam, const QString& Description,
                           TACallback CallBack) {
    // An empty callback is never stored, so HandleFunctionCall can call what it finds without
    // testing it.
    if (!CallBack)
        return;
    // The fields are filled by position and the struct has Description before AParam, the reverse
    // of this method's parameters.
    FCallBacks.append({ProcName, Description, ProcParam, std::move(CallBack)});
}

void TAiAgent::MarkFailed(const QString& ErrorText) {
    FResponse = cChatError;
    FError = ErrorText;
    // A kind already recorded, for instance by Post for a lost connection, is more precise than
    // Other and is kept.
    if (!FFailure.IsFailed())
        FFailure = TModelFailure(TModelFailureKind::Other, ErrorText);
}

// Describes each callback as a function with one required string parameter. The name "reason" is
// fixed here and HandleFunctionCall looks for it in the model's arguments, so the two must change
// together; AParam supplies just its description.
std::string TAiAgent::BuildFunctionsJSON() const {
    nlohmann::ordered_json Functions = nlohmann::ordered_json::array();
    for (const TCallBackItem& Item : FCallBacks) {
        nlohmann::ordered_json Reason;
        Reason["type"] = "string";
        Reason["description"] = Utf8(Item.AParam);
        nlohmann::ordered_json Parameters;
        Parameters["type"] = "object";
        Parameters["properties"]["reason"] = Reason;
        Parameters["required"] = nlohmann::ordered_json::array({"reason"});
        nlohmann::ordered_json Function;
        Function["name"] = Utf8(Item.Title);
        Function["description"] = Utf8(Item.Description);
        Function["parameters"] = Parameters;
        Functions.push_back(Function);
    }
    return Dump(Functions);
}

void TAiAgent::SubmitPrompt() {
    // Clearing these first means that after an exception they tell about this request and not the
    // one before. Response is left alone until there is something to put there.
    FFailure = TModelFailure();
    FPostdata.clear();
    FFunctions.clear();
    FNewPrompt = TPrompt();

    FPrompt = SanitizeForJSON(FPrompt, FStrictJSON);
    // The cleaned question is kept without the background lines, since the history stores
    // FQuestion and the background is added anew to each request.
    FQuestion = FPrompt;

    const TModelSettings Settings = ReadModelSettings();
    QString Model = FGoCheap ? Settings.Cheaper : Settings.Creative;
    if (FGoThinking)
        Model = Settings.Thinking;

    const QString SystemText = FRole.trimmed().isEmpty() ? cDefaultSystemText : SanitizeForJSON(FRole, false);

    if (!FStartingData.isEmpty()) {
        // With the lines "A" and "B" and the prompt "Who?", the text ends in "A", a line break, "B
        // . Here is the question: Who?" before the clean-up. FPrompt keeps this long form
        // afterwards, so a caller sets a new prompt before the next question or the background is
        // wrapped around it twice.
        FPrompt = QStringLiteral("Here is some information to help you answer questions: ") +
                  FStartingData.join(QStringLiteral("\r\n")) + QStringLiteral(" . Here is the question: ") + FPrompt;
        FPrompt = SanitizeForJSON(FPrompt, false);
    }

    nlohmann::ordered_json Body;
    Body["model"] = Utf8(Model);
    if (FStrictJSON)
        Body["response_format"] = {{"type", "json_object"}};
    nlohmann::ordered_json Messages = nlohmann::ordered_json::array();
    auto AddMessage = [&Messages](const char* Role, const QString& Content) {
        nlohmann::ordered_json Message;
        Message["role"] = Role;
        Message["content"] = Utf8(Content);
        Messages.push_back(Message);
    };
    AddMessage("system", SystemText);
    // The turns follow the system message, oldest first, and the new question comes last: two
    // answered turns give 1 + 4 + 1 = 6 messages. A turn marked as an error is left out as a pair,
    // so user and assistant still alternate.
    for (const TPrompt& Turn : FPrompts) {
        if (Turn.IsError)
            continue;
        AddMessage("user", SanitizeForJSON(Turn.PromptText, false));
        AddMessage("assistant", SanitizeForJSON(Turn.ResponseText, false));
    }
    AddMessage("user", FPrompt);
    Body["messages"] = Messages;

    const bool SendFunctions = !FSupressFunctions && !FCallBacks.isEmpty();
    if (SendFunctions) {
        const std::string Functions = BuildFunctionsJSON();
        FFunctions = QString::fromStdString(Functions);
        // The block is parsed back from the text just stored, so Functions() shows what the body
        // carries.
        Body["functions"] = nlohmann::ordered_json::parse(Functions);
        Body["function_call"] = "auto";
    }
    const std::string PostBody = Dump(Body);
    FPostdata = QString::fromStdString(PostBody);

    const THttpResponse Reply = Post(QStringLiteral("/chat/completions"), PostBody, Settings.Key, FChatTimeout);
    const QString ReplyText = Reply.BodyText();
    if (!Reply.IsSuccess()) {
        // A refused request returns normally and adds no turn to the history; callers learn of it
        // from Response or LastFailure, not from an exception.
        FResponse = cChatError;
        FError = ReplyText;
        FFailure = TModelFailure::FromStatus(Reply);
        return;
    }
    // Only a request that offered functions can be answered with a call; reading
    // any other reply as one would send the same question again and again when an
    // answer merely mentions the word.
    if (SendFunctions && ReplyText.toLower().contains(QStringLiteral("function_call"))) {
        HandleFunctionCall(ReplyText);
        return;
    }
    try {
        ReadChatContent(ReplyText);
    } catch (const EJsonError&) {
        // The kind is recorded before the exception goes on, so MarkFailed later finds a reason
        // and does not replace it with Other.
        FFailure = TModelFailure::NotJson();
        throw;
    }
}

THttpResponse TAiAgent::Post(const QString& Path, const std::string& Body, const QString& Key,
                             std::chrono::milliseconds Timeout) {
    try {
        // The last argument covers connecting and replying together: a chat timeout of 400 s gives
        // 800 s in all.
        return PostModelJson(Path, Body, Key, Timeout, 2 * Timeout);
    } catch (const EHttpError& Error) {
        FFailure = TModelFailure::FromHttpError(Error);
        throw;
    }
}

// Takes the first string that follows a property named "content", at whatever depth, and stops
// reading there. A null content is not a string token, so the search goes on past it. Nothing
// after the match is parsed, so damage further on goes unnoticed.
void TAiAgent::ReadChatContent(const QString& ReplyText) {
    TJsonTokenReader Reader(ReplyText);
    QString LastName;
    QString Answer;
    bool Found = false;
    while (!Found && Reader.Read()) {
        if (Reader.TokenType() == TJsonToken::PropertyName)
            LastName = Reader.LowerName();
        else if (Reader.TokenType() == TJsonToken::String && LastName == QLatin1String("content")) {
            Answer = Reader.StringValue();
            Found = true;
        }
    }
    Answer = Answer.trimmed();
    // A reply of blanks alone counts as empty too. It leaves the history as it was, so no turn
    // without an answer is sent along later.
    if (Answer.isEmpty()) {
        FResponse = cError;
        FFailure = TModelFailure::Empty();
        return;
    }
    // A JSON answer is kept as sent: the clean-up would strip the backslashes of
    // its escapes and turn every "#RRGGBB" colour into blanks.
    FResponse = FStrictJSON ? Answer : SanitizeForJSON(Answer, false);
    // SubmitPrompt has reset FNewPrompt, so IsError is false and the pair is included in later
    // requests.
    FNewPrompt.PromptText = FQuestion;
    FNewPrompt.ResponseText = FResponse;
    FPrompts.append(FNewPrompt);
}

// Reads the reply to its end, so the last "name" and the last "arguments" strings win. It then
// finds the callback, runs it and passes its result on for the follow-up request.
void TAiAgent::HandleFunctionCall(const QString& ReplyText) {
    QString FunctionName;
    QString Arguments;
    {
        TJsonTokenReader Reader(ReplyText);
        QString LastName;
        while (Reader.Read()) {
            if (Reader.TokenType() == TJsonToken::PropertyName)
                LastName = Reader.LowerName();
            else if (Reader.TokenType() == TJsonToken::String) {
                if (LastName == QLatin1String("name"))
                    FunctionName = Reader.StringValue();
                else if (LastName == QLatin1String("arguments"))
                    Arguments = Reader.StringValue();
            }
        }
    }

    // This text stays when no callback has the name the model gave, or when the callback returns a
    // null string, so the model still gets something to reformat.
    QString Result = cNoDetails;
    QString Input;
    if (!Arguments.isEmpty()) {
        // The arguments arrive as JSON text inside a JSON string and need a second parse. If no
        // reason can be read from them, the callback gets the whole text.
        TJSONPropHelper Helper;
        Helper.JSONInput = Arguments;
        if (Helper.GetPropValue(QStringLiteral("Reason")))
            Input = Helper.StrValue; // an integer reason leaves the input empty
        else
            Input = Arguments;
    }
    for (const TCallBackItem& Item : FCallBacks) {
        if (Item.Title != FunctionName)
            continue;
        const TACallback& CallBack = Item.ACallBack;
        // The worker waits here until the callback has finished on the UI thread, which is why the
        // lambda may capture the callback and the local Input by reference.
        const QString Returned = RunOnUiThread([&CallBack, &Input] { return CallBack(Input); });
        // Null and empty differ here: an empty but non-null string is a result and replaces the
        // default.
        if (!Returned.isNull())
            Result = Returned;
        // With two callbacks of the same name, the one added first is used.
        break;
    }
    SubmitFunctionResponse(FunctionName, QString(), Result, QString());
}

void TAiAgent::SubmitFunctionResponse(const QString& FunctionName, const QString& FunctionArguments,
                                      const QString& FunctionResponse, const QString& FullResponse) {
    // On "HOLD" no second request is sent and Response keeps the text it had before the question.
    if (FunctionResponse == cHold) {
        // The window is looked up on the UI thread, where it is destroyed, so a
        // worker never reaches a dead one; the message is handled there ahead of
        // the request's completion, which the worker hands over after this.
        TBackgroundWork::Instance().Post([] {
            if (QObject* Window = MessageWindow()) {
                // sendEvent delivers at once and takes no ownership, so the event can live on the
                // stack; postEvent would need one from the heap.
                QEvent Message(WM_GIVE_INVENTORY_ITEM);
                QCoreApplication::sendEvent(Window, &Message);
            }
        });
        return;
    }
    if (!FullResponse.isEmpty()) {
        // A full response replaces the composed prompt entirely, and FunctionResponse is then not
        // used.
        FPrompt = FullResponse;
    } else {
        const QString Question = QuotesToApostrophes(FQuestion, QString());
        FPrompt = QStringLiteral("The played has requested:") + Question +
                  QStringLiteral(" and as the game master you represent the NPC where response is:") +
                  SanitizeForJSON(FunctionResponse, false) +
                  QStringLiteral(". Go ahead and reformat the response in the role of the character.");
    }
    // Without functions in the request, SubmitPrompt cannot come back to HandleFunctionCall, so
    // the recursion ends after one step. That call also makes the composed text the new FQuestion,
    // and this is what the history stores.
    FSupressFunctions = true;
    SubmitPrompt();
}

// An EAiAgentError keeps a kind recorded deeper down, such as the one for invalid JSON, but its
// own message becomes the text. Other exceptions keep the reason already recorded or get one made
// from the exception. Both are raised again for the caller.
void TAiAgent::DrawPicture() {
    FFailure = TModelFailure();
    try {
        DrawPictureNow();
    } catch (const EAiAgentError& Error) {
        // The reasons of an unusable reply are the messages raised below.
        FFailure = TModelFailure(FFailure.IsFailed() ? FFailure.Kind() : TModelFailureKind::Other,
                                 QString::fromUtf8(Error.what()));
        throw;
    } catch (...) {
        if (!FFailure.IsFailed())
            FFailure = TModelFailure::FromCurrentException();
        throw;
    }
}

void TAiAgent::DrawPictureNow() {
    // A blank prompt sends nothing and is no failure: LastFailure stays at None, and Response and
    // PictureImage keep their earlier values.
    if (FPrompt.trimmed().isEmpty())
        return;
    FPostdata.clear();
    FFunctions.clear();
    FRole = cPictureRole;

    // The test keeps a second call with the same prompt from adding another pair of quotes.
    if (!FPrompt.startsWith(QLatin1Char('"')))
        FPrompt = QLatin1Char('"') + FPrompt + QLatin1Char('"');
    const QString Text = QuotesToApostrophes(FPrompt, QStringLiteral(" "));

    const TModelSettings Settings = ReadModelSettings();
    nlohmann::ordered_json Body;
    Body["model"] = Utf8(Settings.Image);
    Body["prompt"] = Utf8(Text);
    Body["size"] = "1024x1024";
    // The match is by letter case and on part of the name; other models get neither field, so both
    // forms of reply are handled below.
    if (Settings.Image.contains(QStringLiteral("dall"))) {
        Body["n"] = 1;
        Body["response_format"] = "b64_json";
    }
    const std::string PostBody = Dump(Body);
    FPostdata = QString::fromStdString(PostBody);

    const THttpResponse Reply = Post(QStringLiteral("/images/generations"), PostBody, Settings.Key, FPictureTimeout);
    if (!Reply.IsSuccess()) {
        FFailure = TModelFailure::FromStatus(Reply);
        FResponse = cPictureError;
        // The two-argument arg() fills %2 and %3 in one pass, so a "%3" inside the status text is
        // not taken for a placeholder.
        FError = QStringLiteral("HTTP %1 %2: %3")
                     .arg(Reply.Status)
                     .arg(QString::fromStdString(Reply.StatusText), Reply.BodyText());
        return;
    }

    // With exceptions turned off, bad input gives a discarded value, which is reported below as
    // this class's own error type.
    const nlohmann::json Parsed = nlohmann::json::parse(Reply.Body, nullptr, false);
    if (Parsed.is_discarded()) {
        FFailure = TModelFailure::NotJson();
        throw EAiAgentError("Invalid JSON from image generation.");
    }
    // The order of the tests matters: on a const JSON value, operator[] with a missing key is
    // undefined behaviour, so contains() comes first.
    if (!Parsed.is_object() || !Parsed.contains("data") || !Parsed["data"].is_array() || Parsed["data"].empty())
        throw EAiAgentError("No image data returned.");
    const nlohmann::json& First = Parsed["data"][0];
    // A missing field, a field of another type and an empty string all come back empty, so the
    // caller needs a single test.
    auto NonEmptyString = [&First](const char* Name) -> QString {
        if (!First.is_object() || !First.contains(Name) || !First[Name].is_string())
            return {};
        return QString::fromStdString(First[Name].get<std::string>());
    };

    QString Picture = NonEmptyString("b64_json");
    if (Picture.isEmpty()) {
        const QString Url = NonEmptyString("url");
        if (Url.isEmpty())
            throw EAiAgentError("Neither b64_json nor url present in the image response.");
        if (!IsAllowedPictureUrl(Url))
            throw EAiAgentError("Refused to download image from a non-HTTPS address.");
        // The picture's address is outside the service: no key goes with it.
        THttpResponse Download;
        try {
            Download = HttpGet(Url.toStdString(), FPictureTimeout, cMaxPictureBytes);
        } catch (const EHttpError& Error) {
            FFailure = TModelFailure::FromHttpError(Error);
            throw;
        }
        if (!Download.IsSuccess())
            throw EAiAgentError(QStringLiteral("Failed to download image. HTTP %1 %2")
                                    .arg(Download.Status)
                                    .arg(QString::fromStdString(Download.StatusText))
                                    .toStdString());
        QImage Image;
        // Decoding and saving again makes the result PNG whatever format was downloaded, and turns
        // away a body that is no image, such as an error page. Data from b64_json skips this and
        // is stored as received.
        if (!Image.loadFromData(QByteArray::fromStdString(Download.Body)))
            throw EAiAgentError("The downloaded image is not a picture.");
        QByteArray Png;
        QBuffer Buffer(&Png);
        Buffer.open(QIODevice::WriteOnly);
        if (!Image.save(&Buffer, "PNG"))
            throw EAiAgentError("The downloaded image could not be stored as PNG.");
        Picture = EncodeBase64Lines(Png);
    }
    // The picture is assigned after the last step that can raise here, so a failed request leaves
    // the previous one in place.
    FPictureImage = Picture;
    FResponse = cOK;
    FError.clear();
}
