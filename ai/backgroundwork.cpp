/*
 * Keeps the set of workers and passes work from them to the UI thread through Qt's queued calls.
 * HandOver puts an item into FWaiting and sleeps until RunHandOver has run it or Shutdown has
 * dropped it; Post queues and returns at once. FLock guards the closing flag, both sets and the
 * state of the items. It is released while handed-over work runs and while workers are joined,
 * because both may call back into this class.
 */
#include "ai/backgroundwork.h"

#include "ai/workerthread.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <exception>
#include <vector>

namespace {

// A plain job as a worker.
class TTaskThread : public TWorkerThread {
public:
    explicit TTaskThread(std::function<void()> Work) : FWork(std::move(Work)) {}

protected:
    void run() override { FWork(); }

private:
    std::function<void()> FWork;
};

} // namespace

struct TBackgroundWork::THandOver {
    std::function<void()> Work;
    std::exception_ptr Failure;
    enum class TState { Waiting, Ran, Dropped } State = TState::Waiting;
};

TBackgroundWork& TBackgroundWork::Instance() {
    static TBackgroundWork Owner;
    return Owner;
}

QPointer<TWorkerThread> TBackgroundWork::Start(std::function<void()> Work) {
    auto* Thread = new TTaskThread(std::move(Work));
    // The QPointer is made before start() and turns null once the worker is destroyed, so a caller
    // tests it before use.
    QPointer<TWorkerThread> Started(Thread);
    Thread->start();
    return Started;
}

void TBackgroundWork::Post(std::function<void()> Work) {
    QCoreApplication* App = QCoreApplication::instance();
    if (!App || IsClosing())
        return;
    QMetaObject::invokeMethod(
        App,
        [this, Work = std::move(Work)] {
            // Closing is tested again because Shutdown may have run since the call was queued.
            if (!IsClosing())
                Work();
        },
        Qt::QueuedConnection);
}

// On the UI thread this would wait forever, since the queued call that ends the wait needs that
// thread's event loop.
void TBackgroundWork::HandOver(std::function<void()> Work) {
    QCoreApplication* App = QCoreApplication::instance();
    auto Item = std::make_shared<THandOver>();
    Item->Work = std::move(Work);
    {
        std::lock_guard Guard(FLock);
        if (FClosing || !App)
            throw EWorkDropped();
        // Testing FClosing and inserting under one lock leaves no gap: either Shutdown finds the
        // item and drops it, or this call sees the flag and raises.
        FWaiting.insert(Item);
    }
    QMetaObject::invokeMethod(
        App, [this, Item] { RunHandOver(Item); }, Qt::QueuedConnection);
    std::unique_lock Guard(FLock);
    FHandedOver.wait(Guard, [&Item] { return Item->State != THandOver::TState::Waiting; });
    if (Item->State == THandOver::TState::Dropped)
        throw EWorkDropped();
    if (Item->Failure)
        std::rethrow_exception(Item->Failure);
}

// On the UI thread, as Shutdown is, so the two never overlap.
void TBackgroundWork::RunHandOver(const std::shared_ptr<THandOver>& Item) {
    {
        std::lock_guard Guard(FLock);
        // The queued call of a dropped item can arrive after its waiter has gone; the shared
        // pointer keeps the item alive for this test.
        if (Item->State != THandOver::TState::Waiting)
            return;
    }
    std::exception_ptr Failure;
    try {
        Item->Work();
    } catch (...) {
        Failure = std::current_exception();
    }
    {
        std::lock_guard Guard(FLock);
        Item->Failure = Failure;
        Item->State = THandOver::TState::Ran;
        FWaiting.erase(Item);
    }
    FHandedOver.notify_all();
}

void TBackgroundWork::Shutdown() {
    std::vector<TWorkerThread*> Workers;
    {
        std::lock_guard Guard(FLock);
        FClosing = true;
        for (const auto& Item : FWaiting)
            Item->State = THandOver::TState::Dropped;
        FWaiting.clear();
        // Workers are destroyed on the UI thread only (deleteLater), and this
        // thread does not run events while it waits: the list stays valid.
        Workers.assign(FWorkers.begin(), FWorkers.end());
        for (TWorkerThread* Worker : Workers)
            Worker->Cancel();
    }
    FHandedOver.notify_all();
    // The waiters are released before this, because a worker asleep in HandOver could not end
    // while this thread blocks in wait().
    for (TWorkerThread* Worker : Workers)
        Worker->wait();
}

void TBackgroundWork::CancelAll() {
    std::lock_guard Guard(FLock);
    for (TWorkerThread* Worker : FWorkers)
        Worker->Cancel();
}

bool TBackgroundWork::IsClosing() const {
    std::lock_guard Guard(FLock);
    return FClosing;
}

void TBackgroundWork::Reopen() {
    std::lock_guard Guard(FLock);
    FClosing = false;
}

std::size_t TBackgroundWork::RunningWorkers() const {
    std::lock_guard Guard(FLock);
    std::size_t Count = 0;
    // A registered worker may not have started yet or may have finished already, so the size of
    // the set is not the answer.
    for (const TWorkerThread* Worker : FWorkers)
        Count += Worker->isRunning() ? 1 : 0;
    return Count;
}

void TBackgroundWork::Register(TWorkerThread* Worker) {
    std::lock_guard Guard(FLock);
    FWorkers.insert(Worker);
    // A worker made while the program closes never gets going.
    if (FClosing)
        Worker->Cancel();
}

void TBackgroundWork::Unregister(TWorkerThread* Worker) {
    std::lock_guard Guard(FLock);
    FWorkers.erase(Worker);
}
