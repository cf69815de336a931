#pragma once
// The picture rules of the icon editor, without its window: a 32 by 32 icon of
// 24-bit colour, the flood fill and the colour replacement, the colour grid
// exchanged with the model (a JSON object {"image": [[ "#RRGGBB", ...], ...]},
// one list per pixel row from the top), and the file name an export writes.
#include <QImage>
#include <QRgb>
#include <QString>

constexpr int cIconSize = 32;

// A new icon: 32 by 32, 24 bits per pixel, white.
QImage NewIconBitmap();

// Four-neighbour fill from (X, Y) over the pixels of colour ATarget within the
// 32 by 32 cells; nothing when ATarget equals AReplacement. Pixels that touch
// only at a corner are not reached.
void FloodFill(QImage& ABitmap, int X, int Y, QRgb ATarget, QRgb AReplacement);

// Every pixel of AFrom, over the whole picture, becomes ATo.
void ReplaceColour(QImage& ABitmap, QRgb AFrom, QRgb ATo);

// "#" and three two-digit upper-case hexadecimal numbers: red, green, blue.
QString ColourToHex(QRgb AColour);

// The grid as compact JSON text, 32 rows of 32 entries (pixels beyond a smaller
// picture read as white).
QString IconToJSON(const QImage& ABitmap);

// How a model reply was taken. With a Message the handling stopped there (rows
// written before it stay); PutReplyInPrompt asks the editor to show the reply
// text in place of its instruction.
struct TRefinementResult {
    QString Message;
    bool PutReplyInPrompt = false;
    int RowsWritten = 0;
};

// Writes the colour grid of a model reply into ABitmap. An entry is read after
// trimming blanks and one leading "#": six hexadecimal digits (either case) give
// the colour, any other length black. Replies of another shape end with a
// message; "ERROR" is the caller's business.
TRefinementResult ApplyRefinement(QImage& ABitmap, const QString& AReply);

// The export filters, in Qt's form, and the name written: a name without
// extension gets ".bmp" (first filter), ".png" (second) or ".bmp" (any other).
QString ExportFilters();
QString ExportFileName(const QString& AName, int AFilterIndex);
// PNG for a ".png" extension in any letter case, a BMP file otherwise.
bool ExportsAsPNG(const QString& AFileName);
