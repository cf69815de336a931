#pragma once
// Label texts carry a small markup of their own: [B]..[/B], [I]..[/I],
// [U]..[/U], [SIZE=n]..[/SIZE] (points) and [COLOR=#rrggbb]..[/COLOR]. Qt labels
// show rich text, so the markup is turned into HTML; everything else in the text
// is escaped, so a title or a model reply shown in a label cannot inject markup.
#include <QString>

QString LabelMarkupToHtml(const QString& Text);
