/*
 * Assembles small widget groups for the caller to place. The splitter, row and pane come back
 * without a parent, so each must be added to a layout or widget before Qt owns and deletes it.
 */
#include "play/dialogparts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

QSplitter* ListWithDescription(QWidget* List, QPlainTextEdit*& Memo) {
    auto* descriptionPane = new QWidget;
    auto* descriptionLayout = new QVBoxLayout(descriptionPane);
    descriptionLayout->setContentsMargins(0, 0, 0, 0);
    descriptionLayout->addWidget(new QLabel(QStringLiteral("Item Description:")));
    Memo = new QPlainTextEdit;
    Memo->setReadOnly(true);
    Memo->setMinimumHeight(89);
    descriptionLayout->addWidget(Memo);
    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(List);
    splitter->addWidget(descriptionPane);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    return splitter;
}

QHBoxLayout* CentredButtons(QPushButton* First, QPushButton* Second) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(First);
    buttons->addWidget(Second);
    buttons->addStretch();
    return buttons;
}

QWidget* RoomKeptWhileHidden(QWidget* Content, int MinimumWidth) {
    // sizePolicy returns a copy, so the changed policy has to be set again to take effect. The
    // flag keeps the height inside the pane's layout, while the pane itself stays shown for the
    // splitter's sake.
    QSizePolicy policy = Content->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    Content->setSizePolicy(policy);
    auto* room = new QWidget;
    room->setMinimumWidth(MinimumWidth);
    auto* layout = new QVBoxLayout(room);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Content);
    return room;
}
