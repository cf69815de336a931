#pragma once
// The main window as the play engines' host: the game state is its play
// session's, the rest goes to TfrmMain.
#include <memory>

class TEngineHost;
class TfrmMain;

std::unique_ptr<TEngineHost> MakeMainEngineHost(TfrmMain& Main);
