#pragma once
// A sound player for tests: plays nothing, records every call.
#include "play/soundplayer.h"

#include <QStringList>

class TRecordingSoundPlayer : public TSoundPlayer {
public:
    // "play <file>", "loop <file>" and "stop", in order.
    QStringList Calls;
    bool Playable = true;

    bool Play(const QString& FileName, bool Loop) override {
        Calls << (Loop ? QStringLiteral("loop ") : QStringLiteral("play ")) + FileName;
        return Playable;
    }
    void Stop() override { Calls << QStringLiteral("stop"); }
};
