#pragma once
// Runs work on the UI thread and waits for it. Model requests block worker
// threads, but what they hand back (callbacks the model asks for, completion
// calls) changes game state and controls, which only the UI thread may touch.
// The hand-over goes through the owner of background work, which drops it when
// the program closes (ai/backgroundwork.h).
#include "ai/backgroundwork.h"

#include <QCoreApplication>
#include <QThread>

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
// travels back to the caller instead of unwinding through the event loop;
// EWorkDropped when the program closes before Work could run.
template <typename F>
auto RunOnUiThread(F&& Work) -> std::invoke_result_t<F&> {
    using TResult = std::invoke_result_t<F&>;
    if (IsUiThread())
        return Work();
    if constexpr (std::is_void_v<TResult>) {
        TBackgroundWork::Instance().HandOver([&Work] { Work(); });
    } else {
        std::optional<TResult> Result;
        TBackgroundWork::Instance().HandOver([&Work, &Result] { Result.emplace(Work()); });
        return std::move(*Result);
    }
}
