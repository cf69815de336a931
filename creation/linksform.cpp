/*
 * Edits the list of templates linked to one prompt template, which is stored in it as JSON text.
 * Init sets the template and loads its links into rows; the menu adds rows and the context menu
 * removes them, all without touching the stored text. Save turns the rows back into text and
 * closes the dialog, while the Delete button clears the text directly. Rows borrow pointers to the
 * data module's templates, so these must outlive the list.
 */
#include "creation/linksform.h"

#include "widgets/navigationimages.h"
#include "widgets/userprompts.h"
#include "storage/datamodule.h"
#include "storage/promptitem.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

namespace {

constexpr int cPromptRole = Qt::UserRole;
constexpr int cPictureRole = Qt::UserRole + 1;

// Any other index, including the -1 of PictureIndex, gives an empty icon.
QIcon Picture(const QStyle* Style, int Index) {
    switch (Index) {
    case niKeep: return Style->standardIcon(QStyle::SP_DirHomeIcon);
    case niVillage: return Style->standardIcon(QStyle::SP_DirIcon);
    case niDungeon: return Style->standardIcon(QStyle::SP_DriveHDIcon);
    default: return QIcon();
    }
}

} // namespace

TfrmLinks::TfrmLinks(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(QStringLiteral("Links"));
    auto* layout = new QVBoxLayout(this);

    auto* buttons = new QHBoxLayout;
    btnSave = new QPushButton(QStringLiteral("Save"), this);
    btnLinks = new QToolButton(this);
    btnLinks->setText(QStringLiteral("Links"));
    btnLinks->setToolTip(QStringLiteral("Links"));
    // The button has no action of its own: a click opens the menu at once.
    btnLinks->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(btnLinks);
    pmiCastle = menu->addAction(QStringLiteral("Keep"));
    pmiDungeon = menu->addAction(QStringLiteral("Dungeon"));
    pmiTown = menu->addAction(QStringLiteral("Village"));
    pmiDungeonFloor = menu->addAction(QStringLiteral("Dungeon Floor"));
    pmiDungeonFloor->setVisible(false);
    btnLinks->setMenu(menu);
    btnDelete = new QPushButton(QStringLiteral("Delete"), this);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnLinks);
    buttons->addStretch(1);
    buttons->addWidget(btnDelete);
    layout->addLayout(buttons);

    lvItems = new QTreeWidget(this);
    lvItems->setHeaderLabels({QStringLiteral("Title")});
    lvItems->setColumnWidth(0, 250);
    lvItems->setRootIsDecorated(false);
    lvItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With this policy the list builds its context menu from its own actions, so adding Delete1 to
    // the list is what makes it appear there.
    lvItems->setContextMenuPolicy(Qt::ActionsContextMenu);
    Delete1 = new QAction(QStringLiteral("Delete"), lvItems);
    lvItems->addAction(Delete1);
    layout->addWidget(lvItems, 1);

    connect(pmiCastle, &QAction::triggered, this, [this] { pmiCastleClick(); });
    connect(pmiDungeon, &QAction::triggered, this, [this] { pmiDungeonClick(); });
    connect(pmiTown, &QAction::triggered, this, [this] { pmiTownClick(); });
    connect(pmiDungeonFloor, &QAction::triggered, this, [this] { pmiDungeonFloorClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(Delete1, &QAction::triggered, this, [this] { Delete1Click(); });
    resize(320, 360);
}

void TfrmLinks::Init(TPromptItem* APrompt) {
    FActivePrompt = APrompt;
    // A null template counts as not being a dungeon. A dungeon shows only the floor entry, and
    // other templates show the other three.
    const bool dungeon = APrompt && APrompt->Category == QLatin1String("Dungeon");
    pmiCastle->setVisible(!dungeon);
    pmiDungeon->setVisible(!dungeon);
    pmiTown->setVisible(!dungeon);
    pmiDungeonFloor->setVisible(dungeon);
    LoadLinks();
}

void TfrmLinks::LoadLinks() {
    lvItems->clear();
    if (!FActivePrompt)
        return;
    // Parsing runs with exceptions turned off: malformed text gives a discarded value, which is no
    // array, and the list stays empty.
    const nlohmann::json links = nlohmann::json::parse(FActivePrompt->IncludedLinks.toStdString(), nullptr, false);
    if (!links.is_array())
        return;
    for (const nlohmann::json& link : links) {
        if (!link.is_object())
            continue;
        // Only the ID is read. The row's title comes from the template itself, so a renamed
        // template appears under its present title. An entry whose ID is missing or is text, such
        // as "7", is skipped.
        const auto id = link.find("ID");
        if (id != link.end() && id->is_number_integer())
            AddLinkItem(dmData->GetPromptByID(id->get<int>()));
    }
}

// Floors share the dungeon picture. The index is kept with the row as well as being turned into an
// icon.
int TfrmLinks::PictureIndex(const QString& Category) {
    if (Category == QLatin1String("Keep"))
        return niKeep;
    if (Category == QLatin1String("Village"))
        return niVillage;
    if (Category == QLatin1String("Dungeon") || Category == QLatin1String("Dungeon Floor"))
        return niDungeon;
    return -1;
}

// Every row is made here, and null is turned away first, so each row has a template behind it.
// SaveLinks depends on this when it reads the ID without a check.
void TfrmLinks::AddLinkItem(TPromptItem* APrompt) {
    if (!APrompt)
        return;
    auto* item = new QTreeWidgetItem(lvItems, {APrompt->Title});
    const int picture = PictureIndex(APrompt->Category);
    // The cast to void* must match the cast back in LinkedPrompt, which is the one place that
    // reads this role.
    item->setData(0, cPromptRole, QVariant::fromValue(static_cast<void*>(APrompt)));
    item->setData(0, cPictureRole, picture);
    item->setIcon(0, Picture(style(), picture));
}

TPromptItem* TfrmLinks::LinkedPrompt(const QTreeWidgetItem* Item) {
    return Item ? static_cast<TPromptItem*>(Item->data(0, cPromptRole).value<void*>()) : nullptr;
}

// Rebuilds the whole text from the rows, so links that LoadLinks left out are gone from the
// template after a save.
void TfrmLinks::SaveLinks() {
    if (!FActivePrompt)
        return;
    // The ordered type keeps "Item" ahead of "ID" in the text. Starting from an explicit array
    // makes a list without rows save as [].
    nlohmann::ordered_json links = nlohmann::ordered_json::array();
    for (int row = 0; row < lvItems->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = lvItems->topLevelItem(row);
        // The two name and value pairs become one JSON object. A row "Old Keep" with ID 7 is
        // written as {"Item":"Old Keep","ID":7}.
        links.push_back({{"Item", item->text(0).toStdString()}, {"ID", LinkedPrompt(item)->ID}});
    }
    FActivePrompt->IncludedLinks = QString::fromStdString(links.dump());
}

void TfrmLinks::ChooseLink(const QString& Category, const QString& Caption, const QString& Prompt) {
    QStringList titles;
    for (const TPromptItem* p : dmData->PromptItems())
        if (p->Category == Category)
            titles << p->Title;
    // No value means the choice was cancelled, and the list stays as it was.
    const std::optional<QString> chosen = UserPrompts().ChooseItem(this, Caption, Prompt, titles);
    if (!chosen)
        return;
    for (TPromptItem* p : dmData->PromptItems()) {
        if (p->Title == *chosen) {
            AddLinkItem(p);
            return;
        }
    }
}

void TfrmLinks::pmiCastleClick() { ChooseLink("Keep", "Choose Keep", "Keep:"); }
void TfrmLinks::pmiDungeonClick() { ChooseLink("Dungeon", "Choose Dungeon", "Dungeon:"); }
void TfrmLinks::pmiTownClick() { ChooseLink("Village", "Choose Village", "Village:"); }
void TfrmLinks::pmiDungeonFloorClick() { ChooseLink("Dungeon Floor", "Choose Floor", "Dungeon Floor:"); }

void TfrmLinks::btnSaveClick() {
    SaveLinks();
    accept();
}

// Clears the stored text, not the rows, and takes effect without Save. It closes with the same
// accepted result as Save; answering no leaves the dialog open.
void TfrmLinks::btnDeleteClick() {
    if (!UserPrompts().AskYesNo(this, QStringLiteral("Are you sure you want to delete all the links?")))
        return;
    if (FActivePrompt)
        FActivePrompt->IncludedLinks.clear();
    accept();
}

// Acts on the current row only. Deleting the item also takes it out of the tree, but the template
// keeps the link until Save is pressed.
void TfrmLinks::Delete1Click() {
    QTreeWidgetItem* item = lvItems->currentItem();
    if (!item)
        return;
    if (UserPrompts().AskYesNo(this, QStringLiteral("Are you sure you want to delete this item?")))
        delete item;
}
