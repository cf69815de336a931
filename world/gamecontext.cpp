/*
 * Keeps the installed context as an atomic, unowned pointer and answers with one shared do-nothing
 * object while it is null.
 */
#include "world/gamecontext.h"

#include <atomic>

namespace {
TGameContext& SilentContext() {
    static TGameContext context;
    return context;
}
std::atomic<TGameContext*> CurrentContext{nullptr};
} // namespace

TGameContext* GameContext() {
    TGameContext* context = CurrentContext.load();
    return context ? context : &SilentContext();
}

void SetGameContext(TGameContext* Context) { CurrentContext.store(Context); }
