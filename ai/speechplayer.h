#pragma once
// The sound output a voice plays its speech through: Qt Multimedia in the game
// (play/), a silent recorder in tests. Used on the UI thread only.
#include <QString>
#include <functional>

class TSpeechPlayer {
public:
    virtual ~TSpeechPlayer() = default;
    // Opens the file and starts playing it.
    virtual void Play(const QString& FileName) = 0;
    // Stops and closes a playback under way.
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
    // Called once when a playback ends by itself, at its end or on an error,
    // never after Stop.
    virtual void SetFinishedHandler(std::function<void()> Handler) = 0;
};
