#pragma once
// The game master's voice: rewrites a plain description as a short dramatic
// scene, turns text into speech with the model service and plays it, telling a
// caller when playback starts and restoring the background music afterwards.
//
// Speech is made off the UI thread (a job of the owner of background work,
// which the voice keeps so it can cancel it, or the calling worker for
// SpeakNPCAndWait); playing, the activity indicator and the sounds stay on the
// UI thread, reached through the owner's Post.
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>

class TSpeechPlayer;
class TVoiceHost;
class TWorkerThread;

// Who speaks: the persona put into the speaking instructions, and the voice
// name ("None" for silence), sent lower-cased.
struct TNPC {
    QString Name;
    QString Voice;
};

// A speech request the service refused: "TTS failed: <status> <reason>", and on
// a line under it why (the service's own message, when to try again).
class ESpeechError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using TCallBack = std::function<void()>;

class TGameMasterVoice {
public:
    // The voice keeps this copy of the key for its whole life. Host may be null
    // (no adventure: nothing is spoken).
    TGameMasterVoice(const QString& ApiKey, TVoiceHost* Host, std::unique_ptr<TSpeechPlayer> Player);
    ~TGameMasterVoice();
    TGameMasterVoice(const TGameMasterVoice&) = delete;
    TGameMasterVoice& operator=(const TGameMasterVoice&) = delete;

    // Narration: rewrite, speak, play; returns at once. Needs an open adventure,
    // completed or not.
    void SpeakAsDungeonMaster(const QString& ScenePrompt, const TNPC& NPC);
    // Narration in the game master's own voice from the settings.
    void Narrate(const QString& ScenePrompt);
    // Speaks a line unchanged; returns at once.
    void SpeakNPC(const TNPC& NPC, const QString& DialogueLine);
    // From a worker thread: makes the speech in the calling thread and queues
    // its playback. False when nothing was made (silence, no adventure, or a
    // failed request, which is reported and still runs OnCallBack).
    bool SpeakNPCAndWait(const TNPC& NPC, const QString& DialogueLine);
    // Stops a playback under way and switches the activity indicator off. A
    // speech still being made goes on (CancelSpeech gives it up).
    void Stop();
    // Gives up the speech being made: its request ends at once and nothing of
    // it plays. OnCallBack runs as for a speech that could not be made, so a
    // caller waiting to show its answer goes on. A playback under way is left
    // alone (Stop ends it); without a speech being made nothing happens.
    void CancelSpeech();
    // A speech was asked for and has neither started playing nor failed yet.
    bool MakingSpeech() const { return FMaking; }

    // Called on the UI thread when playback of a speech starts, and also when a
    // speech could not be made, so that a caller waiting to show its answer
    // always goes on.
    void SetOnCallBack(TCallBack CallBack) { FOtherCallBack = std::move(CallBack); }
    bool RestoreBackgroundMusic() const { return FRespectMusicLoops; }
    void SetRestoreBackgroundMusic(bool Value) { FRespectMusicLoops = Value; }

    // The voice's private folder for its speech files (mode 0700, removed with
    // the voice).
    QString SpeechFolder() const;

    // The service calls; safe on any thread, each request on its own connection.
    // An empty scene when the rewrite fails in any way.
    QString DescribeScene(const QString& Text) const;
    // Writes the speech into a new file of the voice's folder and returns its
    // path; raises ESpeechError (or EHttpError without an answer).
    QString SynthesizeSpeech(const QString& Text, const TNPC& NPC) const;

    // Whether a voice name means silence: empty or "none" in any letter case.
    static bool IsSilent(const QString& Voice);

    // What a speech being made shares with the voice; outlives the voice until
    // the speech is done.
    struct TShared;

private:
    static void PostResult(const std::shared_ptr<TShared>& Shared, unsigned Generation, const QString& FileName,
                           const QString& Failure);

    void StartTask(std::function<QString()> MakeSpeech, bool IndicatorOn);
    // A new speech number; the speech being made, if any, is dropped and its
    // request cancelled.
    unsigned NextSpeech();
    void QueueResult(unsigned Generation, QString FileName, QString Failure);
    void PlayAudioFile(const QString& FileName);
    void OnPlaybackDone();
    void SpeechFailed(const QString& Failure);
    void DeleteCurrentFile();
    bool AdventureOpen() const;
    bool AdventureCompleted() const;

    QString FApiKey;
    TVoiceHost* FHost;
    std::unique_ptr<TSpeechPlayer> FMediaPlayer;
    TCallBack FOtherCallBack;
    bool FRespectMusicLoops = true;
    std::shared_ptr<TShared> FShared;
    QString FPlayingFile;
    // Between asking for a speech and its playback or failure (UI thread).
    bool FMaking = false;
    // The worker making the current speech; a speech made in a caller's worker
    // (SpeakNPCAndWait) has none here and is only dropped when given up.
    QPointer<TWorkerThread> FMaker;
};
