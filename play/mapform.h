#pragma once
// The play screen: dockable panels around the map (party, description, chat,
// quests, log). The main window hosts its pages (welcome, configuration,
// editors) in the map's place, so the panels stay around them.
//
// What is here is what start-up and the log need; the party sheet, the quest
// notes and spell casting grow on it.
#include <QMainWindow>

class QComboBox;
class QDockWidget;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QStackedWidget;
class QTreeWidget;
class TBaseCharacter;
class TParty;

class TfrmMapForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMapForm(QWidget* Parent = nullptr);

    // Adds a line to the log: newest on top, the Log panel brought to the front.
    void LogMessage(const QString& AString);
    QString LogText() const;
    // The activity indicator under the map (speech being prepared).
    void SetActivityIndicator(bool On);

    // The party panel: the living members' names, and the member shown. The full
    // party sheet (properties, portrait, spells, status labels) grows here.
    void UpdateParty(const TParty* Party);
    void UpdateCharacter(TBaseCharacter* ACharacter);
    TBaseCharacter* SelectedCharacter() const { return FSelectedCharacter; }

    // Hosted pages take the map's place; ShowMap brings the map back.
    void HostPage(QWidget* Page);
    void ShowPage(QWidget* Page);
    void ShowMap();
    QWidget* CurrentPage() const;

    QDockWidget* docPanelParty = nullptr;
    QDockWidget* docLocationDescription = nullptr;
    QDockWidget* docChat = nullptr;
    QDockWidget* docPanelAdventures = nullptr;
    QDockWidget* docPanelLog = nullptr;

    QComboBox* cmbCharacter = nullptr;
    QLabel* imgCharacter = nullptr;
    QLabel* lblGold = nullptr;
    QLabel* lblRations = nullptr;
    QLabel* lblWeight = nullptr;
    QLabel* lblPoisoned = nullptr;
    QLabel* lblLocationDescription = nullptr;
    QLabel* imgMain = nullptr;
    QGroupBox* grpMap = nullptr;
    QLabel* GameScreen = nullptr;
    QProgressBar* actIWait = nullptr;
    QTreeWidget* lvNotes = nullptr;
    QPlainTextEdit* memLog = nullptr;

private:
    QDockWidget* MakeDock(const QString& Caption, const QString& Name, QWidget* Content);

    TBaseCharacter* FSelectedCharacter = nullptr;  // a member of the party, not owned
    bool FInUpdate = false;
    QStackedWidget* FPages = nullptr;
    QWidget* FMapPage = nullptr;
};
