#pragma once
// The play screen: dockable panels around the map (party, description, chat,
// quests, log). The main window hosts its pages (welcome, configuration,
// editors) in the map's place, so the panels stay around them.
//
// It draws the party sheet (the shown member's rows, portrait and spells, and
// the party's status labels), applies the party's survival rules, keeps the
// log, lists the quest notes and hands spell casting to the engine of the
// current mode. What it needs of the main window comes through TPlayScreenHost.
#include "play/mapscreen.h"

#include <QMainWindow>

#include <functional>

class QComboBox;
class QDockWidget;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TAdventure;
class TBaseCharacter;
class TMonster;
class TParty;
struct TFallenMembers;
class TPlayScreenHost;
class TPropertyGrid;
class TQuestNoteItem;
class TSpellItem;

// The picture of a quest note in the quest list, an index of the navigation
// pictures: 37 for a main quest, 22 for a note of the player's, else 27.
int QuestNoteImageIndex(const TQuestNoteItem& Note);

class TfrmMapForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMapForm(QWidget* Parent = nullptr);

    // The owner whose party, adventure and engines the screen works with; set
    // once by the main window (nullptr: the screen shows nothing of a game).
    void SetHost(TPlayScreenHost* Host) { FHost = Host; }

    // After an adventure was loaded: the party sheet, and the focus on the map.
    void Init();

    // Adds a line to the log: newest on top, the Log panel brought to the front.
    void LogMessage(const QString& AString);
    QString LogText() const;
    // Empties the log (an adventure starts with a log of its own).
    void ClearLog();
    // The Description panel's text, in label markup (its "Copy" takes it without
    // the size and bold tags).
    void SetLocationDescription(const QString& Markup) { SetLabel(lblLocationDescription, Markup); }
    // The map's caption: the adventure's or the place's title.
    void SetMapTitle(const QString& Title);
    // The game's keys go to the map while it has the focus.
    void FocusGameScreen();
    bool GameScreenHasFocus() const;
    // A battle's monster takes the Description panel: its picture in place of
    // the text, or its own text (any picture hidden). ShowDescription brings the
    // place's text back.
    void ShowMonsterPicture(const QImage& Picture);
    void ShowMonsterText(const QString& Markup);
    void ShowDescription();
    // The portrait's height on the party sheet (kept in the settings file).
    int PortraitHeight() const;
    void SetPortraitHeight(int Height);

    // The conversation panel: its page, shown in front or hidden.
    void SetChatPage(QWidget* Page);
    void ShowChat();
    void HideChat();
    // Page is the conversation panel's page and the panel is hidden.
    bool ChatPageHidden(const QWidget* Page) const;
    // The panels the View menu brings back.
    enum class TPanel { Party, Description, Quests, Log };
    void RaisePanel(TPanel Panel);

    // The activity indicator under the map (speech being prepared).
    void SetActivityIndicator(bool On);
    // The way out of a wait the player may give up (the model's battle round):
    // a "Cancel" button under the map runs OnCancel; nil takes the button away.
    void OfferCancel(std::function<void()> OnCancel);

    // The party sheet and its rules.
    // Removes the members who died, then refreshes the whole sheet; nothing
    // without an open adventure.
    void UpdateParty();
    // After a defeat cleared the party: no member, no gold, no status.
    void ShowPartyCleared();
    // The load, food and poison labels; with Consume the party eats a meal and
    // starves when there is nothing to eat.
    void UpdatePartyStatus(bool Consume);
    // Draws one member's rows (nullptr or a dead member: clears the sheet) and
    // makes it the shown member.
    void UpdateCharacter(TBaseCharacter* ACharacter);
    TBaseCharacter* SelectedCharacter() const { return FSelectedCharacter; }
    // The markup a status label shows (before it is turned into HTML).
    static QString LabelMarkup(const QLabel* Label);

    // Quest notes: reloaded from the data module, the open ones listed.
    void RefreshQuestNotes();
    void AddNote();                       // "Add"
    void EditNote(QTreeWidgetItem* Item); // double click on a line
    void DeleteNote();                    // "Delete" of the selected line

    // Hands a cast to the engine of the current mode.
    void CastSpell(TBaseCharacter* ACharacter, TBaseCharacter* ATarget);
    void CastSpellOnMonster(TBaseCharacter* ACharacter, TMonster* ATarget);

    // Ctrl and a double click on a wall of a town or keep turns it into path;
    // Position is a point of the engine's frame.
    void GameScreenDblClick(const QPoint& Position, Qt::KeyboardModifiers Modifiers);

    // Opens the adventure through the main window and shows the first member.
    void DisplayAdventure(TAdventure* Adventure);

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
    TPropertyGrid* propCharacter = nullptr;
    QLabel* lblGold = nullptr;
    QLabel* lblRations = nullptr;
    QLabel* lblWeight = nullptr;
    QLabel* lblPoisoned = nullptr;
    QLabel* lblLocationDescription = nullptr;
    QLabel* imgMain = nullptr;
    QGroupBox* grpMap = nullptr;
    TMapScreen* GameScreen = nullptr;
    QProgressBar* actIWait = nullptr;
    QPushButton* btnCancelWait = nullptr;
    QTreeWidget* lvNotes = nullptr;
    QPlainTextEdit* memLog = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QDockWidget* MakeDock(const QString& Caption, const QString& Name, QWidget* Content);
    void SetLabel(QLabel* Label, const QString& Markup);
    void ShowGold();
    void ShowPortrait(const TBaseCharacter& Character);
    void AddSpellProperties(TSpellItem* ASelectedSpell);
    void cmbCharacterPropertiesChange(const QString& Text);
    void DoSpellSelected();
    // The members without hit points die of Cause (the host's BuryTheDead)
    // and the sheet lets go of them. True when nobody is left.
    bool RemoveDeadMembers(const QString& Cause);
    void Starve(int Damage);
    // The sheet lets go of a member who fell; true when nobody is left.
    bool Forget(const TFallenMembers& Fallen);
    // The caster and its spell for a cast, with the spell's rounds taken from the
    // sheet; nullptr (after telling the player and ending the engine's spell
    // mode) when there is none.
    TSpellItem* PrepareCast(TBaseCharacter*& ACharacter);
    // The engine of the current mode casts (in battle without a target); without
    // a spell the engine only leaves its spell mode.
    void CastInCurrentMode(TSpellItem* Spell, TBaseCharacter* Caster, TBaseCharacter* Target);
    TParty* Party() const;
    // Stores the note and lists the notes anew; a failure is logged and the list
    // stays as it was.
    void SaveNote(TQuestNoteItem& Note);

    TPlayScreenHost* FHost = nullptr;
    std::function<void()> FOnCancelWait;
    TBaseCharacter* FSelectedCharacter = nullptr; // a member of the party, not owned
    bool FInUpdate = false;
    // The key last pressed on the member list, until its release, and whether
    // that release gives the keys back to the map (the key chose a member).
    int FChoosingKey = 0;
    bool FFocusMapOnRelease = false;
    QStackedWidget* FPages = nullptr;
    QWidget* FMapPage = nullptr;
};
