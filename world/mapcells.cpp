/*
 * Splits map text into items and keeps the first character of each item that fits on the map,
 * which is all that CountsAs looks at.
 */
#include "world/mapcells.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>

QStringList SplitMapCodes(const QString& AText) {
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    return AText.split(separators, Qt::SkipEmptyParts);
}

TMapCells::TMapCells(const QString& AText, int AWidth, int AHeight)
    : FWidth(AWidth), FHeight(AHeight), FCodes(SplitMapCodes(AText)) {
    // In 64 bits: a wild size from an imported file must not wrap round.
    const qint64 cells = AWidth > 0 && AHeight > 0 ? static_cast<qint64>(AWidth) * AHeight : 0;
    FCount = static_cast<int>(std::min<qint64>(FCodes.size(), cells));
    FLeads.reserve(FCount);
    for (int k = 0; k < FCount; ++k) {
        const char16_t lead = FCodes[k].front().unicode();
        FLeads.push_back(lead > 0 && lead < 128 ? static_cast<char>(lead) : 0);
    }
}

bool TMapCells::CountsAs(qint64 K, const char* Digits) const {
    const char lead = FLeads[static_cast<size_t>(K)];
    // Zero is tested first because strchr also finds the string's closing null, so an item that is
    // not ASCII would otherwise match any set of digits.
    return lead != 0 && std::strchr(Digits, lead) != nullptr;
}
