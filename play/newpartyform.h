#pragma once
// The party editor ("Your Party"): the player makes and changes the party. It
// adds members rolled from the templates that may join a party, edits a member's
// name, sex, description, icons, portrait and (below level 2) skills, reorders,
// deletes and clears members. Edits apply to the party objects at once; Delete
// and Clear store the party at once; the caller stores the rest on close.
#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QScrollArea;
class QStatusBar;
class QToolButton;
class TBaseCharacter;
class TParty;
class TPropertyGrid;

class TfrmNewParty : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNewParty(TParty& AParty, QWidget* Parent = nullptr);

    // APartyLevel: the level the main window holds.
    void Init(int APartyLevel);
    void RefreshPlayerList();
    void ShowCharacterEditor();
    void ShowCharacterProperties();

    void btnNewClick();
    void btnClearClick();
    void lvPlayersClick();
    void pmiMoveUpClick();
    void pmiMoveDownClick();
    // Icon box N (1 to 3).
    void IconClick(int N);
    void EditPersonalImageClick();
    void SaveCharacterClick();
    void DeleteCharacterClick();

    TBaseCharacter* SelectedPlayer() const { return FSelectedPlayer; }
    // Selects the entry of this member, as a click on it does.
    void SelectPlayer(int Row);
    QString PartyLevelText() const;

    QToolButton* btnNew = nullptr;
    QToolButton* btnClear = nullptr;
    QListWidget* lvPlayers = nullptr;
    QScrollArea* grpPlayer = nullptr;
    QLabel* lblInfo = nullptr;
    QWidget* grpProperties = nullptr;
    TPropertyGrid* propCharacter = nullptr;
    QStatusBar* sbMain = nullptr;
    // The member editor's controls; nullptr while none is built.
    QLineEdit* edtTitle = nullptr;
    QComboBox* cbxSex = nullptr;
    QPlainTextEdit* memDescription = nullptr;
    QToolButton* imgIcons[3] = {nullptr, nullptr, nullptr};
    // The member's actions, under the scrolling editor; shown with an editor.
    QWidget* grpActions = nullptr;
    QToolButton* btnEditPersonalImage = nullptr;
    QToolButton* btnSaveCharacter = nullptr;
    QToolButton* btnDeleteCharacter = nullptr;

private:
    void ShowStartText(const QString& AText);
    void ClearEditor();
    // Runs a stored change after which every member object is a new one: the
    // selection and the list go first, a failure to save is shown, and the
    // editor is closed and the list read anew either way.
    void ReloadAfter(const std::function<void()>& Change);
    void MoveSelected(int Step);
    void ShowPartyLevel(int ALevel);
    void AddMembers(const QStringList& ATitles);

    TParty& FParty;
    TBaseCharacter* FSelectedPlayer = nullptr;
    QLabel* FPartyLevel = nullptr;
};
