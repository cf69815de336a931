#pragma once
// The main window as the conversation window's host: every call goes to TfrmMain.
#include <memory>

class TChatHost;
class TfrmMain;

std::unique_ptr<TChatHost> MakeMainChatHost(TfrmMain& Main);
