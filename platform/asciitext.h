#pragma once
// UTF-8 text that is nearly always plain ASCII (stored adventures, the JSON
// the world model writes) made into a QString in one pass: widened byte by
// byte, sixteen bytes at a time where the processor allows, which is several
// times faster than decoding UTF-8.
#include <QString>

// Widens ASize bytes of AText into AOut, one character per byte; false when a
// byte is beyond ASCII (AOut then holds part of the text).
bool WidenAscii(const char* AText, qsizetype ASize, char16_t* AOut);

// The UTF-8 text AText of ASize bytes (ASCII widened, anything else decoded).
QString TextFromUtf8(const char* AText, qsizetype ASize);
