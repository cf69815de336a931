/*
 * Builds the play window: a stack of pages with the map in the centre, surrounded by dock panels
 * for the party sheet, the description, the chat, the quest notes and the log. Party data is
 * pulled from the host through Party(), and UpdateParty redraws the sheet from it after burying
 * the dead. FSelectedCharacter ties the parts together: the sheet shows that member, the spell
 * rows write to it and the cast methods fall back on it. FInUpdate mutes the member list's change
 * signal while code fills the list. Casting goes to the engine of the host's current map mode, and
 * quest notes go through dmData, with the rows rebuilt after a successful change.
 */
#include "play/mapform.h"
#include "play/mapscreen.h"

#include "engines/partyupkeep.h"
#include "platform/picturetext.h"
#include "play/markuplabel.h"
#include "widgets/noteform.h"
#include "play/playscreenhost.h"
#include "widgets/propertygrid.h"
#include "widgets/userprompts.h"
#include "storage/datamodule.h"
#include "storage/questnote.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/hitpoints.h"
#include "world/indoorplace.h"
#include "world/location.h"
#include "world/party.h"
#include "world/partystatus.h"
#include "world/spellitem.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextCursor>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtDebug>

#include <algorithm>
#include <utility>
#include <exception>

namespace {

// The spell rows of the member's sheet, which the spell commands read back.
const QString cSelectedSpellRow = QStringLiteral("Selected Spell");
const QString cSpellRangeRow = QStringLiteral("Range");

// Column 0 of a quest row carries the note's pointer under this role. RefreshQuestNotes stores it
// as void*, and EditNote and DeleteNote must read it back with the same role and type.
constexpr int NoteRole = Qt::UserRole;
constexpr int ImageIndexRole = Qt::UserRole + 1;

QLabel* MarkupLabel(const QString& Markup) {
    auto* label = new QLabel;
    SetLabelMarkup(label, Markup);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    return label;
}

// Empty text would still come back as a pair of colour tags, so UpdatePartyStatus passes a plain
// empty string when the poison label should be blank.
QString Grey(const QString& Text) { return QStringLiteral("[COLOR=#808080]") + Text + QStringLiteral("[/COLOR]"); }

// Removes exactly these four tags, so "[B]Description[/B]" becomes "Description", while a colour
// tag or another size tag stays in the text.
QString WithoutSizeAndBold(QString Text) {
    for (const char* tag : {"[SIZE=11]", "[/SIZE]", "[B]", "[/B]"})
        Text.remove(QLatin1String(tag));
    return Text;
}

// The three pictures of the quest list, drawn here in place of an image list:
// a scroll for a quest, a quill for a note of the player's, a star for the main quest.
QIcon QuestNoteIcon(int ImageIndex) {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    switch (ImageIndex) {
    case 37:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF2, 0xC0, 0x35));
        // Ten points, tip and notch in turn, clockwise from the top tip at (8, 1).
        p.drawPolygon(QPolygonF({QPointF(8, 1), QPointF(10, 6), QPointF(15, 6), QPointF(11, 9.5), QPointF(12.5, 15),
                                 QPointF(8, 11.5), QPointF(3.5, 15), QPointF(5, 9.5), QPointF(1, 6), QPointF(6, 6)}));
        break;
    case 22:
        p.setPen(QPen(QColor(0x35, 0xA0, 0xF2), 2));
        p.drawLine(QPointF(3, 13), QPointF(13, 3));
        p.drawLine(QPointF(2, 14), QPointF(4, 14));
        break;
    // The 27 from QuestNoteImageIndex lands here, as would a number without a case of its own.
    default:
        p.setPen(QPen(QColor(0xC8, 0xA8, 0x70), 1));
        p.setBrush(QColor(0xE8, 0xD8, 0xB0));
        p.drawRect(QRectF(3, 2, 10, 12));
        p.setPen(QColor(0x80, 0x60, 0x30));
        for (int y : {5, 8, 11})
            p.drawLine(5, y, 11, y);
    }
    return QIcon(picture);
}

// Scrolls the game screen on a small display, but leaves every key to the
// window: arrow keys are the player's moves, never the scroll bars'.
class TGameScreenArea : public QScrollArea {
protected:
    // An ignored key event is passed on to the parent widget, which is how it gets from the scroll
    // area towards the window.
    void keyPressEvent(QKeyEvent* Event) override { Event->ignore(); }
};

} // namespace

// The main quest is tested first, so a main quest whose Notes text equals cSelfNote still gets the
// star. The player's own notes are recognised by that text alone, which AddNote writes.
int QuestNoteImageIndex(const TQuestNoteItem& Note) {
    if (Note.IsMainQuest)
        return 37;
    return Note.Notes == cSelfNote ? 22 : 27;
}

TfrmMapForm::TfrmMapForm(QWidget* Parent) : QMainWindow(Parent) {
    setObjectName(QStringLiteral("frmMapForm"));
    // QMainWindow marks itself as a top-level window even when it has a parent. Resetting the
    // flags lets this form sit inside Parent like an ordinary child widget.
    setWindowFlags(Qt::Widget);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks);

    // Map in the centre.
    FMapPage = new QWidget;
    auto* mapLayout = new QVBoxLayout(FMapPage);
    grpMap = new QGroupBox(QStringLiteral("Select a campaign"));
    // The group stands on the pages' black, whatever the palette's text colour.
    QPalette caption = grpMap->palette();
    // The disabled group keeps the palette's own colours, so a disabled group box still looks
    // disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
            caption.setColor(group, role, QColor(220, 220, 220));
    grpMap->setPalette(caption);
    auto* groupLayout = new QVBoxLayout(grpMap);
    GameScreen = new TMapScreen;
    // Lets eventFilter see the screen's mouse presses and double clicks. Events can arrive from
    // here on, before the widgets made further down exist.
    GameScreen->installEventFilter(this);
    // The screen keeps its drawn size; on a small display (1366 by 768) the
    // group scrolls it rather than pushing the window past the display's edge.
    auto* screenArea = new TGameScreenArea;
    screenArea->setObjectName(QStringLiteral("GameScreenArea"));
    screenArea->setFrameShape(QFrame::NoFrame);
    screenArea->setAlignment(Qt::AlignCenter);
    screenArea->setWidget(GameScreen);
    // The engines draw to the screen's size, so the screen fills the area.
    screenArea->setWidgetResizable(true);
    screenArea->setMinimumSize(200, 200);
    groupLayout->addWidget(screenArea);
    mapLayout->addWidget(grpMap);
    actIWait = new QProgressBar;
    actIWait->setTextVisible(false);
    actIWait->setFixedHeight(6);
    // A range of 0 to 1 is the resting state; SetActivityIndicator switches to 0 to 0 for the busy
    // animation.
    actIWait->setRange(0, 1);
    actIWait->setVisible(false);
    mapLayout->addWidget(actIWait);
    btnCancelWait = new QPushButton(QStringLiteral("Cancel"));
    btnCancelWait->setToolTip(QStringLiteral("Stop waiting for the game master (Esc)"));
    // The keys stay with the map: the battle goes on from there.
    btnCancelWait->setFocusPolicy(Qt::NoFocus);
    btnCancelWait->setVisible(false);
    // The function is copied before the call because it may itself call OfferCancel, which
    // replaces FOnCancelWait. Without the copy the running function could be destroyed under its
    // own feet.
    connect(btnCancelWait, &QPushButton::clicked, this, [this] {
        if (std::function<void()> onCancel = FOnCancelWait)
            onCancel();
    });
    mapLayout->addWidget(btnCancelWait, 0, Qt::AlignHCenter);
    FPages = new QStackedWidget;
    FPages->setAutoFillBackground(true);
    QPalette black = FPages->palette();
    black.setColor(QPalette::Window, Qt::black);
    FPages->setPalette(black);
    FPages->addWidget(FMapPage);
    setCentralWidget(FPages);

    // Party sheet.
    auto* party = new QWidget;
    auto* partyLayout = new QVBoxLayout(party);
    partyLayout->setContentsMargins(12, 8, 12, 8);
    cmbCharacter = new QComboBox;
    imgCharacter = new QLabel;
    imgCharacter->setFixedHeight(46);
    imgCharacter->setAlignment(Qt::AlignCenter);
    lblGold = MarkupLabel(QStringLiteral("[COLOR=#808080]Party Gold: 0[/COLOR]"));
    lblRations = MarkupLabel(QStringLiteral("[COLOR=#808080]Well Feed[/COLOR]"));
    lblWeight = MarkupLabel(QStringLiteral("[COLOR=#808080]Unencumbered[/COLOR]"));
    lblPoisoned = MarkupLabel(QStringLiteral("[COLOR=#808080]Poisoned[/COLOR]"));
    propCharacter = new TPropertyGrid;
    propCharacter->setObjectName(QStringLiteral("propCharacter"));
    // Room for the member's main rows; the grid grows with the window and
    // scrolls the rest, so the window still fits a 1366 by 768 display.
    propCharacter->setMinimumHeight(220);
    propCharacter->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    partyLayout->addWidget(cmbCharacter);
    partyLayout->addWidget(imgCharacter);
    partyLayout->addWidget(propCharacter, 1);
    // This signal also fires when code changes the list, not just when the player does. The
    // handler tells the two apart by FInUpdate, so code that touches the list has to set that flag
    // around the change.
    connect(cmbCharacter, &QComboBox::currentTextChanged, this, &TfrmMapForm::cmbCharacterPropertiesChange);
    // Once a member is chosen the arrow keys are for walking again: left with
    // the list, they would only flip through the members. A choice made with
    // a key hands over at that key's release, which so stays with the list and
    // neither walks nor enters a place.
    connect(cmbCharacter, &QComboBox::activated, this, [this] {
        if (FChoosingKey != 0)
            FFocusMapOnRelease = true;
        else
            FocusGameScreen();
    });
    // The open pop-up is a widget of its own and receives keys itself, so both it and the closed
    // list need the filter for eventFilter to follow a key from press to release.
    cmbCharacter->installEventFilter(this);
    cmbCharacter->view()->installEventFilter(this);
    // Just the spell row acts at once. The range row is left alone here and read by PrepareCast
    // when a spell is cast.
    connect(propCharacter, &TPropertyGrid::PropertyChanged, this, [this](const QString& Caption) {
        if (Caption == cSelectedSpellRow)
            DoSpellSelected();
    });
    for (QLabel* l : {lblGold, lblRations, lblWeight, lblPoisoned})
        partyLayout->addWidget(l);
    party->setMinimumWidth(300);
    docPanelParty = MakeDock(QStringLiteral("Party"), QStringLiteral("docPanelParty"), party);
    addDockWidget(Qt::LeftDockWidgetArea, docPanelParty);

    // Description.
    auto* description = new QWidget;
    auto* descriptionLayout = new QVBoxLayout(description);
    lblLocationDescription = MarkupLabel(QStringLiteral("[B]Description[/B]"));
    lblLocationDescription->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    imgMain = new QLabel;
    imgMain->setAlignment(Qt::AlignCenter);
    imgMain->hide();
    descriptionLayout->addWidget(lblLocationDescription, 1);
    lblLocationDescription->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* copyDescription = new QAction(QStringLiteral("Copy"), lblLocationDescription);
    // Copies the markup rather than the label's HTML: size and bold tags are dropped, colour tags
    // remain.
    connect(copyDescription, &QAction::triggered, this,
            [this] { QApplication::clipboard()->setText(WithoutSizeAndBold(LabelMarkup(lblLocationDescription))); });
    lblLocationDescription->addAction(copyDescription);
    descriptionLayout->addWidget(imgMain, 1);
    docLocationDescription =
        MakeDock(QStringLiteral("Description"), QStringLiteral("docLocationDescription"), description);
    addDockWidget(Qt::LeftDockWidgetArea, docLocationDescription);
    // The party panel must already be docked, because the split divides its space and puts the
    // description below it.
    splitDockWidget(docPanelParty, docLocationDescription, Qt::Vertical);

    // Conversation: docks left or right only and cannot be closed.
    docChat = MakeDock(QStringLiteral("Chat"), QStringLiteral("docChat"), new QWidget);
    docChat->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // Leaving out the closable feature takes away the close button, while ShowChat and HideChat
    // can still switch the panel from code.
    docChat->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::RightDockWidgetArea, docChat);

    // Quests and log share the bottom, the log in front.
    lvNotes = new QTreeWidget;
    lvNotes->setRootIsDecorated(false);
    lvNotes->setHeaderLabels({QStringLiteral("Narrative"), QStringLiteral("Notes")});
    lvNotes->header()->resizeSection(0, 400);
    lvNotes->header()->resizeSection(1, 500);
    // A double click opens the note dialog through EditNote, so editing inside the cell is turned
    // off to keep the two from competing.
    lvNotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvNotes->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* addNote = new QAction(QStringLiteral("Add"), lvNotes);
    connect(addNote, &QAction::triggered, this, &TfrmMapForm::AddNote);
    auto* deleteNote = new QAction(QStringLiteral("Delete"), lvNotes);
    connect(deleteNote, &QAction::triggered, this, &TfrmMapForm::DeleteNote);
    lvNotes->addActions({addNote, deleteNote});
    connect(lvNotes, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* Item) { EditNote(Item); });
    docPanelAdventures = MakeDock(QStringLiteral("Quests"), QStringLiteral("docPanelAdventures"), lvNotes);
    memLog = new QPlainTextEdit;
    memLog->setReadOnly(true);
    memLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    memLog->setMinimumHeight(60);
    memLog->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* copyLog = new QAction(QStringLiteral("Copy"), memLog);
    connect(copyLog, &QAction::triggered, this, [this] { QApplication::clipboard()->setText(LogText()); });
    auto* clearLog = new QAction(QStringLiteral("Clear"), memLog);
    connect(clearLog, &QAction::triggered, memLog, &QPlainTextEdit::clear);
    memLog->addActions({copyLog, clearLog});
    docPanelLog = MakeDock(QStringLiteral("Log"), QStringLiteral("docPanelLog"), memLog);
    addDockWidget(Qt::BottomDockWidgetArea, docPanelAdventures);
    // Tabs are formed on the quest panel's place, so that panel has to be docked before this call.
    tabifyDockWidget(docPanelAdventures, docPanelLog);
    docPanelLog->raise();
    // The party sheet gets most of the left column until the player's own
    // layout is restored.
    resizeDocks({docPanelParty, docLocationDescription}, {3, 1}, Qt::Vertical);
}

// Makes the panel but does not place it: the caller docks it in an area. The name has to be unique
// within the window and stay the same between runs, or a saved layout no longer matches.
QDockWidget* TfrmMapForm::MakeDock(const QString& Caption, const QString& Name, QWidget* Content) {
    auto* dock = new QDockWidget(Caption, this);
    dock->setObjectName(Name); // saveState finds the panels by name
    dock->setWidget(Content);
    return dock;
}

// Puts the newest message on top: with "A" in the log, adding "B" gives "B", a line break, then
// "A". It also brings the log to the front of its tabs and hands the keyboard to the map, so a
// caller that needs the focus elsewhere must set it afterwards.
void TfrmMapForm::LogMessage(const QString& AString) {
    const QString text = WithoutSizeAndBold(AString);
    QTextCursor cursor(memLog->document());
    cursor.movePosition(QTextCursor::Start);
    // The first message gets no line break, which would otherwise leave an empty last line in the
    // log.
    cursor.insertText(memLog->document()->isEmpty() ? text : text + QLatin1Char('\n'));
    docPanelLog->raise();
    GameScreen->setFocus();
}

void TfrmMapForm::SetMapTitle(const QString& Title) { grpMap->setTitle(Title); }

void TfrmMapForm::FocusGameScreen() { GameScreen->setFocus(); }

bool TfrmMapForm::GameScreenHasFocus() const { return GameScreen->hasFocus(); }

// Picture and description share one panel, so showing the one hides the other. ShowDescription
// swaps them back.
void TfrmMapForm::ShowMonsterPicture(const QImage& Picture) {
    imgMain->setPixmap(QPixmap::fromImage(Picture));
    imgMain->show();
    lblLocationDescription->hide();
}

void TfrmMapForm::ShowMonsterText(const QString& Markup) {
    SetLocationDescription(Markup);
    imgMain->hide();
}

void TfrmMapForm::ShowDescription() {
    imgMain->hide();
    lblLocationDescription->show();
}

int TfrmMapForm::PortraitHeight() const { return imgCharacter->height(); }

// The new height counts from the next ShowPortrait on, which scales to it. A portrait already on
// the label is not scaled again.
void TfrmMapForm::SetPortraitHeight(int Height) { imgCharacter->setFixedHeight(Height); }

void TfrmMapForm::SetChatPage(QWidget* Page) { docChat->setWidget(Page); }

void TfrmMapForm::ShowChat() {
    docChat->show();
    docChat->raise();
}

void TfrmMapForm::HideChat() { docChat->hide(); }

// True when this very page sits in the chat panel and the panel is hidden. With another page in
// the panel the answer is false, even if the panel is hidden.
bool TfrmMapForm::ChatPageHidden(const QWidget* Page) const { return docChat->widget() == Page && docChat->isHidden(); }

void TfrmMapForm::RaisePanel(TPanel Panel) {
    QDockWidget* dock = docPanelLog;
    switch (Panel) {
    case TPanel::Party: dock = docPanelParty; break;
    case TPanel::Description: dock = docLocationDescription; break;
    case TPanel::Quests: dock = docPanelAdventures; break;
    case TPanel::Log: break;
    }
    // Raising alone would not bring back a panel the player has closed, so it is shown first.
    dock->show();
    dock->raise();
}

void TfrmMapForm::SetActivityIndicator(bool On) {
    actIWait->setRange(0, On ? 0 : 1); // an empty range runs the busy animation
    actIWait->setVisible(On);
}

// An empty function withdraws the offer: it clears the stored callback and hides the button in one
// step.
void TfrmMapForm::OfferCancel(std::function<void()> OnCancel) {
    FOnCancelWait = std::move(OnCancel);
    btnCancelWait->setVisible(static_cast<bool>(FOnCancelWait));
}

QString TfrmMapForm::LogText() const { return memLog->toPlainText(); }

void TfrmMapForm::ClearLog() { memLog->clear(); }

QString TfrmMapForm::LabelMarkup(const QLabel* Label) { return LabelMarkupOf(Label); }

void TfrmMapForm::SetLabel(QLabel* Label, const QString& Markup) { SetLabelMarkup(Label, Markup); }

// Null without a host or when the host has no party, so callers check the result. A party that is
// not null also proves that FHost is set, and UpdatePartyStatus relies on that.
TParty* TfrmMapForm::Party() const { return FHost ? FHost->MyParty() : nullptr; }

void TfrmMapForm::Init() {
    UpdateParty();
    GameScreen->setFocus();
}

// --- the party sheet -----------------------------------------------------------

void TfrmMapForm::UpdateParty() {
    // Redraws the whole sheet from the host's party. The order matters: the dead go first, then
    // the status labels, the member list, the selected member and lastly a replacement if nobody
    // is selected.
    FInUpdate = false;
    TParty* party = Party();
    if (!FHost || !FHost->ActiveAdventure() || !party)
        return;
    // True means the party is lost. The battle is then ended as not won and nothing more of the
    // party is read here.
    if (RemoveDeadMembers(QStringLiteral(" has perished by poison."))) {
        FHost->EndBattle(false);
        return;
    }
    UpdatePartyStatus(false);

    // Clearing and refilling the list can change its current text. Unmuted, that would run
    // UpdateCharacter halfway through and replace the selected member that the code below wants to
    // keep.
    FInUpdate = true;
    cmbCharacter->clear();
    for (TBaseCharacter* member : party->Characters())
        if (IsAlive(member->HitPoints))
            cmbCharacter->addItem(member->Title);
    FInUpdate = false;

    // A member who is no longer in the party (a defeat clears it) may be gone
    // from memory: it is forgotten before anything of it is read.
    const std::vector<TBaseCharacter*>& members = party->Characters();
    if (std::find(members.begin(), members.end(), FSelectedCharacter) == members.end())
        FSelectedCharacter = nullptr;
    // A selected member who is no longer alive is dropped here, so that the loop at the end picks
    // the first living member in the party's order.
    if (FSelectedCharacter) {
        if (!IsAlive(FSelectedCharacter->HitPoints))
            FSelectedCharacter = nullptr;
        else
            UpdateCharacter(FSelectedCharacter);
    }
    ShowGold();
    FHost->SetStatusText(1, RationsText(*party));
    // Reached without a selection at the first display, or after the selected member died or left.
    // If nobody is alive the loop finds no one and the selection stays empty.
    if (!FSelectedCharacter)
        for (TBaseCharacter* member : party->Characters())
            if (IsAlive(member->HitPoints)) {
                UpdateCharacter(member);
                break;
            }
}

void TfrmMapForm::ShowPartyCleared() {
    // The member on the sheet went with the party: nothing of it is read.
    FSelectedCharacter = nullptr;
    FInUpdate = true;
    cmbCharacter->clear();
    FInUpdate = false;
    // With null this empties the property rows, the list choice and the portrait without touching
    // a member.
    UpdateCharacter(nullptr);
    ShowGold();
    for (QLabel* label : {lblWeight, lblPoisoned, lblRations})
        SetLabel(label, QString());
}

// Returns true when the party is lost, and the caller must then stop working with its members.
// Without a party nothing is buried and the result is false.
bool TfrmMapForm::RemoveDeadMembers(const QString& Cause) {
    if (!Party())
        return false;
    return Forget(FHost->BuryTheDead(Cause));
}

// Drops the selection if that member was among the removed, before anyone can read through the old
// pointer, then passes on whether the party is lost.
bool TfrmMapForm::Forget(const TFallenMembers& Fallen) {
    if (Fallen.WasRemoved(FSelectedCharacter))
        FSelectedCharacter = nullptr;
    return Fallen.PartyLost;
}

// Refreshes the weight, poison and food labels, and lets the party starve if the upkeep says so.
// Without a party the first two labels are still set, then the method stops.
void TfrmMapForm::UpdatePartyStatus(bool Consume) {
    TParty* party = Party();
    int droppedOff = 0;
    // Members dropped off elsewhere are counted just when food is consumed: with three of them
    // left behind, 3 is passed on. A plain redraw passes 0.
    if (Consume && party)
        if (const TParty* dropped = FHost->MyDroppedOffParty())
            droppedOff = int(dropped->Characters().size());
    const TPartyUpkeep upkeep = ::UpdatePartyStatus(party, Consume, droppedOff);
    SetLabel(lblWeight, Grey(upkeep.EncumbranceLabel));
    SetLabel(lblPoisoned, upkeep.Poisoned ? Grey(QStringLiteral("Poisoned")) : QString());
    if (!party)
        return;
    if (upkeep.RationsEaten)
        FHost->SetStatusText(1, RationsText(*party));
    SetLabel(lblRations, Grey(upkeep.FoodStatus));
    // Comes last because Starve may remove members and, through UpdateParty, runs this method
    // again with Consume false.
    if (upkeep.StarvationDamage > 0)
        Starve(upkeep.StarvationDamage);
}

// Logs the loss, applies the damage with the free function of the same name, then buries those it
// killed. Only if a party remains is the sheet redrawn.
void TfrmMapForm::Starve(int Damage) {
    TParty* party = Party();
    LogMessage(StarvationText(Damage));
    ::Starve(*party, Damage);
    if (RemoveDeadMembers(StarvationCause())) {
        FHost->EndBattle(false);
        return;
    }
    UpdateParty();
    // If the selected member is dead even after the redraw, the first member of the party takes
    // over, or nobody when the party is empty.
    if (FSelectedCharacter && !IsAlive(FSelectedCharacter->HitPoints))
        FSelectedCharacter = party->Characters().empty() ? nullptr : party->Characters().front();
    if (FSelectedCharacter)
        UpdateCharacter(FSelectedCharacter);
}

void TfrmMapForm::ShowGold() {
    const TParty* party = Party();
    SetLabel(lblGold, Grey(QStringLiteral("Party Gold: %1").arg(party ? PartyGold(*party) : 0)));
}

// A member's own stored picture takes precedence over the first animation frame. If the stored
// picture cannot be decoded, the frame is not tried instead, as it belongs to the other branch.
void TfrmMapForm::ShowPortrait(const TBaseCharacter& Character) {
    QImage picture;
    if (!Character.PersonalImageBytes.isEmpty()) {
        try {
            picture = Base64ToPNG(Character.PersonalImageBytes);
        } catch (const std::exception&) {
            // A damaged stored picture leaves the portrait as it was.
        }
    } else if (!Character.Frames.isEmpty()) {
        picture = Character.Frames.first();
    }
    // The width follows the height in proportion: a picture of 64 by 92 becomes 32 by 46 on a
    // label 46 high. The lower limit of 1 keeps the scaling valid when the label has no height.
    if (!picture.isNull())
        imgCharacter->setPixmap(
            QPixmap::fromImage(picture).scaledToHeight(std::max(1, imgCharacter->height()), Qt::SmoothTransformation));
}

// Shows one member on the sheet and makes it the selected one. The rows are cleared and built
// anew, so a value typed into the old rows is gone after this call.
void TfrmMapForm::UpdateCharacter(TBaseCharacter* ACharacter) {
    propCharacter->Clear();
    // Set before any row is added, because AddSpellProperties takes the spells from this field and
    // not from a parameter.
    FSelectedCharacter = ACharacter;
    // No member, or one at 0 hit points, leaves the sheet empty: no rows, no choice in the list
    // and no portrait.
    if (!ACharacter || ACharacter->HitPoints == 0) {
        FInUpdate = true;
        cmbCharacter->setCurrentIndex(-1);
        cmbCharacter->setPlaceholderText(QString());
        FInUpdate = false;
        imgCharacter->clear();
        return;
    }
    FInUpdate = true;
    // The index is -1 for a member missing from the list. The list then has no choice, and the
    // placeholder shows the title in its stead.
    const int index = cmbCharacter->findText(ACharacter->Title);
    cmbCharacter->setCurrentIndex(index);
    cmbCharacter->setPlaceholderText(index < 0 ? ACharacter->Title : QString());
    FInUpdate = false;
    ShowPortrait(*ACharacter);

    TPropertyGrid& grid = *propCharacter;
    grid.AddReadOnlyText(QStringLiteral("Title"), ACharacter->Title);
    grid.AddReadOnlyText(QStringLiteral("Class"), ACharacter->ClassName);
    grid.AddRange(QStringLiteral("HP"), ACharacter->HitPoints, ACharacter->MaxHitPoints);
    const bool caster = ACharacter->CanCastSpells();
    if (caster)
        grid.AddRange(QStringLiteral("MP"), ACharacter->MagicPoints, ACharacter->MaxMagicPoints);
    grid.AddReadOnlyText(QStringLiteral("AC"), QString::number(ACharacter->ArmourClass));
    grid.AddReadOnlyText(QStringLiteral("Strength"), QString::number(ACharacter->Strength));
    grid.AddReadOnlyText(QStringLiteral("Dexterity"), QString::number(ACharacter->Dexterity));
    grid.AddReadOnlyText(QStringLiteral("Intelligence"), QString::number(ACharacter->Intelligence));

    const TContainerOfInventory& worn = *ACharacter->Possesions;
    // Strength equal to the minimum is enough: an item needing 12 is a plain row at strength 12
    // and a warning at 11.
    auto addEquipment = [&](const QString& Caption, const QString& Title, int MinStrength) {
        if (ACharacter->Strength < MinStrength)
            grid.AddWarning(Caption, Title);
        else
            grid.AddReadOnlyText(Caption, Title);
    };
    // The first weapon in the container counts as the one in use, and the same goes for the armour
    // below. An empty container simply gives no row.
    const TWeaponItem* weapon = worn.Weapons.empty() ? nullptr : worn.Weapons.front();
    if (weapon)
        addEquipment(QStringLiteral("Weapon"), weapon->Title, weapon->MinStrength);
    if (!worn.Armor.empty() && worn.Armor.front())
        addEquipment(QStringLiteral("Armor"), worn.Armor.front()->Title, worn.Armor.front()->MinStrength);
    // A two-handed weapon suppresses this row. With a one-handed weapon or none, the row is there
    // even if no auxiliary armour is worn, and its text is then empty.
    if (!weapon || !weapon->TwoHandedWeapon) {
        QStringList aux;
        for (const TArmorAuxItem* item : worn.AuxArmor)
            if (item)
                aux << item->Title;
        grid.AddReadOnlyText(QStringLiteral("Aux Armor"), aux.join(QLatin1Char(',')));
    }
    if (caster)
        AddSpellProperties(ACharacter->LastSelectedSpell);
    if (ACharacter->Poisoned)
        grid.AddWarning(QStringLiteral("Poisoned"), QStringLiteral("True"));
    ShowGold();
}

// Adds the two rows the cast methods depend on. FSelectedCharacter must be set, as its spell list
// is read without a check.
void TfrmMapForm::AddSpellProperties(TSpellItem* ASelectedSpell) {
    TPropertyGrid& grid = *propCharacter;
    grid.SetCategoryStyle({QColor(Qt::black), QColor(Qt::white), false});
    grid.AddCategory(QStringLiteral("Spells"));
    QStringList titles;
    for (const TSpellItem* spell : FSelectedCharacter->Spells)
        if (spell)
            titles << spell->Title;
    // Without an earlier choice the row starts blank, and PrepareCast asks for a spell until
    // DoSpellSelected has stored one.
    grid.AddList(cSelectedSpellRow, titles, ASelectedSpell ? ASelectedSpell->Title : QString());
    // Starts without a number, so a cast leaves the spell's Rounds as they are unless the player
    // enters one here.
    grid.AddInteger(cSpellRangeRow, std::nullopt);
    grid.EndCategory();
}

void TfrmMapForm::cmbCharacterPropertiesChange(const QString& Text) {
    TParty* party = Party();
    // Stops the calls that come from UpdateParty and UpdateCharacter changing the list themselves.
    // Without it, UpdateCharacter could end up calling itself through this signal.
    if (FInUpdate || !party)
        return;
    // Walk a copy: drawing a member never changes the party, but stay safe.
    const std::vector<TBaseCharacter*> members = party->Characters();
    for (TBaseCharacter* member : members)
        if (member->Title == Text)
            UpdateCharacter(member);
}

// Stores the chosen spell with the member, where PrepareCast looks it up. A blank row clears the
// choice, while a title that matches none of the member's spells leaves the former choice in
// place.
void TfrmMapForm::DoSpellSelected() {
    if (!FSelectedCharacter)
        return;
    const QString title = propCharacter->Text(cSelectedSpellRow).trimmed();
    if (title.isEmpty()) {
        FSelectedCharacter->LastSelectedSpell = nullptr;
        return;
    }
    for (TSpellItem* spell : FSelectedCharacter->Spells)
        if (spell && spell->Title == title) {
            FSelectedCharacter->LastSelectedSpell = spell;
            return;
        }
}

// --- casting -------------------------------------------------------------------

void TfrmMapForm::CastInCurrentMode(TSpellItem* Spell, TBaseCharacter* Caster, TBaseCharacter* Target) {
    if (!FHost)
        return;
    const TMapMode mode = FHost->MapMode();
    TPlayEngineSeam* engine = FHost->Engine(mode);
    if (!engine)
        return;
    // Battle spells aim at a monster, and Target is a party member, so no target is passed on. A
    // monster as target comes through CastSpellOnMonster.
    if (mode == mmBattle)
        engine->CastBattleSpell(Spell, Caster, nullptr);
    else
        engine->CastSpell(Spell, Caster, Target);
}

// Settles who casts and what. The caster is taken by reference, so a null one is replaced by the
// selected member in the caller's variable too. A number in the range row is written to the
// spell's Rounds and stays there for later casts.
TSpellItem* TfrmMapForm::PrepareCast(TBaseCharacter*& ACharacter) {
    if (!ACharacter)
        ACharacter = FSelectedCharacter;
    if (!ACharacter) {
        LogMessage(QStringLiteral("Please select a character."));
        // The engine is called even though there is nothing to cast, with null for spell, caster
        // and target. The missing spell below is handled the same way.
        CastInCurrentMode(nullptr, nullptr, nullptr);
        return nullptr;
    }
    TSpellItem* spell = ACharacter->LastSelectedSpell;
    if (!spell) {
        LogMessage(QStringLiteral("Please select a spell."));
        CastInCurrentMode(nullptr, nullptr, nullptr);
        return nullptr;
    }
    // The catalogue spell itself, shared by everyone who knows it.
    if (propCharacter->HasValue(cSpellRangeRow))
        spell->Rounds = propCharacter->Integer(cSpellRangeRow);
    return spell;
}

void TfrmMapForm::CastSpell(TBaseCharacter* ACharacter, TBaseCharacter* ATarget) {
    // PrepareCast may fill in ACharacter, so the second line can use it even if this method was
    // called with null.
    if (TSpellItem* spell = PrepareCast(ACharacter))
        CastInCurrentMode(spell, ACharacter, ATarget);
}

// Without a monster this is an ordinary cast in whatever mode the map is in. With one, the spell
// is cast in battle mode alone.
void TfrmMapForm::CastSpellOnMonster(TBaseCharacter* ACharacter, TMonster* ATarget) {
    if (!ATarget) {
        CastSpell(ACharacter, nullptr);
        return;
    }
    // Runs before the mode is checked, so its messages and the change to the spell's Rounds also
    // happen outside a battle.
    TSpellItem* spell = PrepareCast(ACharacter);
    if (!spell || !FHost || FHost->MapMode() != mmBattle)
        return;
    if (TPlayEngineSeam* engine = FHost->Engine(mmBattle))
        engine->CastBattleSpell(spell, ACharacter, ATarget);
}

// --- the map ---------------------------------------------------------------------

bool TfrmMapForm::eventFilter(QObject* Watched, QEvent* Event) {
    // The list may not exist yet, since the game screen gets this filter earlier in the
    // constructor.
    if (cmbCharacter && (Watched == cmbCharacter || Watched == cmbCharacter->view())) {
        // The pop-up chooses on Enter's shortcut check, before the key press.
        const bool pressed = Event->type() == QEvent::KeyPress || Event->type() == QEvent::ShortcutOverride;
        const bool released = Event->type() == QEvent::KeyRelease;
        const auto* key = pressed || released ? static_cast<QKeyEvent*>(Event) : nullptr;
        // Repeats of a held key are left out here and at the release, so the choice ends when the
        // key is really let go. For Enter: the press stores the key, the choice sets
        // FFocusMapOnRelease, and the release moves the focus to the map. A mouse choice finds
        // FChoosingKey at 0 and moves the focus at once.
        if (pressed && !key->isAutoRepeat()) {
            FChoosingKey = key->key();
        } else if (released && !key->isAutoRepeat() && key->key() == FChoosingKey) {
            FChoosingKey = 0;
            // Reads and resets the flag in one go. If the key chose nothing, the flag was false,
            // the focus stays with the list and the release is handled as usual.
            if (std::exchange(FFocusMapOnRelease, false)) {
                FocusGameScreen();
                // Passed on to the list's parents, the release would now find
                // the map focused and reach the game after all.
                return true;
            }
        } else if (Event->type() == QEvent::FocusOut && Watched == cmbCharacter) {
            // A key whose release goes elsewhere chose nothing here.
            FChoosingKey = 0;
        }
        return QMainWindow::eventFilter(Watched, Event);
    }
    // A single press just takes the focus and goes on to the screen, while a double click is used
    // up here.
    if (Watched == GameScreen) {
        if (Event->type() == QEvent::MouseButtonPress) {
            GameScreen->setFocus();
        } else if (Event->type() == QEvent::MouseButtonDblClick) {
            auto* mouse = static_cast<QMouseEvent*>(Event);
            GameScreenDblClick(GameScreen->FramePosition(mouse->position().toPoint()), mouse->modifiers());
            return true;
        }
    }
    return QMainWindow::eventFilter(Watched, Event);
}

// Ctrl with a double click turns a wall of a town or castle into a path. Each check below returns
// without changing anything if its condition is not met.
void TfrmMapForm::GameScreenDblClick(const QPoint& Position, Qt::KeyboardModifiers Modifiers) {
    if (!FHost || !FHost->ActiveAdventure() || !(Modifiers & Qt::ControlModifier))
        return;
    TLocation* location = FHost->NextLocation();
    if (!location || (location->LocationType != ltTown && location->LocationType != ltCastle))
        return;
    TPlayEngineSeam* engine = FHost->Engine(mmInDoor);
    TInDoorPlace* map = engine ? engine->IndoorPlace() : nullptr;
    // Negative positions must be refused before dividing: C++ rounds towards zero, so -5 / 32
    // gives 0 and would pass for the first visible cell.
    if (!map || Position.x() < 0 || Position.y() < 0)
        return;
    // Cells are 32 pixels wide and high. Position (70, 40) is visible cell (2, 1), and with the
    // camera at (10, 5) it is map cell (12, 6).
    const QPoint cell = QPoint(Position.x() / 32, Position.y() / 32) + engine->CameraCell();
    if (cell.x() < 0 || cell.y() < 0 || cell.x() >= map->MapSize.x() || cell.y() >= map->MapSize.y())
        return;
    // The stored columns are checked apart from MapSize, because the vectors may hold fewer cells
    // than it states. The map is indexed by x first, then y.
    if (size_t(cell.x()) >= map->TheMap.size() || size_t(cell.y()) >= map->TheMap[size_t(cell.x())].size())
        return;
    if (map->TheMap[size_t(cell.x())][size_t(cell.y())].TerrainType != ttWall)
        return;
    map->SetCell(cell.x(), cell.y(), ttPath);
    // Writes the changed map back to the location as text, so the opening is held there as well as
    // in the engine's map.
    location->SetMapTiles(map->MapToString());
}

void TfrmMapForm::DisplayAdventure(TAdventure* Adventure) {
    if (!Adventure || !FHost)
        return;
    // Loading comes first, so that Party() below returns the party as it stands after the load.
    // Its first member then goes on the sheet.
    FHost->LoadAdventure(Adventure);
    TParty* party = Party();
    if (party && !party->Characters().empty())
        UpdateCharacter(party->Characters().front());
}

// --- quest notes -------------------------------------------------------------------

void TfrmMapForm::RefreshQuestNotes() {
    // Emptied before loading, so no row keeps a pointer to a note that the load may replace. If
    // the load fails, the list stays empty and the reason goes to the log.
    lvNotes->clear();
    if (!dmData || !dmData->IsOpen())
        return;
    try {
        dmData->LoadQuestNotes();
    } catch (const std::exception& e) {
        LogMessage(QStringLiteral("The quest notes could not be read: ") + QString::fromUtf8(e.what()));
        return;
    }
    for (TQuestNoteItem* note : dmData->QuestNotes()) {
        // Completed notes are left out of the list but not removed from the data.
        if (!note || note->Completed)
            continue;
        auto* item = new QTreeWidgetItem(lvNotes, {note->Title, note->Notes});
        const int image = QuestNoteImageIndex(*note);
        // The row merely points at the note held by dmData and does not own it.
        item->setData(0, NoteRole, QVariant::fromValue<void*>(note));
        item->setData(0, ImageIndexRole, image);
        item->setIcon(0, QuestNoteIcon(image));
    }
}

void TfrmMapForm::AddNote() {
    const QString text = TfrmNote::EditText(window(), QString());
    // Empty text adds nothing, which also covers a dialog left blank.
    if (text.isEmpty() || !dmData || !dmData->IsOpen())
        return;
    // A local object will do, because the row in the list comes from the reload in SaveNote and
    // not from this note.
    TQuestNoteItem note;
    note.Title = text;
    note.Notes = cSelfNote;
    SaveNote(note);
}

void TfrmMapForm::EditNote(QTreeWidgetItem* Item) {
    if (!Item || !dmData || !dmData->IsOpen())
        return;
    // A row without a stored pointer, or with one of another type, gives null here and is caught
    // by the check below.
    auto* note = static_cast<TQuestNoteItem*>(Item->data(0, NoteRole).value<void*>());
    if (!note)
        return;
    note->Title = TfrmNote::EditText(window(), note->Title);
    // The refresh after a successful save deletes the tree's rows, so Item must not be used after
    // this call.
    SaveNote(*note);
}

// Saves one note and rebuilds the list from the data. If saving fails, the reason is logged and
// the rows stay as they were.
void TfrmMapForm::SaveNote(TQuestNoteItem& Note) {
    try {
        dmData->SaveQuestNotes(&Note);
    } catch (const std::exception& e) {
        LogMessage(FailureMessage(QStringLiteral("The note could not be saved"), e));
        return;
    }
    RefreshQuestNotes();
}

void TfrmMapForm::DeleteNote() {
    QTreeWidgetItem* item = lvNotes->currentItem();
    if (!item || !dmData || !dmData->IsOpen())
        return;
    auto* note = static_cast<TQuestNoteItem*>(item->data(0, NoteRole).value<void*>());
    // The order spares the player a pointless question: it is asked just when the current row
    // really has a note.
    if (!note || !UserPrompts().AskYesNo(this, QStringLiteral("Are you sure you want to delete this note?")))
        return;
    try {
        dmData->DeleteQuestNote(note);
    } catch (const std::exception& e) {
        LogMessage(FailureMessage(QStringLiteral("The note could not be deleted"), e));
        return;
    }
    // Rebuilding the list at once removes the row that still points at the deleted note.
    RefreshQuestNotes();
}

// --- pages -----------------------------------------------------------------------------

void TfrmMapForm::HostPage(QWidget* Page) {
    if (FPages->indexOf(Page) < 0)
        FPages->addWidget(Page);
}

void TfrmMapForm::ShowPage(QWidget* Page) {
    // The stack can switch only to a page it contains, so an unknown page is added first.
    HostPage(Page);
    FPages->setCurrentWidget(Page);
}

// The map page is put in the stack by the constructor, so it needs no HostPage call.
void TfrmMapForm::ShowMap() { FPages->setCurrentWidget(FMapPage); }

QWidget* TfrmMapForm::CurrentPage() const { return FPages->currentWidget(); }
