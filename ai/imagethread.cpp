#include "ai/imagethread.h"

#include "ai/aiagent.h"
#include "ai/responsereceivers.h"

QString CleanImagePrompt(const QString& Text) {
    QString Result = Text;
    Result.remove(QLatin1Char('\''));
    Result.remove(QStringLiteral("\n\n"));
    Result.remove(QStringLiteral("\r\n"));
    Result.remove(QLatin1Char('\n'));
    Result.remove(QLatin1Char('"'));
    Result.remove(QLatin1Char('\\'));
    return Result;
}

void TImageThread::run() {
    FData.clear();
    if (PostData.isEmpty())
        return;
    const QString Cleaned = CleanImagePrompt(PostData);
    if (Cleaned.isEmpty())
        return;
    FHint = Cleaned.trimmed();
    FHint.replace(QLatin1Char('"'), QLatin1Char('\''));
    FHint.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    if (FHint.isEmpty())
        return;

    TAiAgent Agent(false);
    try {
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
            Receiver->ProcesGPTImageRestResponse(FData, FHint);
        }
    });
}
