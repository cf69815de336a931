/*
 * Turns text into spoken audio through the model service and plays it. A request on the UI thread
 * takes a new speech number and starts a background job, which calls the service, writes an mp3
 * file and posts its path or a failure text back. On the UI thread that number is compared with
 * the current one, so a replaced speech is not played and its file is deleted. Jobs hold the
 * shared state rather than the voice, which may be destroyed before they finish. A worker can also
 * make a speech itself and use the same return path.
 */
#include "ai/gamemastervoice.h"

#include "ai/backgroundwork.h"
#include "ai/modelfailure.h"
#include "ai/speechplayer.h"
#include "ai/uithread.h"
#include "ai/voicehost.h"
#include "ai/workerthread.h"
#include "platform/httpclient.h"
#include "platform/jsonwriter.h"
#include "storage/datamodule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

namespace {

constexpr std::chrono::milliseconds cConnectTimeout{30000};
constexpr std::chrono::milliseconds cRequestTimeout{120000};

const char* const cSceneRole =
    "You are a fantasy Dungeon Master. If the input is a plain description of a room, object, or event, "
    "rewrite it as a very brief but dramatic, immersive scene told in second-person. Your tone is "
    "atmospheric, vivid, and adventurous.  Again be brief!";

// How a speech that could not be made is reported, for the exception being
// handled: a refused request has its own text and the reason under it, and one
// that got no answer says why under "TTS failed".
QString FailureText() {
    // Throwing again lets the handlers sort the exception by type. It works only inside a catch
    // block, since a bare throw with nothing being handled ends the program.
    try {
        throw;
    } catch (const ESpeechError& Error) {
        return QString::fromStdString(Error.what());
    } catch (...) {
        return WithReason(QStringLiteral("TTS failed"), TModelFailure::FromCurrentException());
    }
}

QString CreativeModel() { return dmData ? dmData->ModelNames().Creative : QString(); }

QString SceneRequest(const QString& Key, const QString& Model, const QString& Text) {
    TJsonTextWriter json(true);
    json.WriteStartObject();
    json.Write("model", Model);
    json.WritePropertyName("messages");
    json.WriteStartArray();
    json.WriteStartObject();
    json.Write("role", "system");
    json.Write("content", cSceneRole);
    json.WriteEndObject();
    json.WriteStartObject();
    json.Write("role", "user");
    json.Write("content", QStringLiteral("Create a brief descrition for: ") + Text +
                              QStringLiteral(" Dont elaborate on items not in the description such as "
                                             "characters or scenes since they may not actually be in the game."));
    json.WriteEndObject();
    json.WriteEndArray();
    json.WriteEndObject();

    // The rewrite only adds colour: whatever goes wrong, the plain speech goes on.
    try {
        THttpResponse reply = PostModelJson("/chat/completions", json.Utf8(), Key, cConnectTimeout, cRequestTimeout);
        if (reply.Status != 200)
            return QString();
        // A parse error, or a key that at() does not find, throws and ends in the handler below as
        // an empty scene.
        nlohmann::json body = nlohmann::json::parse(reply.Body);
        const auto& choices = body.at("choices");
        if (!choices.is_array() || choices.empty())
            return QString();
        const auto& content = choices.at(0).at("message").at("content");
        if (!content.is_string())
            return QString();
        return QString::fromStdString(content.get<std::string>()).trimmed();
    } catch (const std::exception&) {
        return QString();
    }
}

} // namespace

// Held jointly by the voice and its jobs, so the folder stays until the last of them lets go;
// QTemporaryDir then deletes it with its content.
struct TGameMasterVoice::TShared {
    QTemporaryDir Folder{QDir(QDir::tempPath()).filePath(QStringLiteral("torvel-voice-XXXXXX"))};
    // The first speech gets number 1, which leaves 0 free to mean that none was started.
    std::atomic<unsigned> Generation{0};
    std::atomic<unsigned> FileCount{0};
    // The voice while it lives; read and cleared on the UI thread only.
    TGameMasterVoice* Owner = nullptr;
};

namespace {

QString SpeechRequest(const QString& Key, const std::shared_ptr<TGameMasterVoice::TShared>& Shared, const QString& Text,
                      const TNPC& NPC);

} // namespace

bool TGameMasterVoice::IsSilent(const QString& Voice) {
    return Voice.isEmpty() || Voice.toLower() == QStringLiteral("none");
}

TGameMasterVoice::TGameMasterVoice(const QString& ApiKey, TVoiceHost* Host, std::unique_ptr<TSpeechPlayer> Player)
    : FApiKey(ApiKey), FHost(Host), FMediaPlayer(std::move(Player)), FShared(std::make_shared<TShared>()) {
    FShared->Owner = this;
    if (FMediaPlayer)
        FMediaPlayer->SetFinishedHandler([this] { OnPlaybackDone(); });
}

TGameMasterVoice::~TGameMasterVoice() {
    // From here on, a result still to be delivered finds no owner and only deletes its file.
    FShared->Owner = nullptr;
    // Nobody hears a speech of a voice that is gone: its request ends now.
    if (FMaker)
        FMaker->Cancel();
    if (FMediaPlayer) {
        // The handler captures this, so it goes before Stop, lest the player report an end to a
        // voice being destroyed.
        FMediaPlayer->SetFinishedHandler(nullptr);
        FMediaPlayer->Stop();
    }
}

QString TGameMasterVoice::SpeechFolder() const { return FShared->Folder.path(); }

bool TGameMasterVoice::AdventureOpen() const { return FHost && FHost->HasOpenAdventure(); }

bool TGameMasterVoice::AdventureCompleted() const { return FHost && FHost->IsAdventureCompleted(); }

QString TGameMasterVoice::DescribeScene(const QString& Text) const {
    return SceneRequest(FApiKey, CreativeModel(), Text);
}

QString TGameMasterVoice::SynthesizeSpeech(const QString& Text, const TNPC& NPC) const {
    return SpeechRequest(FApiKey, FShared, Text, NPC);
}

namespace {

QString SpeechRequest(const QString& Key, const std::shared_ptr<TGameMasterVoice::TShared>& Shared, const QString& Text,
                      const TNPC& NPC) {
    TJsonTextWriter json(true);
    json.WriteStartObject();
    json.Write("model", "gpt-4o-mini-tts");
    json.Write("input", Text);
    json.Write("voice", NPC.Voice.toLower());
    json.Write("response_format", "mp3");
    json.Write("instructions", QStringLiteral("Dialect:You are a ") + NPC.Name +
                                   QStringLiteral(" in an RPC adventure. Tone:Friendly and spirited, with a "
                                                  "sense of adventure and enthusiasm!"));
    json.WriteEndObject();

    THttpResponse reply = PostModelJson("/audio/speech", json.Utf8(), Key, cConnectTimeout, cRequestTimeout);
    if (reply.Status != 200)
        throw ESpeechError(
            WithReason(
                QStringLiteral("TTS failed: %1 %2").arg(reply.Status).arg(QString::fromStdString(reply.StatusText)),
                TModelFailure::FromStatus(reply))
                .toStdString());
    if (!Shared->Folder.isValid())
        throw ESpeechError("TTS failed: no private folder for the speech file");

    // Every speech gets a file of its own, so a speech still being made never
    // overwrites one that is playing.
    QString name = QDir(Shared->Folder.path()).filePath(QStringLiteral("gm_narration-%1.mp3").arg(++Shared->FileCount));
    QFile file(name);
    // A short write counts as a failure too; the partial file is removed and no path to it is
    // returned.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reply.Body.data(), qint64(reply.Body.size())) != qint64(reply.Body.size())) {
        file.remove();
        throw ESpeechError("TTS failed: the speech file could not be written");
    }
    file.close();
    return name;
}

} // namespace

// Moving the number on makes an earlier result stale: with speech 4 under way this returns 5, and
// the file of 4 is deleted when it arrives. FMaker is left empty for a caller that makes the
// speech itself; StartTask fills it in.
unsigned TGameMasterVoice::NextSpeech() {
    if (FMaker)
        FMaker->Cancel();
    FMaker = nullptr;
    FMaking = true;
    return ++FShared->Generation;
}

// Has to be called on the UI thread, where FMaker and FMaking are kept. MakeSpeech must not touch
// the voice, which may be gone by the time it runs.
void TGameMasterVoice::StartTask(std::function<QString()> MakeSpeech, bool IndicatorOn) {
    unsigned generation = NextSpeech();
    if (IndicatorOn && FHost)
        FHost->SetActivityIndicator(true);
    std::shared_ptr<TShared> shared = FShared;
    // Kept, so that giving the speech up cancels its request.
    FMaker = TBackgroundWork::Instance().Start([shared, generation, MakeSpeech = std::move(MakeSpeech)] {
        QString file, failure;
        try {
            // A failure travels as text, and a result is posted either way; without one FMaking
            // would stay set.
            file = MakeSpeech();
        } catch (...) {
            failure = FailureText();
        }
        PostResult(shared, generation, file, failure);
    });
}

void TGameMasterVoice::CancelSpeech() {
    if (!FMaking)
        return;
    // A result still on its way finds a later number and is dropped.
    ++FShared->Generation;
    // The raised number also covers a speech made in a caller's worker, which has no FMaker;
    // cancelling ends the request early.
    if (FMaker)
        FMaker->Cancel();
    FMaker = nullptr;
    FMaking = false;
    if (FHost)
        FHost->SetActivityIndicator(false);
    // The callback comes last, when the state is settled, so it may ask for a new speech.
    if (FOtherCallBack)
        FOtherCallBack();
}

// From any thread: hands the end of a speech being made to the UI thread, where
// the voice, if it still lives, plays it or reports the failure.
void TGameMasterVoice::PostResult(const std::shared_ptr<TShared>& Shared, unsigned Generation, const QString& FileName,
                                  const QString& Failure) {
    // The owner is tested inside the posted call, on the UI thread where the destructor clears it;
    // if tested earlier, it could vanish before the call ran.
    TBackgroundWork::Instance().Post([Shared, Generation, FileName, Failure] {
        if (Shared->Owner)
            Shared->Owner->QueueResult(Generation, FileName, Failure);
        else if (!FileName.isEmpty())
            QFile::remove(FileName);
    });
}

// On the UI thread: the end of a speech being made.
void TGameMasterVoice::QueueResult(unsigned Generation, QString FileName, QString Failure) {
    // A speech asked for later replaces this one.
    if (Generation != FShared->Generation) {
        if (!FileName.isEmpty())
            QFile::remove(FileName);
        return;
    }
    FMaking = false;
    FMaker = nullptr;
    if (!Failure.isEmpty())
        SpeechFailed(Failure);
    else
        PlayAudioFile(FileName);
}

void TGameMasterVoice::SpeakAsDungeonMaster(const QString& ScenePrompt, const TNPC& NPC) {
    if (!AdventureOpen())
        return;
    // Comes before the silence test, so asking for a silent voice still ends the playback under
    // way.
    Stop();
    if (IsSilent(NPC.Voice))
        return;
    // Copied here for the job to own, since it may outlive the voice.
    QString key = FApiKey, model = CreativeModel();
    std::shared_ptr<TShared> shared = FShared;
    StartTask(
        [key, model, shared, ScenePrompt, NPC] {
            QString scene = SceneRequest(key, model, ScenePrompt);
            return SpeechRequest(key, shared, scene, NPC);
        },
        true);
}

void TGameMasterVoice::Narrate(const QString& ScenePrompt) {
    SpeakAsDungeonMaster(ScenePrompt, TNPC{QStringLiteral("Game Master"), FHost ? FHost->GMVoice() : QString()});
}

void TGameMasterVoice::SpeakNPC(const TNPC& NPC, const QString& DialogueLine) {
    // Unlike narration, a character's line is not spoken once the adventure is completed.
    if (!AdventureOpen() || AdventureCompleted())
        return;
    Stop();
    if (IsSilent(NPC.Voice))
        return;
    QString key = FApiKey;
    std::shared_ptr<TShared> shared = FShared;
    StartTask([key, shared, DialogueLine, NPC] { return SpeechRequest(key, shared, DialogueLine, NPC); }, false);
}

// Makes the speech in the calling worker but keeps the bookkeeping on the UI thread. True means
// that the file was made, not that it plays: a later speech may replace it first. The voice has to
// outlive the call, since its key and shared state are used directly.
bool TGameMasterVoice::SpeakNPCAndWait(const TNPC& NPC, const QString& DialogueLine) {
    // The checks and the stop touch the main window and the player: UI thread.
    unsigned generation = 0;
    auto checks = [&] {
        if (!AdventureOpen() || AdventureCompleted() || IsSilent(NPC.Voice))
            return;
        Stop();
        generation = NextSpeech();
    };
    // The checks write generation by reference, so they have to be finished when this call
    // returns. A number still 0 means that they refused.
    RunOnUiThread(checks);
    if (generation == 0)
        return false;

    QString file, failure;
    try {
        file = SpeechRequest(FApiKey, FShared, DialogueLine, NPC);
    } catch (...) {
        failure = FailureText();
    }
    PostResult(FShared, generation, file, failure);
    return failure.isEmpty();
}

void TGameMasterVoice::SpeechFailed(const QString& Failure) {
    if (FHost) {
        FHost->SetActivityIndicator(false);
        FHost->LogMessage(Failure);
    }
    if (FOtherCallBack)
        FOtherCallBack();
}

void TGameMasterVoice::PlayAudioFile(const QString& FileName) {
    if (!QFileInfo::exists(FileName))
        return;
    if (FHost) {
        FHost->PlaySoundItem(QString(), false);
        FHost->SetActivityIndicator(false);
    }
    // The old file goes before FPlayingFile is overwritten, as its path would be lost otherwise.
    DeleteCurrentFile();
    FPlayingFile = FileName;
    if (FOtherCallBack)
        FOtherCallBack();
    // Without a player the speech counts as played at once: its file is deleted and the music loop
    // may come back.
    if (FMediaPlayer)
        FMediaPlayer->Play(FileName);
    else
        OnPlaybackDone();
}

void TGameMasterVoice::OnPlaybackDone() {
    // The player is stopped first, so that it is done with the file about to be deleted.
    if (FMediaPlayer)
        FMediaPlayer->Stop();
    DeleteCurrentFile();
    if (FRespectMusicLoops && FHost)
        FHost->PlaySoundItem(FHost->LastPlayLoop(), true);
}

void TGameMasterVoice::Stop() {
    if (FMediaPlayer && FMediaPlayer->IsPlaying()) {
        FMediaPlayer->Stop();
        DeleteCurrentFile();
    }
    if (FHost)
        FHost->SetActivityIndicator(false);
}

void TGameMasterVoice::DeleteCurrentFile() {
    // Clearing the path lets the function be called again at no cost: the second call finds
    // nothing to delete.
    if (!FPlayingFile.isEmpty()) {
        QFile::remove(FPlayingFile);
        FPlayingFile.clear();
    }
}
