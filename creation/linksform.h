#pragma once
// The dialog "Links": the other templates that belong to a prompt template (the
// keeps, dungeons and villages of a wilderness, the floors of a dungeon). It owns
// the template's IncludedLinks text, a compact JSON array of {"Item": title,
// "ID": id} in the list's order; readers go by "ID".
#include <QDialog>

class QAction;
class QStatusBar;
class QToolButton;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TPromptItem;

class TfrmLinks : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLinks(QWidget* Parent = nullptr);

    // Edits APrompt (borrowed). A dungeon links only its floors.
    void Init(TPromptItem* APrompt);
    // Fills the list from the template's links; links to templates that are gone
    // are left out.
    void LoadLinks();
    // Appends an entry for the template (nothing for nullptr).
    void AddLinkItem(TPromptItem* APrompt);
    // Writes the list into the template's IncludedLinks.
    void SaveLinks();
    // The template an entry stands for.
    static TPromptItem* LinkedPrompt(const QTreeWidgetItem* Item);
    // The navigation picture of a category: 30 keep, 31 village, 32 dungeon or
    // floor, -1 none.
    static int PictureIndex(const QString& Category);

    // Event handlers.
    void pmiCastleClick();
    void pmiDungeonClick();
    void pmiTownClick();
    void pmiDungeonFloorClick();
    void btnSaveClick();
    void btnDeleteClick();
    void Delete1Click();

    QTreeWidget* lvItems = nullptr;
    QPushButton* btnSave = nullptr;
    QToolButton* btnLinks = nullptr;
    QPushButton* btnDelete = nullptr;
    QAction* pmiCastle = nullptr;
    QAction* pmiDungeon = nullptr;
    QAction* pmiTown = nullptr;
    QAction* pmiDungeonFloor = nullptr;
    QAction* Delete1 = nullptr;

private:
    void ChooseLink(const QString& Category, const QString& Caption, const QString& Prompt);

    TPromptItem* FActivePrompt = nullptr;
};
