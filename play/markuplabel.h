#pragma once
// A label that shows label markup keeps the markup beside the HTML it shows, so
// the markup can be read back (copied, or checked by tests) as it was written.
#include "platform/labelmarkup.h"

#include <QLabel>
#include <QString>
#include <QVariant>

inline constexpr char cLabelMarkupProperty[] = "torvelMarkup";

inline void SetLabelMarkup(QLabel* Label, const QString& Markup) {
    Label->setProperty(cLabelMarkupProperty, Markup);
    Label->setText(LabelMarkupToHtml(Markup));
}

inline QString LabelMarkupOf(const QLabel* Label) { return Label->property(cLabelMarkupProperty).toString(); }
