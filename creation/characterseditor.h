#pragma once
// The NPC template page "Characters": keeps the catalogue of NPC templates from
// which adventures make their non-player characters. A template opens in the
// property panel; the page saves, deletes, exports and imports templates, edits
// the NPC location kinds, the temperament traits and three icon frames.
#include "creation/templateeditorpage.h"
#include "creation/playwindowseams.h"

#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class QPushButton;
class TBaseCharacter;
class TGridView;
class TPropertyGrid;

class TfrmCharacters : public TTemplateEditorPage {
    Q_OBJECT
public:
    explicit TfrmCharacters(QWidget* Parent = nullptr);
    ~TfrmCharacters() override;

    void Init() override;
    void RefreshCharacters();
    // The test conversation ("Chat"), handed down by the main window.
    void SetTestConversation(TTestConversation Run) { FTestConversation = std::move(Run); }

    void tvCharactersCellDblClick(int ID);
    void btnNewClick();
    void btnSaveClick();
    void btnDeleteClick();
    void btnExportClick();
    void btnImportClick();
    void btnLocationsClick();
    void btnTraitsClick();
    void btnChatClick();

    TBaseCharacter* SelectedCharacter() const { return FSelectedCharacter; }
    const QStringList& Locations() const { return FLocations; }

    QPushButton* btnNew = nullptr;
    QPushButton* btnLocations = nullptr;
    QPushButton* btnImport = nullptr;
    TGridView* tvCharacters = nullptr;
    QWidget* pnlCharacter = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnTraits = nullptr;
    TPropertyGrid* propCharacters = nullptr;
    QPushButton* btnChat = nullptr;

protected:
    QList<QImage>* SelectedFrames() override;

private:
    void ShowCharacter(TBaseCharacter* ACharacter);
    void ShowCharacterIcons(TBaseCharacter* ACharacter);
    void ReadCharacter(TBaseCharacter* ACharacter);
    void SaveSelectedCharacter();
    void NewCharacter();
    void EditTraits();
    void StartTestConversation();

    TBaseCharacter* FSelectedCharacter = nullptr;
    // Templates made by New; one stays selected after its Save until the page
    // is refreshed. They live as long as the page: a test conversation closed
    // while its question runs still talks about its template when the answer
    // comes in.
    std::vector<std::unique_ptr<TBaseCharacter>> FNewCharacters;
    QStringList FLocations;
    TTestConversation FTestConversation;
};
