#pragma once
// One tab of a hand-made tab strip: a caption label with an underline bar, both
// placed on a parent widget that owns them. The owner hooks the label's click,
// selects that tab, unselects the others and switches its pages; the next tab
// goes at the previous label's width plus 8.
#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QWidget;
class THoverLabel;

class THoverTab {
public:
    THoverTab(QWidget* AParent, int X, const QString& Caption);

    void Select();
    void UnSelect();
    void Show();
    void Hide();
    // White text; black behind the caption while the mouse is over it.
    void SetDarkMode();

    // Whether the underline shows (it does from creation until the first
    // Select or UnSelect, while the tab does not count as selected yet).
    bool IsSelected() const;
    bool IsVisible() const;
    bool Selected() const { return FSelected; }
    // The caption; emits clicked() when pressed.
    THoverLabel* TabLabel() const { return FLabel; }
    QFrame* Underline() const { return FUnderlineShape; }

private:
    THoverLabel* FLabel;     // owned by the parent widget
    QFrame* FUnderlineShape; // owned by the parent widget
    QColor FRootColor;
    bool FSelected = false;
    bool FDarkMode = false;
};
