#include "ai/workerthread.h"

#include "ai/backgroundwork.h"
#include "ai/uithread.h"
#include "platform/httpclient.h"
#include "platform/random.h"

#include <QCoreApplication>
#include <QDebug>

#include <memory>
#include <stdexcept>

TWorkerThread::TWorkerThread() {
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    // Freed on the UI thread whichever thread made it, where the owner expects it.
    if (QCoreApplication* App = QCoreApplication::instance(); App && thread() != App->thread())
        moveToThread(App->thread());
    // The worker rolls with its creator's dice: a test that scripts its source
    // scripts the worker's draws too, and no other test's script reaches them.
    std::shared_ptr<TRandomService> Source = TRandomService::Current();
    connect(
        this, &QThread::started, this,
        [this, Source] {
            TRandomService::AdoptOnThisThread(Source);
            SetHttpCancelFlag(&FCancelled);
        },
        Qt::DirectConnection);
    TBackgroundWork::Instance().Register(this);
}

TWorkerThread::~TWorkerThread() {
    TBackgroundWork::Instance().Unregister(this);
    // Freed while still running (not by its own end): stop and join it first.
    if (isRunning()) {
        Cancel();
        wait();
    }
}

void TWorkerThread::SetReceiver(QObject* Receiver) {
    FReceiver = Receiver;
    FHasReceiver = Receiver != nullptr;
    if (Receiver)
        connect(
            Receiver, &QObject::destroyed, this, [this] { Cancel(); }, Qt::DirectConnection);
}

void TWorkerThread::Cancel() {
    FCancelled = true;
    WakeHttpRequests(&FCancelled);
}

void TWorkerThread::Complete(const std::function<void()>& Completion) {
    try {
        RunOnUiThread([this, &Completion] {
            if (FHasReceiver && !FReceiver)
                return;
            Completion();
        });
    } catch (const EWorkDropped&) {
        // The program is closing: nobody waits for the result any more.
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
