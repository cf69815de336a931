#include "play/mapform.h"

#include "platform/labelmarkup.h"
#include "world/basecharacter.h"
#include "world/party.h"

#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTextCursor>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QLabel* MarkupLabel(const QString& Markup) {
    auto* label = new QLabel(LabelMarkupToHtml(Markup));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    return label;
}

} // namespace

TfrmMapForm::TfrmMapForm(QWidget* Parent) : QMainWindow(Parent) {
    setObjectName(QStringLiteral("frmMapForm"));
    setWindowFlags(Qt::Widget);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks);

    // Map in the centre.
    FMapPage = new QWidget;
    auto* mapLayout = new QVBoxLayout(FMapPage);
    grpMap = new QGroupBox(QStringLiteral("Select a campaign"));
    auto* groupLayout = new QVBoxLayout(grpMap);
    GameScreen = new QLabel;
    GameScreen->setObjectName(QStringLiteral("GameScreen"));
    GameScreen->setFixedSize(550, 550);
    GameScreen->setFocusPolicy(Qt::StrongFocus);
    groupLayout->addWidget(GameScreen, 0, Qt::AlignCenter);
    mapLayout->addWidget(grpMap);
    actIWait = new QProgressBar;
    actIWait->setTextVisible(false);
    actIWait->setFixedHeight(6);
    actIWait->setRange(0, 1);
    actIWait->setVisible(false);
    mapLayout->addWidget(actIWait);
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
    partyLayout->addWidget(cmbCharacter);
    partyLayout->addWidget(imgCharacter);
    partyLayout->addStretch(1);
    for (QLabel* l : {lblGold, lblRations, lblWeight, lblPoisoned})
        partyLayout->addWidget(l);
    party->setMinimumWidth(240);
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
    descriptionLayout->addWidget(imgMain, 1);
    docLocationDescription =
        MakeDock(QStringLiteral("Description"), QStringLiteral("docLocationDescription"), description);
    addDockWidget(Qt::LeftDockWidgetArea, docLocationDescription);
    splitDockWidget(docPanelParty, docLocationDescription, Qt::Vertical);

    // Conversation: docks left or right only and cannot be closed.
    docChat = MakeDock(QStringLiteral("Chat"), QStringLiteral("docChat"), new QWidget);
    docChat->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    docChat->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::RightDockWidgetArea, docChat);

    // Quests and log share the bottom, the log in front.
    lvNotes = new QTreeWidget;
    lvNotes->setRootIsDecorated(false);
    lvNotes->setHeaderLabels({QStringLiteral("Narrative"), QStringLiteral("Notes")});
    lvNotes->header()->resizeSection(0, 400);
    lvNotes->header()->resizeSection(1, 500);
    docPanelAdventures = MakeDock(QStringLiteral("Quests"), QStringLiteral("docPanelAdventures"), lvNotes);
    memLog = new QPlainTextEdit;
    memLog->setReadOnly(true);
    memLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    memLog->setMinimumHeight(60);
    docPanelLog = MakeDock(QStringLiteral("Log"), QStringLiteral("docPanelLog"), memLog);
    addDockWidget(Qt::BottomDockWidgetArea, docPanelAdventures);
    tabifyDockWidget(docPanelAdventures, docPanelLog);
    docPanelLog->raise();
}

QDockWidget* TfrmMapForm::MakeDock(const QString& Caption, const QString& Name, QWidget* Content) {
    auto* dock = new QDockWidget(Caption, this);
    dock->setObjectName(Name);  // saveState finds the panels by name
    dock->setWidget(Content);
    return dock;
}

void TfrmMapForm::LogMessage(const QString& AString) {
    QString text = AString;
    for (const char* tag : {"[SIZE=11]", "[/SIZE]", "[B]", "[/B]"})
        text.remove(QLatin1String(tag));
    QTextCursor cursor(memLog->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.insertText(memLog->document()->isEmpty() ? text : text + QLatin1Char('\n'));
    docPanelLog->raise();
    GameScreen->setFocus();
}

void TfrmMapForm::SetActivityIndicator(bool On) {
    actIWait->setRange(0, On ? 0 : 1);  // an empty range runs the busy animation
    actIWait->setVisible(On);
}

QString TfrmMapForm::LogText() const { return memLog->toPlainText(); }

void TfrmMapForm::UpdateParty(const TParty* Party) {
    FInUpdate = true;
    cmbCharacter->clear();
    TBaseCharacter* first = nullptr;
    if (Party)
        for (TBaseCharacter* member : Party->Characters())
            if (member->HitPoints > 0) {
                cmbCharacter->addItem(member->Title);
                if (!first)
                    first = member;
            }
    FInUpdate = false;
    UpdateCharacter(first);
}

void TfrmMapForm::UpdateCharacter(TBaseCharacter* ACharacter) {
    FSelectedCharacter = ACharacter;
    FInUpdate = true;
    if (!ACharacter || ACharacter->HitPoints == 0)
        cmbCharacter->setCurrentIndex(-1);
    else
        cmbCharacter->setCurrentText(ACharacter->Title);
    FInUpdate = false;
}

void TfrmMapForm::HostPage(QWidget* Page) {
    if (FPages->indexOf(Page) < 0)
        FPages->addWidget(Page);
}

void TfrmMapForm::ShowPage(QWidget* Page) {
    HostPage(Page);
    FPages->setCurrentWidget(Page);
}

void TfrmMapForm::ShowMap() { FPages->setCurrentWidget(FMapPage); }

QWidget* TfrmMapForm::CurrentPage() const { return FPages->currentWidget(); }
