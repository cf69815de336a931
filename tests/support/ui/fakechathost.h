#pragma once
// A conversation host for tests: the party and adventure a test gives it, a
// silent voice setting, and a record of the messages, the log and the calls the
// conversation made of the main window.
#include "ai/gamemastervoice.h"
#include "ai/voicehost.h"
#include "play/chathost.h"

#include <QStringList>

class TFakeVoiceHost : public TVoiceHost {
public:
    QString Voice = QStringLiteral("None");
    QStringList Played;
    bool HasOpenAdventure() const override { return true; }
    QString GMVoice() const override { return Voice; }
    void PlaySoundItem(const QString& Name, bool) override { Played << Name; }
    QString LastPlayLoop() const override { return QStringLiteral("Town"); }
};

class TFakeChatHost : public TChatHost {
public:
    TParty* Party = nullptr;
    TAdventure* Adventure = nullptr;
    TFakeVoiceHost Voice;
    QStringList Messages, Log;
    int QuestRefreshes = 0, Shops = 0, Leaves = 0, Ends = 0, Awards = 0;

    TParty* MyParty() override { return Party; }
    TParty* MyDroppedOffParty() override { return nullptr; }
    TAdventure* ActiveAdventure() override { return Adventure; }
    TLocation* NextLocation() override { return nullptr; }
    TGMEventManager* GameEvents() override { return nullptr; }
    TMapMode MapMode() override { return mmOutDoor; }
    TPlayEngineSeam* Engine(TMapMode) override { return nullptr; }
    void SetStatusText(int, const QString&) override {}
    void EndBattle(bool) override {}
    void LoadAdventure(TAdventure*) override {}
    void ShowAppMessage(const QString& Text) override { Messages << Text; }
    void LogMessage(const QString& Text) override { Log << Text; }
    void RefreshQuestNotes() override { ++QuestRefreshes; }
    bool OnBuyItem(TBaseCharacter*) override { return ++Shops, true; }
    TVoiceHost& VoiceHost() override { return Voice; }
    std::unique_ptr<TGameMasterVoice> MakeVoice(const QString&) override { return nullptr; }
    bool AutoGenerateImages() override { return false; }
    void OnLeaveConversation() override { ++Leaves; }
    void EndAdventure() override { ++Ends; }
    void ShowQuestCompleted(const TQuestNoteItem&) override { ++Awards; }
};
