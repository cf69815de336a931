/*
 * Edits a checkable list of tile names and converts it to and from JSON text. The constructor
 * fills in the standard tiles, LoadItems can replace them with a stored list, Init locks two rows
 * for certain categories, and ItemsJSON writes the result. EditTiles runs these steps in order for
 * one prompt template.
 */
#include "creation/tiletypesform.h"

#include "widgets/userprompts.h"
#include "storage/promptitem.h"

#include <QLabel>
#include <QListWidget>
#include <QStatusBar>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

TfrmTileTypes::TfrmTileTypes(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(QStringLiteral("Tile Types"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    cbTiles = new QListWidget(this);
    sbMain = new QStatusBar(this);
    sbMain->setSizeGripEnabled(false);
    sbMain->addWidget(new QLabel(sbMain), 1);
    layout->addWidget(cbTiles, 1);
    layout->addWidget(sbMain);
    for (const QString& title : StandardTiles())
        AddItem(title, title != QLatin1String("Desert") && title != QLatin1String("Snow"));
    resize(260, 330);
}

const QStringList& TfrmTileTypes::StandardTiles() {
    // Built once on the first call, so the returned reference stays valid for the rest of the
    // program.
    static const QStringList tiles{"Grass", "Forest", "Mountain", "Water", "Swamp", "Shrub",
                                   "Hill",  "Desert", "Snow",     "Wall",  "Path"};
    return tiles;
}

void TfrmTileTypes::AddItem(const QString& Title, bool Checked) {
    // Passing the list as parent appends the item and makes the list its owner.
    auto* item = new QListWidgetItem(Title, cbTiles);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
}

void TfrmTileTypes::LoadItems(const QString& IncludedTiles) {
    // Parsing with exceptions off yields a discarded value for malformed text. That is not an
    // array, so the method returns before the current items are cleared.
    const nlohmann::json stored = nlohmann::json::parse(IncludedTiles.toStdString(), nullptr, false);
    if (!stored.is_array())
        return;
    cbTiles->clear();
    for (const nlohmann::json& element : stored) {
        // A hand-edited element without a readable name or state is kept, blank
        // or unchecked, so the list keeps its positions.
        QString title;
        bool checked = false;
        if (element.is_object()) {
            if (const auto it = element.find("Item"); it != element.end() && it->is_string())
                title = QString::fromStdString(it->get<std::string>());
            if (const auto it = element.find("Checked"); it != element.end() && it->is_boolean())
                checked = it->get<bool>();
        }
        AddItem(title, checked);
    }
}

void TfrmTileTypes::Init(const QString& LocationType) {
    // A stored list shorter than the standard one has no wall and path places.
    if ((LocationType != QLatin1String("Keep") && LocationType != QLatin1String("Village")) || cbTiles->count() < 11)
        return;
    // Rows count from zero, so 9 and 10 are "Wall" and "Path" in the standard order. They are
    // found by position, not by title.
    for (int row : {9, 10}) {
        if (QListWidgetItem* item = cbTiles->item(row)) {
            item->setCheckState(Qt::Unchecked);
            // Removing just the enabled flag stops the user from ticking the row again; it stays
            // in the list and is still written out as unchecked.
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        }
    }
}

QString TfrmTileTypes::ItemsJSON() const {
    // The ordered type keeps "Item" ahead of "Checked", where plain json would sort the keys. A
    // row reads {"Item":"Grass","Checked":true}.
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (int row = 0; row < cbTiles->count(); ++row) {
        const QListWidgetItem* item = cbTiles->item(row);
        items.push_back({{"Item", item->text().toStdString()}, {"Checked", item->checkState() == Qt::Checked}});
    }
    return QString::fromStdString(items.dump());
}

void TfrmTileTypes::EditTiles(QWidget* Parent, TPromptItem& Prompt) {
    TfrmTileTypes dialog(Parent);
    if (!Prompt.IncludedTiles.isEmpty())
        dialog.LoadItems(Prompt.IncludedTiles);
    // Must follow LoadItems, which recreates the rows with their enabled flag set and would undo
    // the lock.
    dialog.Init(Prompt.Category);
    UserPrompts().ExecModal(dialog);
    Prompt.IncludedTiles = dialog.ItemsJSON();
}
