#pragma once
// The one owner of background work. Model requests, speech, picture making and
// the engines' long rounds run on worker threads; what they hand back changes
// game state and controls, which only the UI thread may touch.
//
// How to use it:
// - A worker is a TWorkerThread (ai/workerthread.h): derive, override run(),
//   name the window its result is for with SetReceiver, start() it. The owner
//   knows it from construction on. A plain job without a window of its own goes
//   to Start.
// - Back onto the UI thread, from a worker: RunOnUiThread (ai/uithread.h) runs
//   something there and waits for it (callbacks the model asks for, the end of
//   a request: TWorkerThread::Complete); Post queues something and goes on.
// - Closing: Shutdown, on the UI thread, before the data module and the main
//   window go (app/main.cpp). It cancels every worker (its request in flight
//   ends at once), drops every hand-over still waiting and every
//   one asked for later, and joins every worker. A completion aimed at a window
//   that has closed is dropped as well, at any time.
//
// A worker's request is cancelled when its receiver is destroyed, or by
// TWorkerThread::Cancel; a long loop of a worker polls IsCancelled().
#include <QPointer>
#include <QString>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>

class TWorkerThread;

// Raised in a worker whose hand-over to the UI thread was dropped because the
// program is closing; the worker just ends.
class EWorkDropped : public std::runtime_error {
public:
    EWorkDropped() : std::runtime_error("The program is closing.") {}
};

class TBackgroundWork {
public:
    static TBackgroundWork& Instance();

    // Runs Work on a worker thread of its own, which the owner knows and joins.
    // The worker, while it lives, for a caller that may want to cancel it.
    QPointer<TWorkerThread> Start(std::function<void()> Work);
    // From any thread: runs Work on the UI thread later, unless the program is
    // closing by then. Work checks itself whether what it is for still exists.
    void Post(std::function<void()> Work);
    // From a thread other than the UI thread: runs Work on the UI thread and
    // waits for it. What Work raises is raised here; EWorkDropped when the
    // program closes first (Work then never runs). RunOnUiThread wraps this.
    void HandOver(std::function<void()> Work);

    // On the UI thread: cancels, drops and joins as described above. Returns once
    // no worker runs any more.
    void Shutdown();
    // From any thread: cancels every worker's request without waiting (the
    // main window's close, before Shutdown joins them). Later workers run.
    void CancelAll();
    // Whether Shutdown has run; nothing reaches the UI thread any more.
    bool IsClosing() const;
    // Accepts work again after Shutdown (tests that close and go on).
    void Reopen();
    // Workers whose thread is running.
    std::size_t RunningWorkers() const;

private:
    friend class TWorkerThread;
    struct THandOver;

    TBackgroundWork() = default;
    void Register(TWorkerThread* Worker);
    void Unregister(TWorkerThread* Worker);
    void RunHandOver(const std::shared_ptr<THandOver>& Item);

    mutable std::mutex FLock;
    std::condition_variable FHandedOver;
    bool FClosing = false;
    std::set<TWorkerThread*> FWorkers;
    std::set<std::shared_ptr<THandOver>> FWaiting;
};
