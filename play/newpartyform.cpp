/*
 * Lets the player build and edit the party in a dialog: a list of members, a page for the chosen
 * one and a property grid beside it. A click on a row sets FSelectedPlayer, from which the page
 * and the grid are built; the page's title, sex and description fields write into the member as
 * they change. List rows, page handlers and FSelectedPlayer hold bare pointers to members the
 * party owns. Deleting a member and clearing the party therefore go through ReloadAfter, which
 * lets go of the selection and the rows before the members are replaced.
 */
#include "play/newpartyform.h"

#include "play/addpartymembersform.h"
#include "play/characterimageform.h"
#include "play/iconeditorseam.h"
#include "widgets/propertygrid.h"
#include "widgets/propertyrows.h"
#include "widgets/userprompts.h"
#include "engines/partyupkeep.h"
#include "platform/picturetext.h"
#include "storage/datamodule.h"
#include "storage/partyediting.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/hitpoints.h"
#include "world/newpartymember.h"
#include "world/party.h"
#include "world/skillnames.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A member's sheet. Skills can be chosen only below level 2; from then on they
// are shown and never read back. A skill row whose text is none of the names
// leaves the skill as it was.
TPropertyRows<TBaseCharacter> MemberRows() {
    using TGrid = TPropertyGrid;
    using C = TBaseCharacter;
    // Turns a getter into the function that draws a read-only row. The getter is captured by value
    // because the row outlives this helper's call.
    const auto text = [](auto Value) {
        return
            [Value](TGrid& Grid, const QString& Name, const C& Member) { Grid.AddReadOnlyText(Name, Value(Member)); };
    };
    // Makes a getter out of a pointer to an int field, so the plain number rows differ in nothing
    // but the field they name.
    const auto number = [](int C::*Field) {
        return [Field](const C& Member) { return QString::number(Member.*Field); };
    };
    // The first weapon in the list counts as the one in use; an empty list gives nullptr, which
    // the rows below must rule out before they use it.
    const auto weapon = [](const C& Member) -> const TWeaponItem* {
        const auto& weapons = Member.Possesions->Weapons;
        return weapons.empty() ? nullptr : weapons.front();
    };
    const auto belowLevelTwo = [](const C& Member) { return Member.GetLevel() < 2; };
    // Returns the drawing and the reading half of a skill row as a pair, both bound to the same
    // field. The reader passes the present skill to ValueOf as the fallback for a text it does not
    // know.
    const auto skillRow = [belowLevelTwo](TSkillSet C::*Field) {
        return std::make_pair(
            [belowLevelTwo, Field](TGrid& Grid, const QString& Name, const C& Member) {
                if (belowLevelTwo(Member))
                    Grid.AddList(Name, Texts(SkillNames()), TextOf(SkillNames(), Member.*Field), true);
                else
                    Grid.AddReadOnlyText(Name, TextOf(SkillNames(), Member.*Field));
            },
            [Field](const TGrid& Grid, const QString& Name, C& Member) {
                Member.*Field = ValueOf(SkillNames(), Grid.Text(Name), Member.*Field);
            });
    };
    const auto primary = skillRow(&C::PrimarySkill);
    const auto secondary = skillRow(&C::SecondarySkill);
    TPropertyRows<C> rows;
    rows.Add("Title", text([](const C& Member) { return Member.Title; }), {})
        .Add("HP",
             [](TGrid& Grid, const QString& Name, const C& Member) {
                 Grid.AddRange(Name, Member.HitPoints, Member.MaxHitPoints);
             },
             {})
        .Add("MP",
             [](TGrid& Grid, const QString& Name, const C& Member) {
                 Grid.AddRange(Name, Member.MagicPoints, Member.MaxMagicPoints);
             },
             {})
        .When([](const C& Member) { return Member.CanCastSpells(); })
        .Add("AC", text(number(&C::ArmourClass)), {})
        .Add("Strength", text(number(&C::Strength)), {})
        .Add("Dexterity", text(number(&C::Dexterity)), {})
        .Add("Intelligence", text(number(&C::Intelligence)), {})
        // A weapon or armour too heavy for the member's strength is a warning.
        .Add("Weapon",
             [weapon](TGrid& Grid, const QString& Name, const C& Member) {
                 // The pointer is used without a check because the When condition after this row
                 // requires a weapon. Keep the two together when changing either; the armour row
                 // depends on its own condition in the same way when it calls front() on the list.
                 const TWeaponItem* item = weapon(Member);
                 // Strength equal to the minimum is enough: with a minimum of 12, a member with 12
                 // gets a plain row and one with 11 a warning.
                 if (Member.Strength < item->MinStrength)
                     Grid.AddWarning(Name, item->Title);
                 else
                     Grid.AddReadOnlyText(Name, item->Title);
             },
             {})
        .When([weapon](const C& Member) { return weapon(Member) != nullptr; })
        .Add("Armor",
             [](TGrid& Grid, const QString& Name, const C& Member) {
                 const TArmorItem* armour = Member.Possesions->Armor.front();
                 if (Member.Strength < armour->MinStrength)
                     Grid.AddWarning(Name, armour->Title);
                 else
                     Grid.AddReadOnlyText(Name, armour->Title);
             },
             {})
        .When([](const C& Member) { return !Member.Possesions->Armor.empty(); })
        .Add("Aux Armor", text([](const C& Member) {
                 // The titles are joined with bare commas into a single row. The row is left out
                 // when the first weapon is two-handed; a member without a weapon keeps it.
                 QStringList aux;
                 for (const TArmorAuxItem* piece : Member.Possesions->AuxArmor)
                     aux << piece->Title;
                 return aux.join(QLatin1Char(','));
             }),
             {})
        .When([weapon](const C& Member) { return !weapon(Member) || !weapon(Member)->TwoHandedWeapon; })
        .Add("Primary Skill", primary.first, primary.second)
        .ReadWhen(belowLevelTwo)
        .Add("Secondary Skill", secondary.first, secondary.second)
        .ReadWhen(belowLevelTwo);
    return rows;
}

// Recovers the member from the address RefreshPlayerList stored in the row. The address is not
// checked, so a row must not be used once its member is gone. No item gives nullptr.
TBaseCharacter* MemberOf(const QListWidgetItem* Item) {
    return Item ? reinterpret_cast<TBaseCharacter*>(Item->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

QIcon IconOf(const QImage& Picture) { return Picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(Picture)); }

const QString cStartText = QStringLiteral(
    "Use this form to create a Party of Characters for your adventure. Click the New button to get started.");
const QString cEditText = QStringLiteral(
    "Click on a character in the list to edit their properties, or use the New button to add a party member.");

} // namespace

TfrmNewParty::TfrmNewParty(TParty& AParty, QWidget* Parent) : QDialog(Parent), FParty(AParty) {
    setWindowTitle(QStringLiteral("Your Party"));
    resize(1120, 700);
    auto* layout = new QVBoxLayout(this);

    auto* tools = new QHBoxLayout;
    auto tool = [&](const QString& Caption, QStyle::StandardPixmap Picture) {
        auto* b = new QToolButton(this);
        b->setText(Caption);
        b->setIcon(style()->standardIcon(Picture));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        return b;
    };
    btnNew = tool(QStringLiteral("New"), QStyle::SP_FileDialogNewFolder);
    btnClear = tool(QStringLiteral("Clear"), QStyle::SP_TrashIcon);
    connect(btnNew, &QToolButton::clicked, this, &TfrmNewParty::btnNewClick);
    connect(btnClear, &QToolButton::clicked, this, &TfrmNewParty::btnClearClick);
    tools->addWidget(btnNew);
    tools->addStretch(1);
    tools->addWidget(btnClear);
    layout->addLayout(tools);

    auto* split = new QSplitter(Qt::Horizontal, this);
    lvPlayers = new QListWidget(split);
    lvPlayers->setObjectName(QStringLiteral("lvPlayers"));
    lvPlayers->setIconSize(QSize(32, 32));
    lvPlayers->setContextMenuPolicy(Qt::CustomContextMenu);
    // itemClicked answers the mouse alone, so making a row current from code does not open the
    // editor; SelectPlayer makes that second call itself.
    connect(lvPlayers, &QListWidget::itemClicked, this, [this] { lvPlayersClick(); });
    auto* pmOrder = new QMenu(this);
    connect(pmOrder->addAction(QStringLiteral("Move Up")), &QAction::triggered, this, &TfrmNewParty::pmiMoveUpClick);
    connect(pmOrder->addAction(QStringLiteral("Move Down")), &QAction::triggered, this,
            &TfrmNewParty::pmiMoveDownClick);
    // The list reports the point in its viewport's coordinates, and the menu wants screen
    // coordinates.
    connect(lvPlayers, &QWidget::customContextMenuRequested, this,
            [this, pmOrder](const QPoint& At) { pmOrder->popup(lvPlayers->viewport()->mapToGlobal(At)); });

    // The member's page scrolls under its tall description box; its actions
    // stay in a row below it, so Save and Delete are always in sight.
    auto* editorColumn = new QWidget(split);
    auto* editorLayout = new QVBoxLayout(editorColumn);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    grpPlayer = new QScrollArea(editorColumn);
    grpPlayer->setWidgetResizable(true);
    grpPlayer->setMinimumWidth(507);
    editorLayout->addWidget(grpPlayer, 1);
    grpActions = new QWidget(editorColumn);
    auto* actions = new QHBoxLayout(grpActions);
    // Makes one button of the action row. The hint doubles as the object name, so rewording a
    // tooltip also changes the name the button can be found by.
    auto action = [&](QStyle::StandardPixmap Picture, const QString& Hint, void (TfrmNewParty::*Handler)()) {
        auto* b = new QToolButton(grpActions);
        b->setFixedSize(32, 32);
        b->setAutoRaise(true);
        b->setIcon(style()->standardIcon(Picture));
        b->setToolTip(Hint);
        b->setObjectName(Hint);
        connect(b, &QToolButton::clicked, this, [this, Handler] { (this->*Handler)(); });
        actions->addWidget(b);
        return b;
    };
    btnEditPersonalImage = action(QStyle::SP_FileDialogContentsView, QStringLiteral("Edit Personal Image"),
                                  &TfrmNewParty::EditPersonalImageClick);
    btnSaveCharacter = action(QStyle::SP_DialogSaveButton, QStringLiteral("Save"), &TfrmNewParty::SaveCharacterClick);
    btnDeleteCharacter =
        action(QStyle::SP_TrashIcon, QStringLiteral("Delete Character"), &TfrmNewParty::DeleteCharacterClick);
    actions->addStretch(1);
    grpActions->hide();
    editorLayout->addWidget(grpActions);

    grpProperties = new QWidget(split);
    auto* properties = new QVBoxLayout(grpProperties);
    properties->setContentsMargins(0, 0, 0, 0);
    propCharacter = new TPropertyGrid(grpProperties);
    propCharacter->header()->resizeSection(0, 126);
    properties->addWidget(propCharacter);
    grpProperties->hide();
    split->addWidget(lvPlayers);
    split->addWidget(editorColumn);
    split->addWidget(grpProperties);
    split->setSizes({170, 560, 340});
    layout->addWidget(split, 1);

    sbMain = new QStatusBar(this);
    sbMain->setSizeGripEnabled(false);
    FPartyLevel = new QLabel(sbMain);
    sbMain->addWidget(FPartyLevel);
    layout->addWidget(sbMain);

    // Comes last because it fills grpPlayer and hides grpActions, which must both exist by then.
    ShowStartText(cStartText);
}

// ClearEditor has to run first: it sets lblInfo to nullptr, which would lose the new label if it
// ran afterwards.
void TfrmNewParty::ShowStartText(const QString& AText) {
    ClearEditor();
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    lblInfo = new QLabel(AText, page);
    lblInfo->setWordWrap(true);
    layout->addWidget(lblInfo);
    layout->addStretch(1);
    grpPlayer->setWidget(page);
}

void TfrmNewParty::ClearEditor() {
    // The editor may be rebuilt from one of its own buttons: free it later.
    if (QWidget* old = grpPlayer->takeWidget())
        old->deleteLater();
    // These pointers refer to children of the page just given up. Setting them to nullptr lets
    // Init and IconClick test whether a widget is there instead of reaching into a page about to
    // be deleted.
    lblInfo = nullptr;
    edtTitle = nullptr;
    cbxSex = nullptr;
    memDescription = nullptr;
    // The loop variable is a reference to the pointer, so the array's own entries are cleared and
    // not copies of them.
    for (QToolButton*& box : imgIcons)
        box = nullptr;
    grpPlayer->setWidget(new QWidget);
    grpActions->hide();
}

void TfrmNewParty::ShowPartyLevel(int ALevel) {
    FPartyLevel->setText(QStringLiteral("Party Level:") + QString::number(ALevel));
}

QString TfrmNewParty::PartyLevelText() const { return FPartyLevel->text(); }

// With an empty party the dialog keeps the start text it was built with. Otherwise the hint
// changes to the editing text, provided the information page is still showing.
void TfrmNewParty::Init(int APartyLevel) {
    lvPlayers->clear();
    FSelectedPlayer = nullptr;
    if (FParty.Characters().empty())
        return;
    if (lblInfo)
        lblInfo->setText(cEditText);
    RefreshPlayerList();
    // Must follow RefreshPlayerList, which shows a level it worked out itself; the caller's level
    // is the one that stays.
    ShowPartyLevel(APartyLevel);
}

// Rebuilds the rows from the party in party order, leaving out members who are not alive. Clearing
// the list also drops its current row, but FSelectedPlayer and the open editor are left as they
// are.
void TfrmNewParty::RefreshPlayerList() {
    lvPlayers->clear();
    for (TBaseCharacter* member : FParty.Characters()) {
        if (!IsAlive(member->HitPoints))
            continue;
        auto* item = new QListWidgetItem(member->Frames.isEmpty() ? QIcon() : IconOf(member->Frames.first()),
                                         member->Title, lvPlayers);
        item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(member)));
    }
    // Called after the loop, so that taking members out of the party cannot disturb the walk over
    // it.
    ShowPartyLevel(RemoveDeadAndCalculatePartyLevel(FParty));
}

// A row outside the list leaves no current item, and lvPlayersClick then keeps the present
// selection and editor.
void TfrmNewParty::SelectPlayer(int Row) {
    lvPlayers->setCurrentRow(Row);
    lvPlayersClick();
}

void TfrmNewParty::lvPlayersClick() {
    TBaseCharacter* member = MemberOf(lvPlayers->currentItem());
    if (!member)
        return;
    FSelectedPlayer = member;
    ShowCharacterEditor();
}

// Builds the whole page anew from the member's present state instead of updating the old one. The
// handlers below capture the member's address, so the page has to be given up when the member
// objects are replaced.
void TfrmNewParty::ShowCharacterEditor() {
    TBaseCharacter* member = FSelectedPlayer;
    if (!member)
        return;
    // Painting is held back while the old page goes and the new one is filled, so the player does
    // not see the steps between.
    setUpdatesEnabled(false);
    ClearEditor();
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);

    // Details.
    auto* heading = new QLabel(member->ClassName, page);
    QFont big = heading->font();
    big.setPointSize(12);
    big.setBold(true);
    heading->setFont(big);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    layout->addWidget(new QLabel(QStringLiteral("Title:"), page));
    // A title that merely repeats the class name is shown as an empty field, since the heading
    // above already says it. The member's own title stays unchanged until the player types.
    edtTitle = new QLineEdit(member->Title != member->ClassName ? member->Title : QString(), page);
    edtTitle->setFixedWidth(250);
    connect(edtTitle, &QLineEdit::textEdited, this, [member](const QString& Text) { member->Title = Text; });
    layout->addWidget(edtTitle);
    layout->addWidget(new QLabel(QStringLiteral("Sex:"), page));
    cbxSex = new QComboBox(page);
    cbxSex->addItems({QStringLiteral("Male"), QStringLiteral("Female")});
    cbxSex->setCurrentIndex(member->IsFemale ? 1 : 0);
    cbxSex->setFixedWidth(250);
    // activated fires for the player's choice and not for setCurrentIndex, so filling the box
    // cannot write to the member.
    connect(cbxSex, &QComboBox::activated, this,
            [this, member] { member->IsFemale = cbxSex->currentText() == QStringLiteral("Female"); });
    layout->addWidget(cbxSex);
    layout->addWidget(new QLabel(QStringLiteral("Level: ") + QString::number(member->GetLevel()), page));
    layout->addWidget(new QLabel(QStringLiteral("NPC Description:"), page));
    memDescription = new QPlainTextEdit(member->Description, page);
    memDescription->setFixedSize(500, 400);
    QFont memoFont = memDescription->font();
    memoFont.setPointSize(10);
    memDescription->setFont(memoFont);
    memDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Connected after the text was set in the constructor, so filling the box does not count as an
    // edit.
    connect(memDescription, &QPlainTextEdit::textChanged, this,
            [this, member] { member->Description = memDescription->toPlainText(); });
    layout->addWidget(memDescription);
    layout->addSpacing(8);

    // Icons.
    auto* icons = new QHBoxLayout;
    // Icons are numbered from 1 to 3 while both lists start at 0, hence n - 1. The handler takes n
    // by value; by reference it would refer to a loop variable that no longer exists at the time
    // of the click.
    for (int n = 1; n <= 3; ++n) {
        auto* box = new QToolButton(page);
        box->setFixedSize(36, 36);
        box->setIconSize(QSize(32, 32));
        box->setAutoRaise(true);
        if (n <= member->Frames.size())
            box->setIcon(IconOf(member->Frames[n - 1]));
        connect(box, &QToolButton::clicked, this, [this, n] { IconClick(n); });
        imgIcons[n - 1] = box;
        icons->addWidget(box);
    }
    icons->addStretch(1);
    layout->addLayout(icons);

    // Actions.
    layout->addWidget(new QLabel(QStringLiteral("Click on an icon to edit it."), page));
    if (!member->PersonalImageBytes.isEmpty()) {
        try {
            const QImage portrait = Base64ToPNG(member->PersonalImageBytes);
            auto* picture = new QLabel(page);
            picture->setFixedSize(200, 200);
            // Scaled to fit within 200 by 200 without distortion: a portrait of 400 by 300 becomes
            // 200 by 150.
            picture->setPixmap(
                QPixmap::fromImage(portrait.scaled(200, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
            layout->addWidget(picture);
        } catch (const std::exception&) {
            // A damaged portrait is left out; the portrait window can replace it.
        }
    }
    layout->addStretch(1);
    // Replaces the empty widget ClearEditor put in, which the scroll area then deletes.
    grpPlayer->setWidget(page);
    grpActions->show();
    setUpdatesEnabled(true);
    ShowCharacterProperties();
}

// Edits an existing icon or adds the next one, so that Frames stays without gaps. With one picture
// in Frames, N = 1 edits it, N = 2 appends a second because the size equals N - 1, and N = 3 does
// nothing.
void TfrmNewParty::IconClick(int N) {
    TBaseCharacter* member = FSelectedPlayer;
    if (!member || N < 1 || N > 3)
        return;
    if (member->Frames.size() >= N) {
        // The editor works on a copy, and the member's picture is replaced only when EditIcon
        // returns true.
        QImage copy = member->Frames[N - 1];
        if (EditIcon(this, copy))
            member->Frames[N - 1] = copy;
    } else if (member->Frames.size() == N - 1) {
        QImage bitmap(32, 32, QImage::Format_RGB32);
        bitmap.fill(Qt::white);
        EditIcon(this, bitmap);
        member->Frames.append(bitmap);
    } else {
        // An icon beyond the one that can be appended next: nothing to edit.
        return;
    }
    // Both branches that get here have made sure that Frames holds entry N - 1. The box is updated
    // in place, without rebuilding the page.
    if (QToolButton* box = imgIcons[N - 1])
        box->setIcon(IconOf(member->Frames[N - 1]));
}

void TfrmNewParty::EditPersonalImageClick() {
    if (!FSelectedPlayer)
        return;
    TfrmCharacterImage portrait(this);
    portrait.LoadCharacter(FSelectedPlayer);
    UserPrompts().ExecModal(portrait);
    // Rebuilds the page however the window was closed, because the portrait on it is drawn from
    // the member's stored picture bytes.
    ShowCharacterEditor();
}

void TfrmNewParty::ShowCharacterProperties() {
    TBaseCharacter* member = FSelectedPlayer;
    grpProperties->show();
    propCharacter->Clear();
    if (!member)
        return;
    // The row table is built on each call and holds nothing of the member, so showing and reading
    // back work from the same definitions and row names.
    MemberRows().Show(*propCharacter, *member);
}

void TfrmNewParty::SaveCharacterClick() {
    try {
        dmData->SaveParty(&FParty);
    } catch (const std::exception& Error) {
        UserPrompts().ShowMessage(this, FailureMessage(QStringLiteral("The party could not be saved"), Error));
        return;
    }
    TBaseCharacter* member = FSelectedPlayer;
    if (!member) {
        RefreshPlayerList();
        return;
    }
    MemberRows().Read(*propCharacter, *member);
    // The row is found by the member's address, since two members may share a title. Changing its
    // text in place keeps the list's current row, which a full refresh would drop.
    for (int i = 0; i < lvPlayers->count(); ++i) {
        if (MemberOf(lvPlayers->item(i)) == member) {
            lvPlayers->item(i)->setText(member->Title);
            break;
        }
    }
}

void TfrmNewParty::DeleteCharacterClick() {
    TBaseCharacter* member = FSelectedPlayer;
    // The member is tested first, so the question is not asked when nobody is selected.
    if (!member || !UserPrompts().AskYesNo(this, QStringLiteral("Do you want to delete this party member?")))
        return;
    // The change uses the local pointer, because ReloadAfter has already set FSelectedPlayer to
    // nullptr when it runs this.
    ReloadAfter([&] { DeletePartyMember(*dmData, FParty, member); });
}

// Runs a change that replaces the party's members. The order matters: the selection and the rows
// go first, then the change runs, and the editor and list are rebuilt whether it succeeded or
// threw. The lambda is called before this returns, so callers may capture their locals by
// reference.
void TfrmNewParty::ReloadAfter(const std::function<void()>& Change) {
    // Every member object is replaced by the reload.
    FSelectedPlayer = nullptr;
    lvPlayers->clear();
    QString failure;
    try {
        Change();
    } catch (const std::exception& Error) {
        // The text is kept rather than shown at once, so that the refresh below still happens
        // before a message box holds up the dialog.
        failure = FailureMessage(QStringLiteral("The party could not be saved"), Error);
    }
    ClearEditor();
    grpProperties->hide();
    RefreshPlayerList();
    // Told over the list as the file holds it, not over an emptied one.
    if (!failure.isEmpty())
        UserPrompts().ShowMessage(this, failure);
}

void TfrmNewParty::btnClearClick() {
    if (!UserPrompts().AskYesNo(
            this, QStringLiteral("This will delete all the party members and clear the inventory.  Continue?")))
        return;
    ReloadAfter([&] { ClearParty(*dmData, FParty); });
    // On an emptied party Init merely clears the list and the selection. If clearing failed and
    // members remain, it lists them again.
    Init(RemoveDeadAndCalculatePartyLevel(FParty));
}

// Step is -1 for up and +1 for down. It acts on the list's current row and not on FSelectedPlayer,
// as the two can differ after a refresh. With a single member there is nothing to change places
// with.
void TfrmNewParty::MoveSelected(int Step) {
    TBaseCharacter* member = MemberOf(lvPlayers->currentItem());
    if (FParty.Characters().size() <= 1 || !member)
        return;
    FParty.MoveMember(member, Step);
    RefreshPlayerList();
}

void TfrmNewParty::pmiMoveUpClick() { MoveSelected(-1); }
void TfrmNewParty::pmiMoveDownClick() { MoveSelected(+1); }

void TfrmNewParty::btnNewClick() {
    // Checked before the dialog opens, so that the player does not choose members for a party with
    // no room.
    if (static_cast<int>(FParty.Characters().size()) >= cMaxPartyMembers) {
        UserPrompts().ShowMessage(this, cPartyFullMessage);
        return;
    }
    TfrmAddPartyMembers add(this);
    add.Init();
    if (UserPrompts().ExecModal(add) != QDialog::Accepted)
        return;
    AddMembers(add.Ticked());
}

void TfrmNewParty::AddMembers(const QStringList& ATitles) {
    for (const QString& title : ATitles) {
        // Checked again for each title, as more may be ticked than there are places. With one
        // place free and three known titles, the first is added, the second brings the message and
        // the third is not looked at.
        if (static_cast<int>(FParty.Characters().size()) >= cMaxPartyMembers) {
            UserPrompts().ShowMessage(this, cPartyFullMessage);
            break;
        }
        // A title the data module does not know, or any title when there is no data module, is
        // passed over without a message and takes up no place.
        const TBaseCharacter* npc = dmData ? dmData->GetCharacterByTitle(title) : nullptr;
        if (npc)
            AddNewPartyMember(FParty, *npc);
    }
    // One refresh after the loop covers all the additions, including those made before the party
    // filled up.
    RefreshPlayerList();
}
