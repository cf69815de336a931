/*
 * Creates, recolours and serialises icon bitmaps and names their export files. IconToJSON writes
 * the pixels as rows of hex colours under one key, and ApplyRefinement reads the same layout back
 * into a bitmap, changing it in place row by row. Fill and replace compare fully opaque colours,
 * so callers may pass colours with or without alpha. Export names depend on the order of the
 * entries in ExportFilters.
 */
#include "creation/iconimage.h"

#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <stack>

namespace {
bool InCells(const QImage& ABitmap, int X, int Y) {
    return X >= 0 && Y >= 0 && X < cIconSize && Y < cIconSize && ABitmap.valid(X, Y);
}

// Six hexadecimal digits of an entry as a colour; nothing for another length,
// and the flag set for six characters that are not all hexadecimal digits.
QRgb EntryColour(QString AText, bool& ABadDigits) {
    ABadDigits = false;
    AText = AText.trimmed();
    if (AText.startsWith(QLatin1Char('#')))
        AText.remove(0, 1);
    // Another length is no error: "#FFF" gives black and ABadDigits stays false.
    if (AText.size() != 6)
        return qRgb(0, 0, 0);
    for (QChar ch : AText)
        if (!QStringLiteral("0123456789ABCDEFabcdef").contains(ch)) {
            ABadDigits = true;
            return qRgb(0, 0, 0);
        }
    // "#FF8000" becomes 0xFF8000 and splits into 255, 128 and 0.
    const uint value = AText.toUInt(nullptr, 16);
    return qRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}
} // namespace

QImage NewIconBitmap() {
    QImage bitmap(cIconSize, cIconSize, QImage::Format_RGB888);
    bitmap.fill(Qt::white);
    return bitmap;
}

void FloodFill(QImage& ABitmap, int X, int Y, QRgb ATarget, QRgb AReplacement) {
    // QImage::pixel returns full alpha for an RGB888 image, so a target without it would never
    // match.
    ATarget |= 0xFF000000u;
    AReplacement |= 0xFF000000u;
    // Without this return a painted cell would still match ATarget and the loop would never end.
    if (ATarget == AReplacement)
        return;
    // An explicit stack avoids deep recursion on a large area. A point may be pushed more than
    // once; the test after pop drops it once it is painted. Diagonal neighbours do not join areas.
    std::stack<QPoint> points;
    points.push(QPoint(X, Y));
    while (!points.empty()) {
        const QPoint p = points.top();
        points.pop();
        if (!InCells(ABitmap, p.x(), p.y()) || ABitmap.pixel(p) != ATarget)
            continue;
        ABitmap.setPixel(p, AReplacement);
        points.push(QPoint(p.x() + 1, p.y()));
        points.push(QPoint(p.x() - 1, p.y()));
        points.push(QPoint(p.x(), p.y() + 1));
        points.push(QPoint(p.x(), p.y() - 1));
    }
}

void ReplaceColour(QImage& ABitmap, QRgb AFrom, QRgb ATo) {
    AFrom |= 0xFF000000u;
    for (int y = 0; y < ABitmap.height(); ++y)
        for (int x = 0; x < ABitmap.width(); ++x)
            if (ABitmap.pixel(x, y) == AFrom)
                ABitmap.setPixel(x, y, ATo | 0xFF000000u);
}

// Two digits with a leading zero for each channel: 255, 128 and 0 give "#FF8000". Alpha is left
// out.
QString ColourToHex(QRgb AColour) {
    return QStringLiteral("#%1%2%3")
        .arg(qRed(AColour), 2, 16, QLatin1Char('0'))
        .arg(qGreen(AColour), 2, 16, QLatin1Char('0'))
        .arg(qBlue(AColour), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString IconToJSON(const QImage& ABitmap) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (int y = 0; y < cIconSize; ++y) {
        nlohmann::ordered_json row = nlohmann::ordered_json::array();
        // Pixels outside a smaller bitmap are sent as white, so the grid has 32 rows of 32
        // entries.
        for (int x = 0; x < cIconSize; ++x)
            row.push_back(ColourToHex(ABitmap.valid(x, y) ? ABitmap.pixel(x, y) : qRgb(255, 255, 255)).toStdString());
        rows.push_back(std::move(row));
    }
    nlohmann::ordered_json grid = nlohmann::ordered_json::object();
    grid["image"] = std::move(rows);
    return QString::fromStdString(grid.dump());
}

TRefinementResult ApplyRefinement(QImage& ABitmap, const QString& AReply) {
    TRefinementResult result;
    const nlohmann::json reply = nlohmann::json::parse(AReply.toStdString(), nullptr, false);
    if (reply.is_discarded()) {
        result.Message = QStringLiteral("Could not parse AI response as JSON.");
        result.PutReplyInPrompt = true;
        return result;
    }
    // The key must be known to exist before reply["image"], as indexing a const object by a
    // missing key is undefined.
    if (!reply.is_object() || !reply.contains("image") || reply["image"].is_null()) {
        result.Message = QStringLiteral("Response JSON is missing \"image\"");
        return result;
    }
    const nlohmann::json& image = reply["image"];
    if (!image.is_array()) {
        result.Message = QStringLiteral("Response \"image\" is not a list of rows.");
        return result;
    }
    if (image.size() > size_t(cIconSize)) {
        result.Message = QStringLiteral("Response has more than 32 rows.");
        result.PutReplyInPrompt = true;
        return result;
    }
    // A shorter reply is accepted and leaves the remaining cells as they were.
    for (int r = 0; r < int(image.size()); ++r) {
        const nlohmann::json& row = image[size_t(r)];
        if (!row.is_array()) {
            result.Message = QStringLiteral("Row %1 is not a list of color entries.").arg(r);
            return result;
        }
        if (row.size() > size_t(cIconSize)) {
            result.Message = QStringLiteral("Row %1 has more than 32 color entries.").arg(r);
            return result;
        }
        for (int c = 0; c < int(row.size()); ++c) {
            const nlohmann::json& entry = row[size_t(c)];
            bool badDigits = !entry.is_string();
            const QRgb colour =
                badDigits ? qRgb(0, 0, 0) : EntryColour(QString::fromStdString(entry.get<std::string>()), badDigits);
            if (badDigits) {
                // Cells already written stay. A bad entry at row 5, column 3 leaves rows 0 to 4
                // and the first three cells of row 5 written, with RowsWritten at 5.
                result.Message = QStringLiteral("Row %1 has a color entry that is not a hex color.").arg(r);
                return result;
            }
            if (ABitmap.valid(c, r))
                ABitmap.setPixel(c, r, colour);
        }
        result.RowsWritten = r + 1;
    }
    return result;
}

QString ExportFilters() { return QStringLiteral("Bitmap Files (*.bmp);;PNG Files (*.png);;All Files (*.*)"); }

QString ExportFileName(const QString& AName, int AFilterIndex) {
    if (!QFileInfo(AName).suffix().isEmpty())
        return AName;
    // Index 1 is the PNG entry of ExportFilters: "icon" becomes "icon.png" with it and "icon.bmp"
    // with index 0 or 2.
    return AName + (AFilterIndex == 1 ? QStringLiteral(".png") : QStringLiteral(".bmp"));
}

bool ExportsAsPNG(const QString& AFileName) {
    return QFileInfo(AFileName).suffix().compare(QStringLiteral("png"), Qt::CaseInsensitive) == 0;
}
