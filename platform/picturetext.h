#pragma once
// Pictures held as text (database columns, JSON): Base64 of the picture's file
// bytes in 76-character CR LF lines. Icon frames travel as bitmap (BMP) files,
// portraits and art as PNG files. Every conversion of a picture to text or back
// goes through these four routines.
#include <QImage>
#include <QString>

// A null picture gives empty text.
QString BitmapToBase64(const QImage& Bitmap);
QString PNGToBase64(const QImage& Image);
// Both raise EBase64Error when the text is not Base64 or its bytes are not a
// picture of that format; nothing half-made is returned.
QImage Base64ToBitmap(const QString& Text);
QImage Base64ToPNG(const QString& Text);
