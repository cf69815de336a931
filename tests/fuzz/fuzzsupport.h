#pragma once
// What the fuzz targets share: the input as text, and the stand-ins for the
// world's catalogue and game context that the readers look equipment and the
// party up in. Every target swallows the exceptions a reader raises on bad text
// (they are its way to refuse it); the sanitizers report everything else.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

std::string FuzzBytes(const std::uint8_t* Data, std::size_t Size);
QString FuzzText(const std::uint8_t* Data, std::size_t Size);

// Installs a catalogue with a few items of each kind and a game context, once.
void UseFakeWorld();
