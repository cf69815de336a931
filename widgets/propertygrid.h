#pragma once
// The vertical property grid of the party sheet and the editors: one row per
// property, a caption on the left and its value on the right. Rows are added by
// caption in the order the caller wants them and read back by caption; the first
// row with a caption wins, and a row that is not there reads as "", 0 or false,
// so a form reads what it shows without checking which rows it built.
#include <QColor>
#include <QStringList>
#include <QTreeWidget>

#include <limits>
#include <optional>

class TPropertyGrid : public QTreeWidget {
    Q_OBJECT
public:
    enum TRowKind { rkText, rkReadOnly, rkInteger, rkList, rkCheckBox, rkMemo, rkCategory };

    // How a row's value (or a category's caption) is drawn.
    struct TRowStyle {
        QColor Background;
        QColor Text;
        bool Bold = false;
    };
    static const TRowStyle WarningStyle;  // red, white bold
    static const TRowStyle LowMagicStyle; // blue, white bold

    explicit TPropertyGrid(QWidget* Parent = nullptr);

    // Empties the grid; the category style goes back to the plain one.
    void Clear();

    // Editor rows.
    QTreeWidgetItem* AddText(const QString& Caption, const QString& Value);
    QTreeWidgetItem* AddReadOnlyText(const QString& Caption, const QString& Value);
    // An integer spin box from Min to Max; without a value the box shows empty
    // until the user sets one (and reads as 0, HasValue false). What the box
    // refuses is explained with a message naming the range.
    QTreeWidgetItem* AddInteger(const QString& Caption, std::optional<int> Value, int Min = 0,
                                int Max = std::numeric_limits<int>::max());
    // A drop-down list. A Value that is none of Items is shown and read back
    // unchanged until the user picks an item.
    QTreeWidgetItem* AddList(const QString& Caption, const QStringList& Items, const QString& Value,
                             bool Sorted = false);
    QTreeWidgetItem* AddCheckBox(const QString& Caption, bool Value);
    // A text of several lines, edited in the note window.
    QTreeWidgetItem* AddMemo(const QString& Caption, const QString& Value);

    // Party-sheet rows, all read-only.
    // A warning row: always red with white bold text; red also becomes the
    // category style.
    QTreeWidgetItem* AddWarning(const QString& Caption, const QString& Value);
    // Value and maximum as "value | max"; below half of a positive maximum the
    // row turns red (blue for "MP") and that style becomes the category style.
    QTreeWidgetItem* AddRange(const QString& Caption, int Value, int MaxValue);
    // A category row; the rows added after it go under it until EndCategory.
    QTreeWidgetItem* AddCategory(const QString& Caption);
    void EndCategory();
    // Restyles every category row, now and for the ones added later.
    void SetCategoryStyle(const TRowStyle& Style);

    // Reading back by caption.
    QTreeWidgetItem* Row(const QString& Caption) const;
    TRowKind Kind(const QString& Caption) const;
    QString Text(const QString& Caption) const;
    int Integer(const QString& Caption) const;
    bool HasValue(const QString& Caption) const;
    bool Checked(const QString& Caption) const;
    // The style a row's value is drawn in (plain: no colours).
    TRowStyle Style(const QString& Caption) const;
    // The editor widget of an editable row, or nullptr.
    QWidget* Editor(const QString& Caption) const;
    QStringList Captions() const;

    // Setting a value from outside (no PropertyChanged).
    void SetText(const QString& Caption, const QString& Value);
    void SetInteger(const QString& Caption, std::optional<int> Value);
    void SetChecked(const QString& Caption, bool Value);

    // Opens the note window on a memo row and takes its text when it closes.
    void EditMemo(const QString& Caption);

signals:
    // The user changed the value of the row with this caption.
    void PropertyChanged(const QString& Caption);

private:
    QTreeWidgetItem* AddRow(const QString& Caption, TRowKind Kind);
    void ApplyStyle(QTreeWidgetItem* Row, const TRowStyle& Style, int Column);
    void ShowValue(QTreeWidgetItem* Row);
    void StoreFromUser(QTreeWidgetItem* Row, const QVariant& Value);

    QTreeWidgetItem* FCategory = nullptr;
    TRowStyle FCategoryStyle;
    bool FSetting = false;
};
