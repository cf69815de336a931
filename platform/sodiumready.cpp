/*
 * Runs sodium_init once, even with several threads calling, and remembers whether it succeeded.
 */
#include "platform/sodiumready.h"

#include <sodium.h>

#include <mutex>

bool SodiumReady() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = sodium_init() >= 0; });
    return ready;
}
