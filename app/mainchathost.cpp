/*
 * Adapts the main window to the interface that a conversation calls back through. A call takes one
 * of two ways: play state such as the party, the adventure and the engines is asked of the
 * window's play screen host, while messages, purchases, the voice and the end of an adventure go
 * to TfrmMain itself. The adapter keeps nothing but a reference to the window, so it holds no
 * state that could go stale, and the window has to outlive it.
 */
#include "app/mainchathost.h"

#include "app/mainform.h"

#include "ai/gamemastervoice.h"
#include "engines/partyupkeep.h"
#include "play/awardforms.h"
#include "play/chathost.h"
#include "play/mediaspeechplayer.h"
#include "widgets/userprompts.h"

namespace {

class TMainChatHost : public TChatHost {
public:
    explicit TMainChatHost(TfrmMain& Main) : FMain(Main) {}

    TParty* MyParty() override { return Screen().MyParty(); }
    TParty* MyDroppedOffParty() override { return Screen().MyDroppedOffParty(); }
    TAdventure* ActiveAdventure() override { return Screen().ActiveAdventure(); }
    TLocation* NextLocation() override { return Screen().NextLocation(); }
    TGMEventManager* GameEvents() override { return Screen().GameEvents(); }
    TMapMode MapMode() override { return Screen().MapMode(); }
    TPlayEngineSeam* Engine(TMapMode Mode) override { return Screen().Engine(Mode); }
    void SetStatusText(int Index, const QString& Text) override { Screen().SetStatusText(Index, Text); }
    void EndBattle(bool AdventureEnds) override { Screen().EndBattle(AdventureEnds); }
    void LoadAdventure(TAdventure* Adventure) override { Screen().LoadAdventure(Adventure); }
    void UpdateParty() override { Screen().UpdateParty(); }
    TFallenMembers BuryTheDead(const QString& Cause) override { return Screen().BuryTheDead(Cause); }

    void ShowAppMessage(const QString& Text) override { FMain.ShowAppMessage(Text); }
    void LogMessage(const QString& Text) override { FMain.LogMessage(Text); }
    void RefreshQuestNotes() override { FMain.RefreshQuestNotes(); }
    bool OnBuyItem(TBaseCharacter* Character) override { return FMain.OnBuyItem(Character); }
    TVoiceHost& VoiceHost() override { return FMain.VoiceHost(); }
    // The voice receives a plain pointer to the window's voice host, so whoever owns the voice
    // must let go of it before that host is destroyed.
    std::unique_ptr<TGameMasterVoice> MakeVoice(const QString& ApiKey) override {
        return MakeGameMasterVoice(ApiKey, &FMain.VoiceHost());
    }
    bool AutoGenerateImages() override { return FMain.Session().Options().AuGenerateImages; }
    void OnLeaveConversation() override { FMain.OnLeaveConversation(); }
    void EndAdventure() override { FMain.EndAdventure(); }
    // The award window lives on the stack and is run to its end before this returns. The quest
    // note passed in is not read.
    void ShowQuestCompleted(const TQuestNoteItem&) override {
        TfrmQuestCompleted award(&FMain);
        award.Init();
        UserPrompts().ExecModal(award);
    }

private:
    TPlayScreenHost& Screen() { return FMain.PlayScreenHost(); }
    TfrmMain& FMain;
};

} // namespace

std::unique_ptr<TChatHost> MakeMainChatHost(TfrmMain& Main) { return std::make_unique<TMainChatHost>(Main); }
