#pragma once
// The files the adventure editor exports and the import reads back, in one
// place so the two never drift apart: a JSON file is the adventure JSON itself;
// an ".adv" file has the Base64 text of the password on its first line (empty:
// none) and the Base64 text of the adventure JSON on the lines after it.
#include <QByteArray>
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

// The plain JSON file as written: UTF-8 with a byte-order mark, CR LF after
// every line.
QByteArray JSONFileBytes(const QString& JSON);
// The adventure file as written: line 1 the Base64 of the password, then the
// Base64 of the JSON in lines of 76; CR LF after every line, an empty last line
// when the JSON's length is a multiple of 57 bytes. ASCII only.
QByteArray AdventureFileBytes(const QString& Password, const QString& JSON);
