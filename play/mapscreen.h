#pragma once
// The map on the play screen: the surface the engines draw their frames on and
// the control whose focus decides whether keys reach the engines.
#include "widgets/labelgamescreen.h"

class TMapScreen : public TLabelGameScreen {
    Q_OBJECT
public:
    explicit TMapScreen(QWidget* Parent = nullptr);

signals:
    // The drawable size changed; the engine of the current mode fits its view.
    void Resized();

protected:
    void resizeEvent(QResizeEvent* Event) override;
};
