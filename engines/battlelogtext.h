#pragma once

#include <QString>

// The battle log's lines for a move. Joined rather than built with QString::arg,
// so that a title holding "%1" is written as it stands.
inline QString MovedText(const QString& Title, int X, int Y) {
    return Title + QStringLiteral(" moved to X:") + QString::number(X) + QStringLiteral(" Y:") + QString::number(Y);
}

inline QString StayedStillText(const QString& Title) { return Title + QStringLiteral(" stayed still"); }
