/*
 * Shows captioned values as rows of a two-column tree, with an editor in the second column where
 * the kind of row allows it. The value itself lives in the row's data and the editor only mirrors
 * it, so reading a value never asks the editor. A user's change passes through StoreFromUser,
 * which stores it, refreshes the cell and emits PropertyChanged; SetText and its relatives store
 * and refresh without that signal. Rows are found by caption, and rows added after AddCategory go
 * below that category until EndCategory, the next category or Clear.
 */
#include "widgets/propertygrid.h"

#include "widgets/integerbox.h"
#include "widgets/noteform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

constexpr int KindRole = Qt::UserRole;
constexpr int ValueRole = Qt::UserRole + 1;
constexpr int StyledRole = Qt::UserRole + 2;

// The text a memo shows in its cell: its first line, marked when there is more.
QString MemoPreview(const QString& Text) {
    // A text of "Dawn", a line break and "Dusk" shows as "Dawn ..."; without a line break it shows
    // whole.
    int lineEnd = Text.indexOf(QLatin1Char('\n'));
    return lineEnd < 0 ? Text : Text.left(lineEnd) + QStringLiteral(" ...");
}

} // namespace

const TPropertyGrid::TRowStyle TPropertyGrid::WarningStyle{QColor(Qt::red), QColor(Qt::white), true};
const TPropertyGrid::TRowStyle TPropertyGrid::LowMagicStyle{QColor(Qt::blue), QColor(Qt::white), true};

TPropertyGrid::TPropertyGrid(QWidget* Parent) : QTreeWidget(Parent) {
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(10);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(true);
    setColumnWidth(0, 126);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* Item, int) {
        if (Item && Item->data(0, KindRole).toInt() == rkMemo)
            EditMemo(Item->text(0));
    });
}

void TPropertyGrid::Clear() {
    clear();
    // clear() deletes the row that FCategory points to; left set, it would make the next AddRow
    // attach to a deleted item.
    FCategory = nullptr;
    FCategoryStyle = TRowStyle();
}

QTreeWidgetItem* TPropertyGrid::AddRow(const QString& Caption, TRowKind Kind) {
    auto* row = FCategory ? new QTreeWidgetItem(FCategory) : new QTreeWidgetItem(this);
    row->setText(0, Caption);
    row->setData(0, KindRole, int(Kind));
    // Top-level rows have no arrow to open them, so the category is opened here as each row
    // arrives.
    if (FCategory)
        FCategory->setExpanded(true);
    return row;
}

void TPropertyGrid::ApplyStyle(QTreeWidgetItem* Row, const TRowStyle& Style, int Column) {
    Row->setBackground(Column, Style.Background.isValid() ? QBrush(Style.Background) : QBrush());
    Row->setForeground(Column, Style.Text.isValid() ? QBrush(Style.Text) : QBrush());
    QFont font = Row->font(Column);
    font.setBold(Style.Bold);
    Row->setFont(Column, font);
    // An unset brush would read back as black, so this flag tells Style whether the column was
    // styled at all.
    Row->setData(Column, StyledRole, Style.Background.isValid() || Style.Text.isValid() || Style.Bold);
}

void TPropertyGrid::SetCategoryStyle(const TRowStyle& Style) {
    FCategoryStyle = Style;
    for (QTreeWidgetItemIterator it(const_cast<TPropertyGrid*>(this)); *it; ++it)
        if ((*it)->data(0, KindRole).toInt() == rkCategory)
            ApplyStyle(*it, Style, 0);
}

QTreeWidgetItem* TPropertyGrid::AddText(const QString& Caption, const QString& Value) {
    QTreeWidgetItem* row = AddRow(Caption, rkText);
    row->setData(1, ValueRole, Value);
    auto* edit = new QLineEdit(Value);
    edit->setFrame(false);
    // textEdited reports only what the user types, not setText, so ShowValue cannot set it off and
    // no FSetting check is needed.
    connect(edit, &QLineEdit::textEdited, this, [this, row](const QString& Text) { StoreFromUser(row, Text); });
    setItemWidget(row, 1, edit);
    return row;
}

QTreeWidgetItem* TPropertyGrid::AddReadOnlyText(const QString& Caption, const QString& Value) {
    QTreeWidgetItem* row = AddRow(Caption, rkReadOnly);
    row->setData(1, ValueRole, Value);
    row->setText(1, Value);
    return row;
}

QTreeWidgetItem* TPropertyGrid::AddInteger(const QString& Caption, std::optional<int> Value, int Min, int Max) {
    QTreeWidgetItem* row = AddRow(Caption, rkInteger);
    auto* spin = new QSpinBox;
    // Without its frame the box asks for the height of its text alone, which
    // squeezes its arrows; the row keeps the height the framed box needs.
    spin->setMinimumHeight(spin->sizeHint().height());
    spin->setFrame(false);
    // A row made without a value shows a blank until the user sets one: one
    // step below the range (the lowest int itself when the range starts there)
    // stands for it. A row with a value keeps its whole range, so no number
    // the user types reads back as another.
    const bool blank = !Value;
    // With no value and a range of 0 to 10 the box runs from -1 to 10, and -1 shows as the blank;
    // with a value it runs from 0 to 10. A Max below Min is raised to Min, so a Min of 5 and a Max
    // of 3 give a box that holds only 5.
    spin->setRange(blank && Min > std::numeric_limits<int>::min() ? Min - 1 : Min, std::max(Min, Max));
    if (blank)
        spin->setSpecialValueText(QStringLiteral(" "));
    ExplainRefusals(*spin, Caption);
    setItemWidget(row, 1, spin);
    row->setData(1, ValueRole, Value ? QVariant(*Value) : QVariant());
    // ShowValue needs both the editor and the stored value in place. Connecting afterwards keeps
    // this first display from counting as a change.
    ShowValue(row);
    connect(spin, &QSpinBox::valueChanged, this, [this, row, spin, blank](int Number) {
        // valueChanged also fires when the program sets the box; FSetting is true then and the
        // signal is ignored. Going back to the blank stores no value, so HasValue turns false
        // again.
        if (!FSetting)
            StoreFromUser(row, blank && Number == spin->minimum() ? QVariant() : QVariant(Number));
    });
    return row;
}

QTreeWidgetItem* TPropertyGrid::AddList(const QString& Caption, const QStringList& Items, const QString& Value,
                                        bool Sorted) {
    QTreeWidgetItem* row = AddRow(Caption, rkList);
    QStringList items = Items;
    if (Sorted)
        std::stable_sort(items.begin(), items.end(), [](const QString& A, const QString& B) {
            return QString::compare(A, B, Qt::CaseInsensitive) < 0;
        });
    auto* list = new QComboBox;
    list->addItems(items);
    setItemWidget(row, 1, list);
    row->setData(1, ValueRole, Value);
    ShowValue(row);
    // Only a pick by the user replaces the value; a value from outside the items
    // stays as it was set.
    connect(list, &QComboBox::activated, this,
            [this, row, list](int Index) { StoreFromUser(row, list->itemText(Index)); });
    return row;
}

QTreeWidgetItem* TPropertyGrid::AddCheckBox(const QString& Caption, bool Value) {
    QTreeWidgetItem* row = AddRow(Caption, rkCheckBox);
    auto* box = new QCheckBox;
    setItemWidget(row, 1, box);
    row->setData(1, ValueRole, Value);
    ShowValue(row);
    connect(box, &QCheckBox::toggled, this, [this, row](bool On) {
        if (!FSetting)
            StoreFromUser(row, On);
    });
    return row;
}

QTreeWidgetItem* TPropertyGrid::AddMemo(const QString& Caption, const QString& Value) {
    QTreeWidgetItem* row = AddRow(Caption, rkMemo);
    auto* cell = new QWidget;
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(2, 0, 0, 0);
    auto* preview = new QLabel;
    // ShowValue finds the label by this name; a change here must be made there too.
    preview->setObjectName(QStringLiteral("MemoPreview"));
    auto* button = new QToolButton;
    button->setText(QStringLiteral("..."));
    button->setToolTip(QStringLiteral("Edit the text"));
    layout->addWidget(preview, 1);
    layout->addWidget(button);
    setItemWidget(row, 1, cell);
    row->setData(1, ValueRole, Value);
    ShowValue(row);
    connect(button, &QToolButton::clicked, this, [this, Caption] { EditMemo(Caption); });
    return row;
}

QTreeWidgetItem* TPropertyGrid::AddWarning(const QString& Caption, const QString& Value) {
    QTreeWidgetItem* row = AddReadOnlyText(Caption, Value);
    ApplyStyle(row, WarningStyle, 1);
    SetCategoryStyle(WarningStyle);
    return row;
}

QTreeWidgetItem* TPropertyGrid::AddRange(const QString& Caption, int Value, int MaxValue) {
    QTreeWidgetItem* row = AddReadOnlyText(Caption, QStringLiteral("%1 | %2").arg(Value).arg(MaxValue));
    // Less than half is marked: 19 of 40 is 0.475 and gets the style, 20 of 40 does not. Without
    // the cast to double, 30 / 40 would be 0 and be marked as well. A maximum of 0 or less skips
    // the division.
    if (MaxValue > 0 && double(Value) / MaxValue < 0.5) {
        const TRowStyle& style = Caption == QLatin1String("MP") ? LowMagicStyle : WarningStyle;
        ApplyStyle(row, style, 1);
        SetCategoryStyle(style);
    }
    return row;
}

QTreeWidgetItem* TPropertyGrid::AddCategory(const QString& Caption) {
    // Cleared first so that AddRow puts the new category at the top level and not inside the
    // previous one.
    FCategory = nullptr;
    QTreeWidgetItem* row = AddRow(Caption, rkCategory);
    row->setFirstColumnSpanned(true);
    ApplyStyle(row, FCategoryStyle, 0);
    FCategory = row;
    return row;
}

void TPropertyGrid::EndCategory() { FCategory = nullptr; }

// Searches from top to bottom, categories included, for the exact caption. With duplicate
// captions, only the first row can be reached by the methods that take one.
QTreeWidgetItem* TPropertyGrid::Row(const QString& Caption) const {
    for (QTreeWidgetItemIterator it(const_cast<TPropertyGrid*>(this)); *it; ++it)
        if ((*it)->text(0) == Caption)
            return *it;
    return nullptr;
}

TPropertyGrid::TRowKind TPropertyGrid::Kind(const QString& Caption) const {
    QTreeWidgetItem* row = Row(Caption);
    return row ? TRowKind(row->data(0, KindRole).toInt()) : rkReadOnly;
}

QString TPropertyGrid::Text(const QString& Caption) const {
    QTreeWidgetItem* row = Row(Caption);
    if (!row)
        return QString();
    QVariant value = row->data(1, ValueRole);
    switch (row->data(0, KindRole).toInt()) {
    case rkCheckBox: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case rkInteger: return value.isValid() ? QString::number(value.toInt()) : QString();
    default: return value.toString();
    }
}

// Gives 0 for a missing row, an unset number and text that is no number, such as the "19 | 40" of
// AddRange; HasValue separates an unset number from a stored 0.
int TPropertyGrid::Integer(const QString& Caption) const {
    QTreeWidgetItem* row = Row(Caption);
    if (!row)
        return 0;
    if (row->data(0, KindRole).toInt() == rkInteger)
        return row->data(1, ValueRole).toInt();
    return Text(Caption).trimmed().toInt();
}

bool TPropertyGrid::HasValue(const QString& Caption) const {
    QTreeWidgetItem* row = Row(Caption);
    // A stored 0 and an unticked check box count as values, since their texts are "0" and "False";
    // an empty text does not.
    return row && row->data(1, ValueRole).isValid() && !Text(Caption).isEmpty();
}

bool TPropertyGrid::Checked(const QString& Caption) const {
    QTreeWidgetItem* row = Row(Caption);
    return row && row->data(0, KindRole).toInt() == rkCheckBox && row->data(1, ValueRole).toBool();
}

TPropertyGrid::TRowStyle TPropertyGrid::Style(const QString& Caption) const {
    QTreeWidgetItem* row = Row(Caption);
    if (!row)
        return TRowStyle();
    int column = row->data(0, KindRole).toInt() == rkCategory ? 0 : 1;
    if (!row->data(column, StyledRole).toBool())
        return TRowStyle();
    return TRowStyle{row->background(column).color(), row->foreground(column).color(), row->font(column).bold()};
}

// For a memo this is the cell holding the preview and the button; read-only rows and categories
// have no editor and give null.
QWidget* TPropertyGrid::Editor(const QString& Caption) const {
    QTreeWidgetItem* row = Row(Caption);
    return row ? itemWidget(row, 1) : nullptr;
}

QStringList TPropertyGrid::Captions() const {
    QStringList captions;
    for (QTreeWidgetItemIterator it(const_cast<TPropertyGrid*>(this)); *it; ++it)
        captions << (*it)->text(0);
    return captions;
}

void TPropertyGrid::ShowValue(QTreeWidgetItem* Row) {
    FSetting = true;
    QVariant value = Row->data(1, ValueRole);
    QWidget* editor = itemWidget(Row, 1);
    switch (Row->data(0, KindRole).toInt()) {
    case rkText:
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(value.toString());
        break;
    case rkInteger:
        // The box limits what it shows to its range, yet the stored number stays: with a top of
        // 100, a stored 500 shows as 100 and still reads as 500.
        if (auto* spin = qobject_cast<QSpinBox*>(editor))
            spin->setValue(value.isValid() ? value.toInt() : spin->minimum());
        break;
    case rkList:
        if (auto* list = qobject_cast<QComboBox*>(editor)) {
            int index = list->findText(value.toString());
            // A value that is not among the items, matched with case, leaves nothing selected and
            // shows as the placeholder.
            list->setCurrentIndex(index);
            list->setPlaceholderText(index < 0 ? value.toString() : QString());
        }
        break;
    case rkCheckBox:
        if (auto* box = qobject_cast<QCheckBox*>(editor))
            box->setChecked(value.toBool());
        break;
    case rkMemo:
        if (auto* preview = editor ? editor->findChild<QLabel*>(QStringLiteral("MemoPreview")) : nullptr) {
            preview->setText(MemoPreview(value.toString()));
            // The preview is cut at the column's edge; the whole text shows on hover.
            preview->setToolTip(value.toString());
        }
        break;
    default: Row->setText(1, value.toString());
    }
    FSetting = false;
}

void TPropertyGrid::StoreFromUser(QTreeWidgetItem* Row, const QVariant& Value) {
    // Stored before the signal, so a listener that calls Text or Integer reads the new value.
    Row->setData(1, ValueRole, Value);
    ShowValue(Row);
    emit PropertyChanged(Row->text(0));
}

void TPropertyGrid::SetText(const QString& Caption, const QString& Value) {
    QTreeWidgetItem* row = Row(Caption);
    if (!row)
        return;
    // The text is turned into what the kind of row stores: " 12 " becomes 12 in an integer row,
    // and "abc" or a number too large for an int leaves it without a value. A check box is ticked
    // only by "True", in upper or lower case.
    switch (row->data(0, KindRole).toInt()) {
    case rkInteger: {
        bool ok = false;
        int number = Value.trimmed().toInt(&ok);
        row->setData(1, ValueRole, ok ? QVariant(number) : QVariant());
        break;
    }
    case rkCheckBox: row->setData(1, ValueRole, Value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0); break;
    default: row->setData(1, ValueRole, Value);
    }
    ShowValue(row);
}

void TPropertyGrid::SetInteger(const QString& Caption, std::optional<int> Value) {
    SetText(Caption, Value ? QString::number(*Value) : QString());
}

void TPropertyGrid::SetChecked(const QString& Caption, bool Value) {
    SetText(Caption, Value ? QStringLiteral("True") : QStringLiteral("False"));
}

void TPropertyGrid::EditMemo(const QString& Caption) {
    QTreeWidgetItem* row = Row(Caption);
    if (!row || row->data(0, KindRole).toInt() != rkMemo)
        return;
    // The signal goes out even when the text was left unchanged. The row must stay in the grid
    // while the window is open, because it is written to afterwards.
    StoreFromUser(row, TfrmNote::EditText(window(), row->data(1, ValueRole).toString()));
}
