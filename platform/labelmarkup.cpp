/*
 * Turns label markup into HTML in one pass from left to right. Text between tags is escaped,
 * recognised tags become HTML elements, and unknown tags stay visible as plain text.
 */
#include "platform/labelmarkup.h"

#include <QRegularExpression>

namespace {

// A colour is passed through only in the #rgb / #rrggbb form or as a plain name,
// so nothing can break out of the style attribute.
bool SafeColour(const QString& Value) {
    static const QRegularExpression pattern(QStringLiteral("^(#[0-9A-Fa-f]{3}|#[0-9A-Fa-f]{6}|[A-Za-z]{1,20})$"));
    return pattern.match(Value).hasMatch();
}

} // namespace

QString LabelMarkupToHtml(const QString& Text) {
    // Group 1 is the slash of a closing tag, group 2 the name, group 3 the optional value up to
    // the bracket.
    static const QRegularExpression tag(QStringLiteral("\\[(/?)(B|I|U|SIZE|COLOR)(?:=([^\\]]*))?\\]"),
                                        QRegularExpression::CaseInsensitiveOption);
    QString html;
    qsizetype pos = 0;
    auto it = tag.globalMatch(Text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        html += Text.mid(pos, m.capturedStart() - pos).toHtmlEscaped();
        pos = m.capturedEnd();
        const bool closing = !m.captured(1).isEmpty();
        const QString name = m.captured(2).toUpper();
        const QString value = m.captured(3).trimmed();
        if (name == QLatin1String("B") || name == QLatin1String("I") || name == QLatin1String("U")) {
            html += closing ? QStringLiteral("</%1>").arg(name.toLower()) : QStringLiteral("<%1>").arg(name.toLower());
        } else if (closing) {
            // SIZE and COLOR both open a span, so one closing form serves both. A refused value
            // still opens a bare span, which gives this closing tag its partner.
            html += QStringLiteral("</span>");
        } else if (name == QLatin1String("SIZE")) {
            bool ok = false;
            const int points = value.toInt(&ok);
            // Only whole sizes from 1 to 199 are used; [SIZE=200] or [SIZE=big] leaves the size
            // unchanged.
            html += ok && points > 0 && points < 200 ? QStringLiteral("<span style=\"font-size:%1pt\">").arg(points)
                                                     : QStringLiteral("<span>");
        } else {
            html +=
                SafeColour(value) ? QStringLiteral("<span style=\"color:%1\">").arg(value) : QStringLiteral("<span>");
        }
    }
    html += Text.mid(pos).toHtmlEscaped();
    // Comes after the escaping, which would otherwise turn the <br> into visible text.
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return html;
}
