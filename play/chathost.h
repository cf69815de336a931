#pragma once
// What the conversation window needs of the main window beyond the play screen:
// messages, the log, the quest-notes panel, the shop, the sounds and voice, the
// end of a conversation or of the whole adventure. The main window implements
// it; tests use a fake.
#include "play/playscreenhost.h"

#include <QString>
#include <memory>

class TBaseCharacter;
class TGameMasterVoice;
class TQuestNoteItem;
class TVoiceHost;

class TChatHost : public TPlayScreenHost {
public:
    virtual void ShowAppMessage(const QString& Text) = 0;
    virtual void LogMessage(const QString& Text) = 0;
    virtual void RefreshQuestNotes() = 0;
    // The shop of a store keeper; true when it closed with OK.
    virtual bool OnBuyItem(TBaseCharacter* Character) = 0;
    // The voice setting, the background loops and the activity indicator.
    virtual TVoiceHost& VoiceHost() = 0;
    // A voice of the window's own (the main window plays it through the sound output).
    virtual std::unique_ptr<TGameMasterVoice> MakeVoice(const QString& ApiKey) = 0;
    // Portraits are made when a conversation starts.
    virtual bool AutoGenerateImages() = 0;
    // Hides the conversation dock.
    virtual void OnLeaveConversation() = 0;
    virtual void EndAdventure() = 0;
    // The quest award window, modal.
    virtual void ShowQuestCompleted(const TQuestNoteItem& Note) = 0;
};
