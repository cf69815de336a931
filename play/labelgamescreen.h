#pragma once
// A label the engines draw their frames on: the play screen's map and the
// windows that run engines in test mode (the test windows, the adventure editor)
// all show frames this way.
#include "engines/gamescreen.h"

#include <QLabel>

class TLabelGameScreen : public QLabel, public TGameScreen {
    Q_OBJECT
public:
    explicit TLabelGameScreen(QWidget* Parent = nullptr);
    QSize ScreenSize() const override { return size(); }
    void ShowFrame(const QImage& Frame) override;
};
