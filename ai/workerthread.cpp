#include "ai/workerthread.h"

#include "ai/uithread.h"

#include <QDebug>

#include <stdexcept>

TWorkerThread::TWorkerThread() {
    connect(this, &QThread::finished, this, &QObject::deleteLater);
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
