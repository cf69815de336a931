#pragma once
// Base of the threads that run one model request off the UI thread and hand the
// result back. A worker never touches controls or game state itself: its
// completion runs on the UI thread while the worker waits. Every worker reports
// back, also when its request failed with an exception, so no window waits for
// ever.
//
// A worker frees itself once it has finished (callers keep a QPointer to it if
// they want to look at it), so it has no parent that could destroy it while it
// runs. The UI thread must never block waiting for a worker, because the
// worker's completion needs the UI thread.
#include <QThread>

#include <exception>
#include <functional>

class TWorkerThread : public QThread {
public:
    TWorkerThread();

protected:
    // Runs Completion on the UI thread and waits for it. What goes wrong inside
    // it is written to the log rather than taking the process down.
    static void Complete(const std::function<void()>& Completion);
    // The text of the exception being handled, for the "Error" of a failed request.
    static QString CurrentExceptionText();
};
