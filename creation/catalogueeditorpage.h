#pragma once
// What the catalogue pages (NPC templates, monster templates, weapons and
// armour) share: the catalogue's grid under its tool bar on the left and, behind
// a splitter, the panel of the open entry on the right (hidden until an entry is
// opened) with its button row and title box; and the small list helpers they
// all use. Each page adds its own buttons, rows and rules.
#include "widgets/propertyrows.h"
#include "widgets/hostedpage.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class TGridView;

class TCatalogueEditorPage : public THostedPage {
    Q_OBJECT
public:
    QLineEdit* edtTitle = nullptr;
    QPlainTextEdit* memDescription = nullptr;

protected:
    explicit TCatalogueEditorPage(QWidget* Parent);

    // The list side: the page puts its buttons into ListToolBar, then adds the
    // grid of Columns (rows as high as their text, StretchColumn taking the
    // width left) under it.
    QHBoxLayout* ListToolBar() const { return FToolBar; }
    QWidget* ListSide() const { return FListSide; }
    TGridView* AddCatalogueGrid(const QStringList& Columns, int StretchColumn);

    // The entry panel, hidden until an entry is opened: its row of Buttons,
    // then "Title:" over edtTitle; the page adds the rest to PanelLayout.
    QWidget* EntryPanel() const { return FPanel; }
    QVBoxLayout* PanelLayout() const { return FPanelLayout; }
    void AddPanelButtons(const QList<QPushButton*>& Buttons);
    // "Delete" as the bin glyph with that hint.
    QPushButton* MakeDeleteGlyphButton();

private:
    QWidget* FListSide = nullptr;
    QVBoxLayout* FListLayout = nullptr;
    QHBoxLayout* FToolBar = nullptr;
    QWidget* FPanel = nullptr;
    QVBoxLayout* FPanelLayout = nullptr;
};

// The catalogue entry with that ID, or nullptr.
template <class TItem>
TItem* FindByID(const std::vector<TItem*>& Items, int ID) {
    for (TItem* item : Items)
        if (item->ID == ID)
            return item;
    return nullptr;
}

// The text window on Lines, one a line; whatever it holds when closed replaces
// them (there is no cancel).
void EditLines(QWidget* Parent, QStringList& Lines);
// Appends Text unless it is empty or already in Lines (letter case ignored);
// true when it was appended, so the caller stores the list.
bool AppendMissing(QStringList& Lines, const QString& Text);
