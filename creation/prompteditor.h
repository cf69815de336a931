#pragma once
// The prompt editor page "Prompts": lists the prompt templates that steer the
// model when places are built, edits one at a time, and tests it at once: a place
// through the location builder thread, a wilderness through the wilderness test
// thread (each shown in its test window), an adventure as a short story.
#include "platform/types.h"
#include "widgets/hostedpage.h"

#include <QDateTime>
#include <QPointer>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QDialog;
class TAiAgent;
class TGridView;
class TLocation;
class TLocationThread;
class TPromptItem;
class TPromptWildernessThread;
class TPropertyGrid;
class TWorkerThread;
class TfrmWait;

class TfrmPromptEditor : public THostedPage {
    Q_OBJECT
public:
    explicit TfrmPromptEditor(QWidget* Parent = nullptr);
    ~TfrmPromptEditor() override;

    // The party's level the adventure test picks adversaries for (the main
    // window's); 1 when not set.
    std::function<int()> PartyLevel;

    void Init() override;
    void RefreshPromptGrid();
    // Opens the template of a double-clicked row (its hidden ID); an ID not in
    // the catalogue does nothing.
    void tvPromptCellDblClick(int ID);
    void ShowSelectedPrompt();
    void ShowPromptProperties();
    void StorePromptProperties(bool Save);
    void CategoryChanged();

    void btnNewClick();
    void btnSaveClick() { StorePromptProperties(true); }
    void btnDeleteClick();
    void btnLocationsClick();
    void btnTileTypesClick();
    void btnAddLocationClick();
    void btnTestClick();

    void TestTownPrompt();
    void TestCastlePrompt();
    void TestShrinePrompt();
    void TestRunePrompt();
    void TestDungeonPrompt();
    void TestWildernessPrompt();
    void TestAdventurePrompt();

    TPromptItem* SelectedPrompt() const { return FSelectedPrompt; }

    QPushButton* btnNew = nullptr;
    TGridView* tvPrompt = nullptr;
    QLabel* lblWarning = nullptr;
    QWidget* pnlEdit = nullptr;
    QWidget* pnlButtons = nullptr;
    QWidget* pnlBottom = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnTileTypes = nullptr;
    QPushButton* btnLocations = nullptr;
    QPushButton* btnDelete = nullptr;
    QLineEdit* edTitle = nullptr;
    QPlainTextEdit* memDescription = nullptr;
    QPlainTextEdit* memPrompt = nullptr;
    TPropertyGrid* propPrompt = nullptr;
    QPushButton* btnTest = nullptr;
    QPushButton* btnAddLocation = nullptr;

    // The adversaries and characters the adventure test puts into its prompt.
    QString AdversaryTitles() const;
    static QString CharacterTitles();

private:
    void TestLocationPrompt(TLocationType Kind, const QString& Title);
    void OnLocationTestDone(TLocationThread* Thread, std::unique_ptr<TLocation> Place);
    void OnWildernessTestDone(TPromptWildernessThread* Thread);
    // Shows the wait window until a completion closes it, then what the
    // completion prepared: the test window, or the message why there is none.
    // Cancel gives the test up: its worker (FTestThread) is cancelled and
    // nothing is shown. Each wait gives the test a new number (FTestNumber); a
    // completion of an earlier one changes nothing.
    void WaitForTest();
    // The adventure test's second request, once the first has answered.
    void FormatAdventureStory(const QString& Story, int Test);
    // A request of the adventure test that brought no text ends the test with
    // what failed and why; true when it did.
    bool EndedByFailure(const TAiAgent& Agent);
    QString SecondsText() const;

    TPromptItem* FSelectedPrompt = nullptr;
    // A new template until the editor is reset; stored ones are the catalogue's.
    std::unique_ptr<TPromptItem> FNewPrompt;
    QPointer<TfrmWait> FWaitForm;
    QPointer<TWorkerThread> FTestThread;
    int FTestNumber = 0;
    QPointer<QDialog> FTestWindow;
    QString FTestMessage;
    QDateTime FTime1;
    QDateTime FTime2;
};
