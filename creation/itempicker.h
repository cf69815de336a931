#pragma once
// The pick list of the adventure editor and the chest contents editor
// ("Select Items"). One Init fills it with one kind of choice:
// - item lists (tick boxes, several rows): catalogue weapons, armour or
//   auxiliary armour, or six new provision items with a quantity;
// - template lists (rows are selected, no tick boxes): NPC templates, monster
//   templates, or the location prompt templates of one category.
// The dialog does nothing with the choice; the caller reads it after OK:
//
//   TfrmSelectInventoryItems picker(this);
//   picker.InitWeapons();
//   if (UserPrompts().ExecModal(picker) == QDialog::Accepted)
//       for (TWeaponItem* weapon : picker.CheckedWeapons()) ...
//
// Catalogue objects and templates stay the data module's. The provision items
// belong to the picker until TakeCheckedProvisions hands the ticked ones over;
// the rest go with the picker.
#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class TArmorAuxItem;
class TArmorItem;
class TBaseCharacter;
class TInventoryItem;
class TMonster;
class TPromptItem;
class TWeaponItem;

class TfrmSelectInventoryItems : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelectInventoryItems(QWidget* AParent = nullptr);
    ~TfrmSelectInventoryItems() override;

    // Item lists.
    void InitWeapons();
    void InitArmor();
    void InitAuxArmor();
    void InitProvisions();
    // Template lists.
    void InitNPCs();
    void InitMonsters();
    void InitDungeons();
    void InitDungeonFloors();
    void InitKeeps();
    void InitVillages();
    void InitRunes();
    // The prompt templates of AItems whose Category is exactly ACategory (the
    // category Inits use the data module's list).
    void InitPromptTemplates(const std::vector<TPromptItem*>& AItems, const QString& ACategory);

    // After OK, item lists: the ticked rows' objects in list order.
    std::vector<TWeaponItem*> CheckedWeapons() const;
    std::vector<TArmorItem*> CheckedArmor() const;
    std::vector<TArmorAuxItem*> CheckedAuxArmor() const;
    // The ticked provision items, handed over to the caller (a second call gives
    // none).
    std::vector<std::unique_ptr<TInventoryItem>> TakeCheckedProvisions();
    int Quantity() const;

    // After OK, template lists: the last selected row in list order; nothing
    // (empty title, nil) when no row is selected.
    QString ChosenTitle() const;
    TBaseCharacter* ChosenNPC() const;
    TMonster* ChosenMonster() const;
    TPromptItem* ChosenPrompt() const;

    // Ticks or selects a row by its title (the first with it), as a user would.
    bool CheckRow(const QString& ATitle, bool AChecked = true);
    bool SelectRow(const QString& ATitle, bool ASelected = true);

    QTreeWidget* lvItems = nullptr;
    QSpinBox* edtQuantity = nullptr;
    QWidget* layQuantity = nullptr;

private:
    enum TKind { pkNone, pkWeapons, pkArmor, pkAuxArmor, pkProvisions, pkNPCs, pkMonsters, pkPrompts };
    void Start(TKind AKind);
    void AddRow(const QString& ATitle, const QString& ADescription, void* AObject);
    template <class T>
    void AddRows(const std::vector<T*>& AEntries);
    template <class T>
    std::vector<T*> Checked(TKind AKind) const;
    QTreeWidgetItem* ChosenRow() const;
    void* ChosenObject(TKind AKind) const;

    TKind FKind = pkNone;
    std::vector<std::unique_ptr<TInventoryItem>> FProvisions;
};
