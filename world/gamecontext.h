#pragma once
// What the world model needs of the running game (the player's party, the log,
// sounds). The main window implements it; tests install a fake. The world model
// never reaches up to the main window directly.
#include <QString>

class TGameContext {
public:
    virtual ~TGameContext() = default;
};

// The context in force; never null (a silent default stands in until one is set).
TGameContext* GameContext();
// Installs a context (nullptr restores the silent default).
void SetGameContext(TGameContext* Context);
