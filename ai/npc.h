#pragma once
// Who speaks an answer aloud: the persona put into the speaking instructions and
// the voice name ("None" for silence).
#include <QString>

struct TNPC {
    QString Name;
    QString Voice;
};

// The game-master voice as the worker threads use it: makes the speech of Text
// in the calling thread and queues its playback to the UI thread.
class TNpcSpeaker {
public:
    virtual ~TNpcSpeaker() = default;
    virtual void SpeakNPCAndWait(const TNPC& NPC, const QString& Text) = 0;
};
