#pragma once
// The weapons and armour page: keeps the catalogues of weapons, body armour
// and auxiliary armour. A view selector chooses the catalogue; an entry opens in
// the property panel, is saved or deleted through the data module, and can be
// handed to the party's chest.
#include "creation/catalogueeditorpage.h"

#include <memory>
#include <vector>

class QComboBox;
class QPushButton;
class TArmorAuxItem;
class TArmorItem;
class TArmorPiece;
class TGridView;
class TPropertyGrid;
class TWeaponItem;

class TfrmWeapons : public TCatalogueEditorPage {
    Q_OBJECT
public:
    explicit TfrmWeapons(QWidget* Parent = nullptr);
    ~TfrmWeapons() override;

    void Init() override;
    void RefreshItems();
    void RefreshWeapons();
    void RefreshArmor();
    void RefreshAuxArmor();

    void cmbViewPropertiesChange() { RefreshItems(); }
    void tvItemsCellDblClick(int ID);
    void btnNewClick() { NewItem(); }
    void btnSaveClick() { SaveItem(); }
    void btnDeleteClick();
    void btnGiveClick() { GiveToParty(); }

    TWeaponItem* SelectedWeapon() const { return FSelectedWeapon; }
    TArmorItem* SelectedArmor() const { return FSelectedArmor; }
    TArmorAuxItem* SelectedAuxArmor() const { return FSelectedAuxArmor; }

    QPushButton* btnNew = nullptr;
    QComboBox* cmbView = nullptr;
    TGridView* tvItems = nullptr;
    QWidget* pnlItem = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnGive = nullptr;
    TPropertyGrid* propItem = nullptr;

private:
    enum class TView { None, Weapons, Armor, AuxArmor };
    TView CurrentView() const;
    void ShowPanel(const QString& Title, const QString& Description);
    void EditWeapon(TWeaponItem* AWeapon);
    void EditArmor(TArmorItem* AArmor);
    void EditAuxArmor(TArmorAuxItem* AArmor);
    void AddArmorRows(const TArmorPiece& AArmor);
    void ReadWeapon();
    void ReadArmor(TArmorPiece& AArmor);
    void SaveItem();
    void DeleteItem();
    void NewItem();
    void GiveToParty();
    void HidePanel();

    TWeaponItem* FSelectedWeapon = nullptr;
    TArmorItem* FSelectedArmor = nullptr;
    TArmorAuxItem* FSelectedAuxArmor = nullptr;
    // Entries made by "New" live as long as the page (that is, the program):
    // "Give" may have put one into the party chest before it was saved, and the
    // chest holds it by pointer.
    std::vector<std::unique_ptr<TWeaponItem>> FNewWeapons;
    std::vector<std::unique_ptr<TArmorItem>> FNewArmor;
    std::vector<std::unique_ptr<TArmorAuxItem>> FNewAuxArmor;
};
