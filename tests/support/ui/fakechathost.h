#pragma once
// A conversation host for tests: the party, adventure and place a test gives
// it, a voice setting a test may change (the window's own voice then plays
// through a speech player that plays nothing), and a record of the messages,
// the log and the calls the conversation made of the main window.
#include "ai/gamemastervoice.h"
#include "ai/speechplayer.h"
#include "ai/voicehost.h"
#include "engines/partyupkeep.h"
#include "play/chathost.h"

#include <QMap>
#include <QStringList>
#include <functional>
#include <memory>

// Plays nothing; a playback starts when Play is called and ends on Finish.
class TFakeSpeechPlayer : public TSpeechPlayer {
public:
    QStringList Files;
    bool Playing = false;
    std::function<void()> Finished;
    void Play(const QString& FileName) override {
        Files << FileName;
        Playing = true;
    }
    void Stop() override { Playing = false; }
    bool IsPlaying() const override { return Playing; }
    void SetFinishedHandler(std::function<void()> Handler) override { Finished = std::move(Handler); }
    void Finish() {
        Playing = false;
        if (Finished)
            Finished();
    }
};

class TFakeVoiceHost : public TVoiceHost {
public:
    QString Voice = QStringLiteral("None");
    QStringList Played;
    bool HasOpenAdventure() const override { return true; }
    QString GMVoice() const override { return Voice; }
    bool Completed = false;
    void PlaySoundItem(const QString& Name, bool) override { Played << Name; }
    bool IsAdventureCompleted() const override { return Completed; }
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
    TLocation* NextLocation() override { return Location; }
    TLocation* Location = nullptr;
    int PartyUpdates = 0;
    void UpdateParty() override { ++PartyUpdates; }
    TFallenMembers BuryTheDead(const QString&) override { return TFallenMembers(); }
    TGMEventManager* GameEvents() override { return nullptr; }
    TMapMode MapMode() override { return mmOutDoor; }
    TPlayEngineSeam* Engine(TMapMode) override { return nullptr; }
    // The last text of each status panel, by panel number.
    QMap<int, QString> StatusTexts;
    void SetStatusText(int Index, const QString& Text) override { StatusTexts[Index] = Text; }
    void EndBattle(bool) override {}
    void LoadAdventure(TAdventure*) override {}
    void ShowAppMessage(const QString& Text) override { Messages << Text; }
    void LogMessage(const QString& Text) override { Log << Text; }
    void RefreshQuestNotes() override { ++QuestRefreshes; }
    bool OnBuyItem(TBaseCharacter*) override { return ++Shops, true; }
    TVoiceHost& VoiceHost() override { return Voice; }
    // The window's voice, made as the main window makes it but playing through a fake.
    std::unique_ptr<TGameMasterVoice> MakeVoice(const QString& ApiKey) override {
        ++VoicesMade;
        auto player = std::make_unique<TFakeSpeechPlayer>();
        SpeechPlayer = player.get();
        auto voice = std::make_unique<TGameMasterVoice>(ApiKey, &Voice, std::move(player));
        MadeVoice = voice.get();
        return voice;
    }
    int VoicesMade = 0;
    TGameMasterVoice* MadeVoice = nullptr;
    TFakeSpeechPlayer* SpeechPlayer = nullptr;
    bool AutoGenerateImages() override { return AutoImages; }
    bool AutoImages = false;
    void OnLeaveConversation() override { ++Leaves; }
    void EndAdventure() override { ++Ends; }
    void ShowQuestCompleted(const TQuestNoteItem&) override { ++Awards; }
};
