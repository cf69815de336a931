#pragma once
// Whether this session has a sound server to play through. Qt Multimedia on Linux
// plays through PulseAudio (or PipeWire's PulseAudio socket); without one it
// prints a warning at every player it makes and plays nothing, so the program
// then makes no player at all and stays silent and quiet.
#include <QString>

bool SoundServerAvailable();

// The same check made afresh (the one above is made once per run): the server
// named by PULSE_SERVER, else the usual per-user and system sockets.
bool SoundServerListening();
// The same for a given value of PULSE_SERVER.
bool SoundServerListening(const QString& PulseServer);
