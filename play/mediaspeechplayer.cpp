#include "play/mediaspeechplayer.h"

#include "ai/gamemastervoice.h"
#include "play/soundserver.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

TMediaSpeechPlayer::TMediaSpeechPlayer(QObject* Parent)
    : QObject(Parent), FPlayer(new QMediaPlayer(this)), FOutput(new QAudioOutput(this)) {
    FPlayer->setAudioOutput(FOutput);
    connect(FPlayer, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus Status) {
        if (Status == QMediaPlayer::EndOfMedia || Status == QMediaPlayer::InvalidMedia)
            Finished();
    });
    // A file that cannot be played ends the speech too, so nobody waits for it.
    connect(FPlayer, &QMediaPlayer::errorOccurred, this, [this] { Finished(); });
}

TMediaSpeechPlayer::~TMediaSpeechPlayer() {
    FFinished = nullptr;
    FPlayer->stop();
}

void TMediaSpeechPlayer::Play(const QString& FileName) {
    FActive = true;
    FPlayer->setSource(QUrl::fromLocalFile(FileName));
    FPlayer->play();
}

void TMediaSpeechPlayer::Stop() {
    FActive = false;
    FPlayer->stop();
    // Closes the file, so that it can be deleted.
    FPlayer->setSource(QUrl());
}

bool TMediaSpeechPlayer::IsPlaying() const { return FActive; }

void TMediaSpeechPlayer::Finished() {
    if (!FActive)
        return;
    FActive = false;
    // The handler closes the player, which must not happen inside its own signal.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (FFinished)
                FFinished();
        },
        Qt::QueuedConnection);
}

std::unique_ptr<TGameMasterVoice> MakeGameMasterVoice(const QString& ApiKey, TVoiceHost* Host) {
    // Without a sound server the voice gets no player: it skips the playback
    // and goes on as if the speech had ended.
    std::unique_ptr<TSpeechPlayer> Player;
    if (SoundServerAvailable())
        Player = std::make_unique<TMediaSpeechPlayer>();
    return std::make_unique<TGameMasterVoice>(ApiKey, Host, std::move(Player));
}
