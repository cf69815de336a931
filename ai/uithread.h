#pragma once
// Runs work on the UI thread and waits for it. Model requests block worker
// threads, but what they hand back (callbacks the model asks for, completion
// calls) changes game state and controls, which only the UI thread may touch.
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

// True on the thread that runs the application's event loop (also true when no
// application object exists, so plain tools and tests call straight through).
inline bool IsUiThread() {
    QCoreApplication* App = QCoreApplication::instance();
    return !App || QThread::currentThread() == App->thread();
}

// Calls Work on the UI thread and returns its result; from the UI thread itself
// it calls Work directly. The caller waits until Work has run, so the UI thread
// must not be waiting for the caller meanwhile. An exception thrown by Work
// travels back to the caller instead of unwinding through the event loop.
template <typename F>
auto RunOnUiThread(F&& Work) -> std::invoke_result_t<F&> {
    using TResult = std::invoke_result_t<F&>;
    if (IsUiThread())
        return Work();
    std::exception_ptr Failure;
    if constexpr (std::is_void_v<TResult>) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                try {
                    Work();
                } catch (...) {
                    Failure = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        if (Failure)
            std::rethrow_exception(Failure);
    } else {
        std::optional<TResult> Result;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                try {
                    Result.emplace(Work());
                } catch (...) {
                    Failure = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        if (Failure)
            std::rethrow_exception(Failure);
        return std::move(*Result);
    }
}
