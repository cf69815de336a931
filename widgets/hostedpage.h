#pragma once
#include <QWidget>

// A page the main window hosts on the play screen (an editor of the creation
// tools, a settings page) and refreshes before showing.
class THostedPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Refreshes the page from the data module before it is shown.
    virtual void Init() {}
};
