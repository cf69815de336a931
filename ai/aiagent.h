#pragma once
// The client of the model service: one object is one conversation (a system
// role, background lines sent with every question, the turns answered so far,
// and the functions the model may call back). Every call blocks; callers run it
// in a worker thread, except the few settings-page commands that wait for it.
//
// Failures: a service status outside 200..299 gives Response "CHAT ERROR" (or
// "PICTURE ERROR") with the detail in Error; a reply without text gives "ERROR".
// No connection, a time-out or a reply that is not JSON raise an exception out of
// SubmitPrompt / DrawPicture and leave Response and the history as they were.
// Whichever way a request fails, LastFailure says why in readable words.
#include "ai/modelfailure.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>

// A function offered to the model: takes the model's "reason" text and returns
// the result the model reformats for the player, or "HOLD" to defer the answer
// to a dialog of the UI thread.
using TACallback = std::function<QString(const QString& Input)>;

// One answered turn of the conversation.
struct TPrompt {
    bool IsError = false; // a turn marked so is left out of later requests
    QString PromptText;
    QString ResponseText;
};

struct TCallBackItem {
    QString Title; // the function name the model uses, matched with letter case
    QString Description;
    QString AParam; // description of the one parameter "reason"
    TACallback ACallBack;
};

struct THttpResponse;

class EAiAgentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TAiAgent {
public:
    explicit TAiAgent(bool GoCheap = false);

    // Result words placed in Response.
    static inline const QString cError = QStringLiteral("ERROR");
    static inline const QString cChatError = QStringLiteral("CHAT ERROR");
    static inline const QString cPictureError = QStringLiteral("PICTURE ERROR");
    static inline const QString cOK = QStringLiteral("OK");
    // A callback's answer that hands the rest of the turn to a dialog.
    static inline const QString cHold = QStringLiteral("HOLD");
    // Whether Reply is one of the words a failed chat request leaves in Response.
    static bool IsFailure(const QString& Reply) { return Reply == cError || Reply == cChatError; }

    void AddCallBack(const QString& ProcName, const QString& ProcParam, const QString& Description,
                     TACallback CallBack);
    // Sends Prompt as the next question and fills Response (and Error on failure),
    // including the second request after a function call.
    void SubmitPrompt();
    // Continues the conversation after a function ran. FunctionArguments is not read.
    void SubmitFunctionResponse(const QString& FunctionName, const QString& FunctionArguments,
                                const QString& FunctionResponse, const QString& FullResponse);
    // One picture from Prompt into PictureImage (Base64 PNG text in CR LF lines).
    void DrawPicture();

    // Worker threads report an exception of a request through the agent, so the
    // reader of Response sees "CHAT ERROR" and the exception text in Error. The
    // reason the request recorded stays; without one, ErrorText becomes it.
    void MarkFailed(const QString& ErrorText);
    // Why the last SubmitPrompt or DrawPicture failed (kind None when it did not).
    const TModelFailure& LastFailure() const { return FFailure; }

    // Text clean-up applied to texts before they go into a request or into Response.
    static QString SanitizeForJSON(const QString& Text, bool KeepQuotes);

    // Where "HOLD" sends WM_GIVE_INVENTORY_ITEM: the main window, set at start-up.
    // UI thread only.
    static void SetMessageWindow(QObject* Window);
    static QObject* MessageWindow();

    int ID() const { return FID; }
    void SetID(int Value) { FID = Value; }
    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& Value) { FTitle = Value; }
    const QString& Role() const { return FRole; }
    void SetRole(const QString& Value) { FRole = Value; }
    const QString& Prompt() const { return FPrompt; }
    void SetPrompt(const QString& Value) { FPrompt = Value; }
    const QString& Response() const { return FResponse; }
    void SetResponse(const QString& Value) { FResponse = Value; }
    const QString& Error() const { return FError; }
    bool StrictJSON() const { return FStrictJSON; }
    void SetStrictJSON(bool Value) { FStrictJSON = Value; }
    bool UseThinkingModel() const { return FGoThinking; }
    void SetUseThinkingModel(bool Value) { FGoThinking = Value; }
    bool SupressFunctions() const { return FSupressFunctions; }
    void SetSupressFunctions(bool Value) { FSupressFunctions = Value; }
    QStringList& StartingData() { return FStartingData; }
    const QString& PictureImage() const { return FPictureImage; }

    // How long a request may take: chat requests wait up to 400 s for the
    // connection and as long again for the reply, pictures 90 s for each.
    // Tests shorten them to see a time-out happen.
    static constexpr std::chrono::milliseconds cChatTimeout{400000};
    void SetChatTimeout(std::chrono::milliseconds Value) { FChatTimeout = Value; }
    void SetPictureTimeout(std::chrono::milliseconds Value) { FPictureTimeout = Value; }

    // The last request body built, and the function block it carried.
    const QString& PostData() const { return FPostdata; }
    const QString& Functions() const { return FFunctions; }
    const QList<TPrompt>& Prompts() const { return FPrompts; }

private:
    std::string BuildFunctionsJSON() const;
    // POSTs to the service; a request that gets no answer records why and raises.
    THttpResponse Post(const QString& Path, const std::string& Body, const QString& Key,
                       std::chrono::milliseconds Timeout);
    void DrawPictureNow();
    void ReadChatContent(const QString& ReplyText);
    void HandleFunctionCall(const QString& ReplyText);

    int FID = 0;
    QString FTitle;
    QString FRole;
    QString FPrompt;
    QString FPostdata;
    QString FFunctions;
    QList<TPrompt> FPrompts;
    TPrompt FNewPrompt;
    QString FResponse;
    QString FError;
    TModelFailure FFailure;
    bool FStrictJSON = false;
    bool FGoCheap = false;
    bool FGoThinking = false;
    QString FPictureImage;
    QStringList FStartingData;
    QList<TCallBackItem> FCallBacks;
    QString FQuestion;
    bool FSupressFunctions = false;
    std::chrono::milliseconds FChatTimeout{cChatTimeout};
    std::chrono::milliseconds FPictureTimeout{90000};
};
