#pragma once
// The dialog "Tile Types": which tile kinds the model may use in a prompt
// template's map. It owns the template's IncludedTiles text, a compact JSON
// array of {"Item": name, "Checked": bool} in the list's order, which the data
// module turns into the tile legend of the map prompts.
#include <QDialog>
#include <QString>
#include <QStringList>

class QListWidget;
class QStatusBar;
class TPromptItem;

class TfrmTileTypes : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTileTypes(QWidget* Parent = nullptr);

    // The standard items in order; all but "Desert" and "Snow" start checked.
    static const QStringList& StandardTiles();

    // Replaces the items by those of a stored IncludedTiles text; a text that is
    // not a JSON array leaves the items as they are.
    void LoadItems(const QString& IncludedTiles);
    // Keeps and villages get no walls or paths: the tenth and eleventh items are
    // unchecked and locked. Other categories change nothing.
    void Init(const QString& LocationType);
    // The items as an IncludedTiles text.
    QString ItemsJSON() const;

    // The prompt editor's "Tile Types": shows the dialog for the template and
    // writes the items back into it however the dialog was closed.
    static void EditTiles(QWidget* Parent, TPromptItem& Prompt);

    QListWidget* cbTiles = nullptr;
    QStatusBar* sbMain = nullptr;

private:
    void AddItem(const QString& Title, bool Checked);
};
