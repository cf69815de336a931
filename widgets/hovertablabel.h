#pragma once
#include <QLabel>

// The caption of a THoverTab: transparent, its background showing only while the
// mouse is over it, and clickable.
class THoverLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
};
