/*
 * Installs the object as the game context while it lives, then reinstates the previous one.
 */
#include "tests/support/fakegamecontext.h"

TFakeGameContext::TFakeGameContext() : FPrevious(GameContext()) { SetGameContext(this); }

TFakeGameContext::~TFakeGameContext() { SetGameContext(FPrevious); }

TParty& TFakeGameContext::MakeParty() {
    Party = std::make_unique<TParty>();
    return *Party;
}
