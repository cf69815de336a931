#pragma once
// Speech played through Qt Multimedia.
#include "ai/speechplayer.h"

#include <QObject>
#include <memory>

class QAudioOutput;
class QMediaPlayer;
class QString;
class TGameMasterVoice;
class TVoiceHost;

class TMediaSpeechPlayer : public QObject, public TSpeechPlayer {
public:
    explicit TMediaSpeechPlayer(QObject* Parent = nullptr);
    ~TMediaSpeechPlayer() override;

    void Play(const QString& FileName) override;
    void Stop() override;
    bool IsPlaying() const override;
    void SetFinishedHandler(std::function<void()> Handler) override { FFinished = std::move(Handler); }

private:
    void Finished();

    QMediaPlayer* FPlayer;
    QAudioOutput* FOutput;
    std::function<void()> FFinished;
    bool FActive = false;
};

// A game-master voice that plays through the computer's sound output; silent
// when the session has no sound server.
std::unique_ptr<TGameMasterVoice> MakeGameMasterVoice(const QString& ApiKey, TVoiceHost* Host);
