#pragma once
// Text files written on other systems: the byte-order mark decides; without one
// the bytes are UTF-8 when they are valid UTF-8, else Windows-1252 (the code page
// such files were written in).
#include <QByteArray>
#include <QString>

QString DecodeTextFile(const QByteArray& Bytes);
// Windows-1252 bytes as text (Latin-1 with 32 printable characters in 0x80..0x9F).
QString DecodeWindows1252(const QByteArray& Bytes);
