/*
 * Lets the player spend a member's adventure points on attributes, or buy more points with gold.
 * Choosing a name sets FSelectedCharacter, which the number boxes and both buttons work on; while
 * it is null, the boxes update no label and the buttons ask for a choice. The rules lie outside
 * the dialog: ApplyLevelAwards and BuyLevelPoints accept or refuse, and their messages are passed
 * on. Init must come first, since it fills the list and supplies the parties that saving needs.
 */
#include "play/levelsform.h"

#include "engines/levelawards.h"
#include "play/dialogparts.h"
#include "play/markuplabel.h"
#include "play/membercard.h"
#include "widgets/userprompts.h"
#include "storage/datamodule.h"
#include "world/basecharacter.h"
#include "world/hitpoints.h"
#include "world/party.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// Far beyond any award, and small enough that the price of the points stays a
// whole number of gold.
constexpr int cMostPoints = 1000000;

// Both fixes the column's width and serves to measure the prompt's height in the constructor, so
// the two agree.
constexpr int cLeftColumnWidth = 236;

const QString cChooseAPlayer = QStringLiteral("Select a player to see if adventure points are available.");

QSpinBox* NumberBox() {
    auto* box = new QSpinBox;
    box->setRange(-cMostPoints, cMostPoints);
    return box;
}

} // namespace

TfrmLevels::TfrmLevels(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(QStringLiteral("Apply Level Awards"));
    resize(620, 470);

    auto* btnGive = new QToolButton;
    btnGive->setObjectName(QStringLiteral("btnGive"));
    btnGive->setText(QStringLiteral("Purchase"));
    btnGive->setToolTip(QStringLiteral("Puchase Points"));
    btnGive->setAutoRaise(true);
    connect(btnGive, &QToolButton::clicked, this, [this] { btnGiveClick(); });

    auto* left = new QWidget;
    left->setFixedWidth(cLeftColumnWidth);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->addWidget(new QLabel(QStringLiteral("Player")));
    cmbPlayer = new QComboBox;
    leftLayout->addWidget(cmbPlayer);
    lblPoints = new QLabel;
    lblPoints->setWordWrap(true);
    // As high as its longest text, the prompt shown until a player is chosen:
    // the shorter count that replaces it would pull Apply up from under the
    // pointer.
    SetLabel(lblPoints, cChooseAPlayer);
    const QMargins margins = leftLayout->contentsMargins();
    // heightForWidth needs the width the text really gets: with margins of 9 on either side, 236 -
    // 18 = 218 pixels. The prompt must be in the label at this moment and is replaced only
    // afterwards.
    lblPoints->setMinimumHeight(lblPoints->heightForWidth(cLeftColumnWidth - margins.left() - margins.right()));
    SetLabel(lblPoints, QStringLiteral("[SIZE=10]Points to Apply:[/SIZE]"));
    leftLayout->addWidget(lblPoints);
    auto* numbers = new QFormLayout;
    edtHitPoints = NumberBox();
    // Hit points change with the buttons only.
    edtHitPoints->findChild<QLineEdit*>()->setReadOnly(true);
    edtStrength = NumberBox();
    edtDexterity = NumberBox();
    edtIntelligence = NumberBox();
    numbers->addRow(QStringLiteral("Hit Points:"), edtHitPoints);
    numbers->addRow(QStringLiteral("Strength"), edtStrength);
    numbers->addRow(QStringLiteral("Dexterity"), edtDexterity);
    numbers->addRow(QStringLiteral("Intelligence"), edtIntelligence);
    leftLayout->addLayout(numbers);
    lblPointsApplied = new QLabel(QStringLiteral("Points Applied: 0"));
    leftLayout->addWidget(lblPointsApplied);
    lblLevel = new QLabel;
    SetLabel(lblLevel, QStringLiteral("[SIZE=10]Level:[/SIZE]"));
    lblLevel->hide();
    leftLayout->addWidget(RoomKeptWhileHidden(lblLevel));
    auto* btnApply = new QPushButton(QStringLiteral("Apply"));
    btnApply->setObjectName(QStringLiteral("btnApply"));
    connect(btnApply, &QPushButton::clicked, this, [this] { btnApplyClick(); });
    leftLayout->addWidget(btnApply);
    auto* rules = new QLabel(QStringLiteral("Maximum Hit Points is 20.  Maximum for other attributes is 14 unless part "
                                            "of a primary (+4) or secondary (+2) skill set."));
    rules->setWordWrap(true);
    leftLayout->addWidget(rules);
    leftLayout->addStretch();

    grpPlayer = new TMemberCard(QStringLiteral("Armour"), true);
    grpPlayer->hide();
    auto* columns = new QHBoxLayout;
    columns->addWidget(left);
    columns->addWidget(RoomKeptWhileHidden(grpPlayer), 1);

    auto* statusBar = new QStatusBar;
    statusBar->showMessage(QStringLiteral("Purchase Points for 50 GP"));
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 0);
    main->addWidget(btnGive, 0, Qt::AlignLeft);
    main->addLayout(columns, 1);
    main->addWidget(statusBar);

    connect(cmbPlayer, &QComboBox::currentTextChanged, this,
            [this](const QString& Text) { cmbPlayerPropertiesChange(Text); });
    for (QSpinBox* box : {edtHitPoints, edtStrength, edtDexterity, edtIntelligence})
        connect(box, &QSpinBox::valueChanged, this, [this] { NumberChanged(); });
}

QString TfrmLevels::LabelMarkup(const QLabel* Label) { return LabelMarkupOf(Label); }

void TfrmLevels::SetLabel(QLabel* Label, const QString& Markup) { SetLabelMarkup(Label, Markup); }

void TfrmLevels::Message(const QString& Text) { UserPrompts().ShowMessage(parentWidget(), Text); }

void TfrmLevels::Init(TParty* AParty, const TParty* ALeftBehind) {
    FParty = AParty;
    FLeftBehind = ALeftBehind;
    FSelectedCharacter = nullptr;
    SetLabel(lblPoints, cChooseAPlayer);
    // An empty combo box selects the first item added to it, which would report a text change and
    // choose a member before the player does. The blocker silences that, and selecting -1 at the
    // end undoes it, so picking even the first name counts as a change.
    const QSignalBlocker blocker(cmbPlayer);
    cmbPlayer->clear();
    // Dead members are left out, so a row of the list is no index into the party; the choice is
    // looked up by title instead.
    if (AParty)
        for (TBaseCharacter* member : AParty->Characters())
            if (IsAlive(member->HitPoints))
                cmbPlayer->addItem(member->Title);
    cmbPlayer->setCurrentIndex(-1);
}

// Shows the sum and returns the level, two separate things: 3, 2, -1 and 0 give "Points Applied:
// 4", while the level comes from the member as it stands, without the numbers entered. With no
// member the level is 0.
int TfrmLevels::UpdatePointsApplied(TBaseCharacter* ACharacter) {
    const int sum = edtHitPoints->value() + edtStrength->value() + edtDexterity->value() + edtIntelligence->value();
    lblPointsApplied->setText("Points Applied: " + QString::number(sum));
    return ACharacter ? ACharacter->GetLevel() : 0;
}

void TfrmLevels::ShowCharacterSummary(TBaseCharacter* ACharacter) {
    grpPlayer->ShowMember(ACharacter);
    grpPlayer->setVisible(ACharacter != nullptr);
}

void TfrmLevels::ClearNumbers() {
    for (QSpinBox* box : {edtHitPoints, edtStrength, edtDexterity, edtIntelligence}) {
        // With the signals blocked, lblPointsApplied keeps its old sum until UpdatePointsApplied
        // runs, so callers follow this method with ShowPoints.
        const QSignalBlocker blocker(box);
        box->setValue(0);
    }
}

void TfrmLevels::ShowPoints(TBaseCharacter& ACharacter) {
    SetLabel(lblPoints, "[SIZE=10]Points Available: " + QString::number(ACharacter.AdventurePoints) + "[/SIZE]");
    SetLabel(lblLevel, "[SIZE=10]Level: " + QString::number(UpdatePointsApplied(&ACharacter)) + "[/SIZE]");
}

void TfrmLevels::cmbPlayerPropertiesChange(const QString& Text) {
    // Cleared first and set again only once the labels and boxes fit the new member, so
    // NumberChanged does nothing in between. A text that matches no member leaves nobody selected.
    FSelectedCharacter = nullptr;
    TBaseCharacter* chosen = nullptr;
    if (FParty)
        for (TBaseCharacter* member : FParty->Characters())
            if (member->Title == Text)
                chosen = member;
    if (!chosen)
        return;
    ShowCharacterSummary(chosen);
    ClearNumbers();
    ShowPoints(*chosen);
    FSelectedCharacter = chosen;
    lblLevel->show();
}

void TfrmLevels::NumberChanged() {
    if (FSelectedCharacter)
        SetLabel(lblLevel, "[SIZE=10]Level: " + QString::number(UpdatePointsApplied(FSelectedCharacter)) + "[/SIZE]");
}

void TfrmLevels::btnApplyClick() {
    TBaseCharacter* member = FSelectedCharacter;
    if (!member) {
        Message(QStringLiteral("Please select a player."));
        return;
    }
    const TLevelAwards awards{edtHitPoints->value(), edtStrength->value(), edtDexterity->value(),
                              edtIntelligence->value()};
    const TLevelAwardOutcome outcome = ApplyLevelAwards(*member, awards);
    // A refusal leaves the numbers in the boxes for the player to correct.
    if (!outcome.Applied) {
        Message(outcome.Message);
        return;
    }
    // The awards are already applied when saving starts. A failed save is reported but does not
    // take them back, and the outcome message still follows.
    if (dmData && dmData->IsOpen() && FParty) {
        try {
            dmData->SaveParty(FParty, FLeftBehind);
        } catch (const std::exception& e) {
            Message(FailureMessage(QStringLiteral("The party could not be saved"), e));
        }
    }
    ShowCharacterSummary(member);
    Message(outcome.Message);
    // Sets the boxes back to zero and shows the points now available, so a second Apply does not
    // repeat the same numbers.
    cmbPlayerPropertiesChange(member->Title);
}

void TfrmLevels::btnGiveClick() {
    TBaseCharacter* member = FSelectedCharacter;
    if (!member) {
        Message(QStringLiteral("Pleae select a character."));
        return;
    }
    const std::optional<int> points =
        UserPrompts().InputInteger(parentWidget(), QStringLiteral("Purchase Level Points"), QStringLiteral("Points:"),
                                   0, -cMostPoints, cMostPoints);
    if (!points)
        return;
    // BuyLevelPoints runs twice with the same points: this call, with false, yields the refusal or
    // the cost to confirm, and the call with true follows only after a yes.
    const TPointPurchase purchase = BuyLevelPoints(*member, FParty, *points, false);
    if (purchase.State == TPointPurchase::Refused) {
        Message(purchase.Message);
        return;
    }
    if (!UserPrompts().AskYesNo(parentWidget(), "Total cost is " + QString::number(purchase.Cost) + " GP.  Continue?"))
        return;
    BuyLevelPoints(*member, FParty, *points, true);
    // Numbers entered but not yet applied are dropped after a purchase.
    ClearNumbers();
    ShowPoints(*member);
    ShowCharacterSummary(member);
}
