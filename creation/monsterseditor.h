#pragma once
// The monster template page "Monsters": keeps the catalogue of monster
// templates from which adventures draw their monsters. Like the NPC page, plus
// the monster's picture, the monster categories, a New that can copy a
// template and stores at once, and a test battle against the template.
#include "creation/playwindowseams.h"
#include "creation/templateeditorpage.h"

#include <QStringList>

#include <utility>

class QLabel;
class QPushButton;
class QToolButton;
class TGridView;
class TMonster;
class TPropertyGrid;

class TfrmMonsters : public TTemplateEditorPage {
    Q_OBJECT
public:
    explicit TfrmMonsters(QWidget* Parent = nullptr);
    ~TfrmMonsters() override;

    void Init() override;
    void RefreshMonsters();
    // The portrait window ("Upload"), handed down by the main window.
    void SetChooseMonsterPicture(TChooseMonsterPicture Choose) { FChooseMonsterPicture = std::move(Choose); }

    void tvMonstersCellDblClick(int ID);
    void btnNewClick();
    void btnSaveClick() { SaveSelectedMonster(); }
    void btnDeleteClick();
    void btnExportClick();
    void btnImportClick();
    void btnLocationsClick();
    void btnUploadClick();
    void btnTestClick() { TestBattle(); }
    void pmiPrimaryCategoryClick();
    void omiSecondaryCategoriesClick();
    // The user put a picture into the picture box, or cleared it (a null one).
    void imgMainPropertiesEditValueChanged(const QImage& Picture);
    void DoShowImage() { ShowTab(2); }

    static void CopyMonsterTemplate(const TMonster* ABase, TMonster* AMonster);

    TMonster* SelectedMonster() const { return FSelectedMonster; }

    QPushButton* btnNew = nullptr;
    QPushButton* btnLocations = nullptr;
    QToolButton* btnCategories = nullptr;
    QPushButton* btnImport = nullptr;
    TGridView* tvMonsters = nullptr;
    QWidget* pnlMonster = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnUpload = nullptr;
    QLabel* imgMain = nullptr;
    TPropertyGrid* propMonster = nullptr;
    QPushButton* btnTest = nullptr;

protected:
    QList<QImage>* SelectedFrames() override;

private:
    TChooseMonsterPicture FChooseMonsterPicture;
    void ShowMonster(TMonster* AMonster);
    void ShowMonsterIcons(TMonster* AMonster);
    void ReadMonster(TMonster* AMonster);
    void SaveSelectedMonster();
    void TestBattle();
    void ShowPicture(const QImage& Picture);

    TMonster* FSelectedMonster = nullptr;
    bool FLoaded = false;
    QStringList FPrimaryCatergories;
    QStringList FSecondaryCatergories;
    QStringList FLocationTypes;
};
