#pragma once
// libsodium is initialised once per process, by whichever user needs it first.
// False when the library cannot be used (no entropy source).
bool SodiumReady();
