#include "ai/workerthread.h"

#include "ai/uithread.h"
#include "platform/random.h"

#include <QDebug>

#include <stdexcept>

TWorkerThread::TWorkerThread() {
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    // The worker rolls with its creator's dice: a test that scripts its source
    // scripts the worker's draws too, and no other test's script reaches them.
    std::shared_ptr<TRandomService> Source = TRandomService::Current();
    connect(this, &QThread::started, this, [Source] { TRandomService::AdoptOnThisThread(Source); },
            Qt::DirectConnection);
}

void TWorkerThread::Complete(const std::function<void()>& Completion) {
    try {
        RunOnUiThread(Completion);
    } catch (...) {
        qWarning().noquote() << "Completion of a model request failed:" << CurrentExceptionText();
    }
}

QString TWorkerThread::CurrentExceptionText() {
    try {
        throw;
    } catch (const std::exception& Error) {
        return QString::fromUtf8(Error.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}
