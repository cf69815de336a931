#pragma once
// The monster template page "Monsters": keeps the catalogue of monster
// templates from which adventures draw their monsters. Like the NPC page, plus
// the monster's picture, the monster categories, a New that can copy a
// template and stores at once, and a test battle against the template.
#include "play/hostedpage.h"

#include <QStringList>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TGridView;
class THoverTab;
class TMonster;
class TPropertyGrid;

class TfrmMonsters : public THostedPage {
    Q_OBJECT
public:
    explicit TfrmMonsters(QWidget* Parent = nullptr);
    ~TfrmMonsters() override;

    void Init() override;
    void RefreshMonsters();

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
    void img1DblClick() { EditFrame(0); }
    void img2DblClick() { EditFrame(1); }
    void img3DblClick() { EditFrame(2); }
    // The user put a picture into the picture box, or cleared it (a null one).
    void imgMainPropertiesEditValueChanged(const QImage& Picture);
    void DoShowDescription() { ShowTab(0); }
    void DoShowVisual() { ShowTab(1); }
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
    QLineEdit* edtTitle = nullptr;
    QWidget* pnlTabs = nullptr;
    QPlainTextEdit* memDescription = nullptr;
    QPlainTextEdit* memVisual = nullptr;
    QLabel* imgMain = nullptr;
    TPropertyGrid* propMonster = nullptr;
    QPushButton* btnTest = nullptr;
    QLabel* img1 = nullptr;
    QLabel* img2 = nullptr;
    QLabel* img3 = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ShowMonster(TMonster* AMonster);
    void ShowMonsterIcons(TMonster* AMonster);
    void ReadMonster(TMonster* AMonster);
    void SaveSelectedMonster();
    void TestBattle();
    void EditFrame(int Index);
    void ShowTab(int Index);
    void ShowPicture(const QImage& Picture);
    QLabel* Image(int Index) const;

    TMonster* FSelectedMonster = nullptr;
    bool FLoaded = false;
    QStringList FPrimaryCatergories;
    QStringList FSecondaryCatergories;
    QStringList FLocationTypes;
    std::unique_ptr<THoverTab> FTabs[3];
};
