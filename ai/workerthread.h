#pragma once
// Base of every worker thread: one model request (or another long job) off the
// UI thread, whose result is handed back to the UI thread. A worker never
// touches controls or game state itself: its completion runs on the UI thread
// while the worker waits. Every worker reports back, also when its request
// failed with an exception, so no window waits for ever.
//
// The owner of background work (ai/backgroundwork.h) knows every worker from
// construction on and cancels and joins them when the program closes. A worker
// frees itself once it has finished (callers keep a QPointer to it if they want
// to look at it), so it has no parent that could destroy it while it runs. It
// draws random numbers from the source of the thread that created it. The UI
// thread must never block waiting for a worker, because the worker's completion
// needs the UI thread.
//
// To write one: derive, override run(), call Complete at its end; a loop that
// runs long polls IsCancelled(). The creator calls SetReceiver (for a window)
// and start().
#include <QObject>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <exception>
#include <functional>

class TWorkerThread : public QThread {
public:
    TWorkerThread();
    ~TWorkerThread() override;

    // The window (or other object) the result is for; set before start(), on the
    // UI thread. Once it is destroyed the worker's request is cancelled and its
    // completion dropped.
    void SetReceiver(QObject* Receiver);
    // The receiver while it lives; read it on the UI thread (in a completion).
    QObject* Receiver() const { return FReceiver.data(); }
    // Asks the worker to stop, from any thread: its request in flight and later
    // ones end at once, and it reports the failure (as cancelled).
    void Cancel();
    bool IsCancelled() const { return FCancelled.load(); }

protected:
    // Runs Completion on the UI thread and waits for it; nothing runs when the
    // receiver is gone or the program is closing. What
    // goes wrong inside it is written to the log rather than taking the process
    // down.
    void Complete(const std::function<void()>& Completion);
    // The text of the exception being handled, for the "Error" of a failed request.
    static QString CurrentExceptionText();

private:
    std::atomic<bool> FCancelled{false};
    QPointer<QObject> FReceiver;
    bool FHasReceiver = false;
};
