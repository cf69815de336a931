#pragma once
// What the catalogue pages (NPC templates, monster templates, weapons and
// armour) share: the catalogue's grid under its tool bar on the left and, behind
// a splitter, the panel of the open entry on the right (hidden until an entry is
// opened) with its button row and title box; and the small list helpers they
// all use. Each page adds its own buttons, rows and rules.
#include "widgets/propertyrows.h"
#include "widgets/hostedpage.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>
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

// The items of a fixed list row and the values they stand for, in the row's order.
template <class TValue>
using TNamedValues = QList<QPair<TValue, QString>>;

// The first Count item texts (all of them for -1).
template <class TValue>
QStringList Texts(const TNamedValues<TValue>& Items, int Count = -1) {
    QStringList texts;
    for (const auto& item : Items)
        texts << item.second;
    return Count < 0 ? texts : texts.mid(0, Count);
}
// The text of Value; the first item's for a value without one.
template <class TValue>
QString TextOf(const TNamedValues<TValue>& Items, TValue Value) {
    for (const auto& [value, text] : Items)
        if (value == Value)
            return text;
    return Items.front().second;
}
// The value of Text, compared exactly; Otherwise for any other text.
template <class TValue>
TValue ValueOf(const TNamedValues<TValue>& Items, const QString& Text, TValue Otherwise) {
    for (const auto& [value, text] : Items)
        if (text == Text)
            return value;
    return Otherwise;
}

// A list row of named values for Field: the first Count texts of Items (sorted
// through AddSortedListRow when Sorted), the text of the field's value shown,
// and the value of the text read back; a text that is none of them stores
// Otherwise, or keeps the field's value without one.
template <class T, class TValue, class TField>
TPropertyRows<T>& AddNamedRow(TPropertyRows<T>& Rows, const QString& Caption, const TNamedValues<TValue>& Items,
                              TField Field, std::optional<TValue> Otherwise, int Count = -1, bool Sorted = false) {
    const auto texts = [&Items, Count] { return Texts(Items, Count); };
    const auto shown = [&Items, Field](const T& Object) { return TextOf(Items, TValue(Object.*Field)); };
    const auto store = [&Items, Field, Otherwise](T& Object, const QString& Text) {
        Object.*Field = ValueOf(Items, Text, Otherwise.value_or(Object.*Field));
    };
    return Sorted ? Rows.SortedList(Caption, texts, shown, store) : Rows.List(Caption, texts, shown, store);
}
