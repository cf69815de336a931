#pragma once
// The output of the background loops and sound effects: one sound at a time,
// started without waiting, a loop repeating until something else plays or the
// sound is stopped. Qt Multimedia in the game, a recorder in tests.
#include <QString>

class TSoundPlayer {
public:
    virtual ~TSoundPlayer() = default;
    // Ends whatever plays and starts the WAV file; false when it cannot be played.
    virtual bool Play(const QString& FileName, bool Loop) = 0;
    // Ends whatever plays, at once.
    virtual void Stop() = 0;
};
