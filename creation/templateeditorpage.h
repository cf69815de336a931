#pragma once
// What the NPC and monster template pages share beyond the catalogue page: under
// the title a tab strip over the text boxes (the monster page adds its
// picture), the property grid, and a bottom row with the page's test button and
// the template's first three icon frames, each edited by a double-click. On a
// dark page (the program's) the tabs are in dark mode.
#include "creation/catalogueeditorpage.h"

#include <QImage>
#include <QList>

#include <memory>
#include <vector>

class QLabel;
class THoverTab;
class TPropertyGrid;

class TTemplateEditorPage : public TCatalogueEditorPage {
    Q_OBJECT
public:
    ~TTemplateEditorPage() override;

    void img1DblClick() { EditFrame(0); }
    void img2DblClick() { EditFrame(1); }
    void img3DblClick() { EditFrame(2); }
    void DoShowDescription() { ShowTab(0); }
    void DoShowVisual() { ShowTab(1); }

    QWidget* pnlTabs = nullptr;
    QPlainTextEdit* memVisual = nullptr;
    QLabel* img1 = nullptr;
    QLabel* img2 = nullptr;
    QLabel* img3 = nullptr;

protected:
    explicit TTemplateEditorPage(QWidget* Parent);

    // Builds the panel: the row of Buttons and the title box; the tabs
    // "Description" and "Visual" (and Extra, a box of the page's own, when
    // given) each over its box, 110 pixels high, the first shown; the property
    // grid, its caption column CaptionWidth wide; and the bottom row with
    // TestButton and the three frame images. Returns the grid.
    TPropertyGrid* BuildTemplatePanel(const QList<QPushButton*>& Buttons, const QString& ExtraCaption, QWidget* Extra,
                                      int CaptionWidth, QPushButton* TestButton);
    // Selects tab Index and shows its box alone.
    void ShowTab(int Index);
    // Image n shows frame n of Frames, or nothing.
    void ShowIcons(const QList<QImage>& Frames);
    // The frames of the selected template; nullptr when none is selected.
    virtual QList<QImage>* SelectedFrames() = 0;

    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Edits frame Index of the selected template in the icon editor, in order;
    // the change reaches the template at once and is stored by its next Save.
    void EditFrame(int Index);
    QLabel* Image(int Index) const;

    std::vector<std::unique_ptr<THoverTab>> FTabs;
    QList<QWidget*> FTabBoxes;
};
