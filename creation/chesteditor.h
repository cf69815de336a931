#pragma once
// "Configure Inventory": fills one container (a chest of a location or a
// character's possessions) in place. Four tabs list its general items grouped
// by title ("Treasure"), its weapons, armour and auxiliary armour; "Add" brings
// gold, provisions, quest items and catalogue weapons and armour; a double click
// edits a general item; "Delete" takes the selected entry out.
//
//   TfrmConfigureInventory editor(this);
//   editor.Init(chest, &adventure->RemovedObjects);
//   UserPrompts().ExecModal(editor);   // the chest has already changed
//
// Nothing is saved here. A general item taken out is not destroyed while other
// views may still point at it: it goes to the keeping given to Init (the
// adventure's), or without one to the editor's own, freed with the editor.
// Weapons and armour are catalogue objects and are only dropped from the lists.
#include "world/removedobjects.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QToolButton;
class QTreeWidget;
class TContainerOfInventory;
class THoverTab;
class TfrmSelectInventoryItems;

class TfrmConfigureInventory : public QDialog {
    Q_OBJECT
public:
    enum TTab { tabTreasure = 0, tabWeapons, tabArmor, tabAuxArmor };

    explicit TfrmConfigureInventory(QWidget* AParent = nullptr);
    ~TfrmConfigureInventory() override;

    void Init(TContainerOfInventory* AChest, TRemovedObjects* ARemoved = nullptr);

    void ShowTreasure();
    void ShowWeapons();
    void ShowArmor();
    void ShowAuxArmor();
    // Select their tab, unselect the others, fill the list.
    void DoShowTreasure();
    void DoShowWeapons();
    void DoShowArmor();
    void DoShowAuxArmor();

    // The "Add" entries, "Delete" and the double click on the list.
    void pmiProvisionsClick();
    void pmiGoldCoinsClick();
    void pmiWeaponsClick();
    void pmiArmorClick();
    void pmiAuxArmorClick();
    void pmiQuestItemClick();
    void btnDeleteClick();
    void lvItemsDblClick();

    TTab SelectedTab() const { return FSelectedTab; }
    THoverTab* Tab(TTab ATab) const { return FTabs[ATab].get(); }
    TContainerOfInventory* Chest() const { return FChest; }

    QToolButton* btnAdd = nullptr;
    QAction* pmiProvisions = nullptr;
    QAction* pmiGoldCoins = nullptr;
    QAction* pmiWeapons = nullptr;
    QAction* pmiArmor = nullptr;
    QAction* pmiAuxArmor = nullptr;
    QAction* pmiQuestItem = nullptr;
    QToolButton* btnDelete = nullptr;
    QWidget* pnlTabs = nullptr;
    QTreeWidget* lvItems = nullptr;

private:
    // A command of the window, run guarded: nothing it raises leaves the slot.
    std::function<void()> Command(void (TfrmConfigureInventory::*AHandler)());
    void SelectTab(TTab ATab);
    void AddListRow(const QString& ATitle, const QString& AQuantity, void* AObject);
    template <class T>
    void ShowEquipment(const std::vector<T*>* AList);
    // Picks catalogue entries of one kind into one list of the chest.
    template <class T>
    void AddEquipment(void (TfrmSelectInventoryItems::*AInit)(),
                      std::vector<T*> (TfrmSelectInventoryItems::*AChecked)() const,
                      std::vector<T*> TContainerOfInventory::*AList, TTab ATab);
    template <class T>
    static bool RemoveReference(std::vector<T*>& AList, void* AObject);

    TContainerOfInventory* FChest = nullptr;
    std::array<std::unique_ptr<THoverTab>, 4> FTabs;
    TTab FSelectedTab = tabTreasure;
    TRemovedObjects FOwnRemoved;
    TRemovedObjects* FRemoved = &FOwnRemoved;
};
