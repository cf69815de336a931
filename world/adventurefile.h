#pragma once
// The files the adventure editor exports, as the import reads them: a JSON file
// is the adventure JSON itself; an ".adv" file has the Base64 text of the
// password on its first line (empty: none) and the Base64 text of the adventure
// JSON on the lines after it.
#include <QString>

struct TAdventureFile {
    QString Password;
    QString JSON;
};

// Reads the file (by its extension, letter case ignored). Raises
// std::runtime_error when it cannot be read.
TAdventureFile ReadAdventureFile(const QString& FileName);
// The same from the file's text.
TAdventureFile ParseAdventureFile(const QString& Text, bool IsAdv);
