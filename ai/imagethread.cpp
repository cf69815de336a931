/*
 * Makes one picture from PostData on a worker thread: the prompt is stripped and put in double
 * quotes, a TAiAgent of the run's own draws it, and Complete passes the outcome to the receiver. A
 * prompt that is empty, or empty after stripping, ends the run before any request and before
 * Complete.
 */
#include "ai/imagethread.h"

#include "ai/aiagent.h"
#include "ai/responsereceivers.h"
#include "ai/textcleaning.h"

QString CleanImagePrompt(const QString& Text) {
    return StripQuotesAndBreaks(Text, TCarriageReturns::DropBeforeLineFeed);
}

void TImageThread::run() {
    FData.clear();
    if (PostData.isEmpty())
        return;
    const QString Cleaned = CleanImagePrompt(PostData);
    if (Cleaned.isEmpty())
        return;
    FHint = QuotesToApostrophes(Cleaned, QStringLiteral(" "));
    if (FHint.isEmpty())
        return;

    TAiAgent Agent(false);
    try {
        // The added quotes go into the request only; the receiver gets FHint without them.
        Agent.SetPrompt(FHint.startsWith(QLatin1Char('"')) ? FHint : QLatin1Char('"') + FHint + QLatin1Char('"'));
        Agent.DrawPicture();
        FData = Agent.PictureImage();
        FError = Agent.Error();
        FFailure = Agent.LastFailure();
    } catch (...) {
        FData.clear();
        FError = CurrentExceptionText();
        FFailure = Agent.LastFailure().IsFailed() ? Agent.LastFailure() : TModelFailure::FromCurrentException();
    }

    Complete([this] {
        if (auto* Receiver = dynamic_cast<TPictureReceiver*>(this->Receiver())) {
            if (FFailure.IsFailed())
                Receiver->PictureFailed(FFailure);
            // This call follows PictureFailed too, so a receiver has to expect both after a
            // failure.
            Receiver->ProcesGPTImageRestResponse(FData, FHint);
        }
    });
}
