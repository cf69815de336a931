#pragma once
// The game's sound output on Qt Multimedia.
#include "platform/soundplayer.h"

#include <memory>

// The game's player (QSoundEffect); made on the UI thread.
std::unique_ptr<TSoundPlayer> MakeSoundPlayer();
