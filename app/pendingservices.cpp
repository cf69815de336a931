/*
 * Builds a placeholder page for an editor: one centred grey label, with the title escaped so that
 * markup characters in it show as plain text.
 */
#include "app/pendingservices.h"

#include <QLabel>
#include <QVBoxLayout>

TPendingPage::TPendingPage(const QString& Title, QWidget* Parent) : THostedPage(Parent), FTitle(Title) {
    setObjectName(QStringLiteral("Pending ") + Title);
    auto* label = new QLabel(QStringLiteral("<b>%1</b><br><br>This editor is not part of this version yet.")
                                 .arg(Title.toHtmlEscaped()));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: #a0a0a0"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
}
