#pragma once
// What the game-master voice needs of the main window. The main window
// implements it; without one the voice speaks to nobody and changes nothing.
// Every member is called on the UI thread.
#include <QString>

class TVoiceHost {
public:
    virtual ~TVoiceHost() = default;
    // An adventure is open (the voice is silent without one).
    virtual bool HasOpenAdventure() const { return false; }
    // The open adventure has been completed (NPCs fall silent then; narration goes on).
    virtual bool IsAdventureCompleted() const { return false; }
    // The voice chosen in the settings (GMVoice), "None" for silence.
    virtual QString GMVoice() const { return QStringLiteral("None"); }
    // The play screen's activity indicator.
    virtual void SetActivityIndicator(bool On) {}
    // Plays a named background sound; an empty name stops the background sound.
    virtual void PlaySoundItem(const QString& Name, bool Loop) {}
    // The background loop played last, to restart when a speech ends.
    virtual QString LastPlayLoop() const { return QString(); }
    // A line for the game log (how a failed speech is reported).
    virtual void LogMessage(const QString& Text) {}
};
