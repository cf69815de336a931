#pragma once
// What the fuzz targets share: the input as text, and the stand-ins for the
// world's catalogue and game context that the readers look equipment and the
// party up in. Every target swallows the exceptions a reader raises on bad text
// (they are its way to refuse it); the sanitizers report everything else.
#include "storage/datamodule.h"
#include "tests/support/fakeopenai.h"

#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

std::string FuzzBytes(const std::uint8_t* Data, std::size_t Size);
QString FuzzText(const std::uint8_t* Data, std::size_t Size);

// Installs a catalogue with a few items of each kind and a game context, once.
void UseFakeWorld();

// A fake model service on loopback that the model client is pointed at, and a
// data module of its own folder with a key, installed as dmData. With
// Catalogues, the world's stand-ins are installed first and the module's seeded
// catalogues then take their place.
struct TFuzzModelService {
    explicit TFuzzModelService(bool Catalogues = false);

    TFakeOpenAiServer Server;
    QTemporaryDir Folder;
    std::unique_ptr<TdmData> Data;
};
