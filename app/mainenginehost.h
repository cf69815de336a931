#pragma once
// The main window as the play engines' host: every call goes to TfrmMain.
#include <memory>

class TEngineHost;
class TfrmMain;

std::unique_ptr<TEngineHost> MakeMainEngineHost(TfrmMain& Main);
