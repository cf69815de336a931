/*
 * Fills a tree with the places, characters, chests and quest items of an adventure and shows
 * details of the selected node. ShowAdventureTree builds the nodes through AddNode, which stores
 * two values on each: an image index, which also tells the node's kind, and the bare address of
 * the object behind it. Selecting a node runs tvItemsClick, which reads both back to compose the
 * details. The nodes own none of these objects, so a shown adventure has to outlive its tree.
 */
#include "creation/campaigndebugger.h"

#include "creation/debugdump.h"
#include "creation/locationcaption.h"
#include "widgets/navigationimages.h"
#include "storage/datamodule.h"
#include "world/adventure.h"
#include "world/container.h"
#include "world/gamecontext.h"
#include "world/inventoryitem.h"
#include "world/monstercharacter.h"
#include "world/party.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int cImageRole = Qt::UserRole;
constexpr int cObjectRole = Qt::UserRole + 1;

// The game's own pictures where it has one for the node, the style's otherwise.
QIcon NodeIcon(const QStyle* Style, int Image) {
    auto picture = [](const QImage& Source) { return QIcon(QPixmap::fromImage(Source)); };
    // Terrain tiles come from the data module; while there is none, the style's plain file icon
    // stands in.
    auto tile = [&](TTerrainType Terrain) -> QIcon {
        if (!dmData)
            return Style->standardIcon(QStyle::SP_FileIcon);
        return picture(dmData->GetImageTerrain(Terrain));
    };
    switch (Image) {
    case niAdventure: return Style->standardIcon(QStyle::SP_DirHomeIcon);
    case niWilderness: return tile(ttForest);
    case niVillage: return tile(ttTown);
    case niKeep: return tile(ttCastle);
    case niDungeon: return tile(ttDungeon);
    case niRuin: return tile(ttRuin);
    case niShrine: return tile(ttShrine);
    case niDungeonFloor: return tile(ttDownLadder);
    case niNPC: return dmData ? picture(dmData->CitizenImage(0)) : Style->standardIcon(QStyle::SP_FileIcon);
    case niMonster: return dmData ? picture(dmData->MonsterImage(0)) : Style->standardIcon(QStyle::SP_FileIcon);
    case niChest: return Style->standardIcon(QStyle::SP_DriveHDIcon);
    case niQuestItem: return Style->standardIcon(QStyle::SP_FileDialogInfoView);
    default: return Style->standardIcon(QStyle::SP_FileIcon);
    }
}

// Turns the stored integer back into a pointer. The integer carries no type, so T has to be the
// type whose address went into AddNode; the image index tells the caller which one. With void it
// only answers whether the node has an object.
template <class T>
T* NodeObject(const QTreeWidgetItem* Node) {
    return reinterpret_cast<T*>(Node->data(0, cObjectRole).value<quintptr>());
}

} // namespace

TfrmCampaignDebugger::TfrmCampaignDebugger(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("frmCampaignDebugger"));
    setWindowTitle(QStringLiteral("Campaign Details"));
    resize(747, 513);

    cmbCampaign = new QComboBox(this);
    cmbCampaign->addItems({QStringLiteral("Campaign"), QStringLiteral("Adventure")});
    // Adding items to the empty box makes the first one current. Going back to -1 leaves no source
    // chosen, so picking "Campaign" first also counts as a change. The handler is not connected
    // yet and does not run here.
    cmbCampaign->setCurrentIndex(-1);
    auto* source = new QHBoxLayout;
    source->addWidget(new QLabel(QStringLiteral("Campaign Source:"), this));
    source->addWidget(cmbCampaign, 1);

    tvItems = new QTreeWidget(this);
    tvItems->setHeaderHidden(true);
    tvItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvItems->setIconSize(QSize(20, 20));

    splDetails = new QFrame(this);
    splDetails->setFrameShape(QFrame::VLine);
    splDetails->hide();
    grpDetails = new QGroupBox(QStringLiteral("Details"), this);
    grpDetails->setFixedWidth(288);
    lblDetails = new QLabel(grpDetails);
    lblDetails->setWordWrap(true);
    lblDetails->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDetails->setTextInteractionFlags(Qt::TextSelectableByMouse);
    imgDetails = new QLabel(grpDetails);
    imgDetails->hide();
    auto* details = new QVBoxLayout(grpDetails);
    details->addWidget(imgDetails);
    details->addWidget(lblDetails, 1);
    grpDetails->hide();

    auto* body = new QHBoxLayout;
    body->addWidget(tvItems, 1);
    body->addWidget(splDetails);
    body->addWidget(grpDetails);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(source);
    layout->addLayout(body, 1);

    connect(cmbCampaign, &QComboBox::currentTextChanged, this, [this] { cmbCampaignPropertiesChange(); });
    connect(tvItems, &QTreeWidget::itemSelectionChanged, this, [this] { tvItemsClick(); });
}

TfrmCampaignDebugger::~TfrmCampaignDebugger() = default;

void TfrmCampaignDebugger::Init() { ShowAdventureTree(GameContext()->ActiveAdventure()); }

int TfrmCampaignDebugger::ImageIndex(const QTreeWidgetItem* Node) {
    return Node ? Node->data(0, cImageRole).toInt() : -1;
}

// Without a parent the node becomes a top-level one. The tree owns the node but not Object, which
// is kept as a plain integer; nullptr marks a node without details.
QTreeWidgetItem* TfrmCampaignDebugger::AddNode(QTreeWidgetItem* Parent, const QString& Text, int Image, void* Object) {
    auto* node = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(tvItems);
    node->setText(0, Text);
    node->setIcon(0, NodeIcon(style(), Image));
    node->setData(0, cImageRole, Image);
    node->setData(0, cObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(Object)));
    return node;
}

void TfrmCampaignDebugger::ShowAdventureTree(TAdventure* AAdventure) {
    FAdventure = AAdventure;
    // The details may describe an object of the tree being replaced.
    tvItems->clear();
    grpDetails->hide();
    splDetails->hide();
    if (!AAdventure)
        return;
    // Only quest items become nodes; other things the holder carries are left out. A null holder
    // adds nothing.
    auto addQuestItems = [&](QTreeWidgetItem* Parent, const TContainerOfInventory* Holder) {
        if (!Holder)
            return;
        for (const auto& item : Holder->InventoryItems)
            if (item->ItemType == itQuestItem)
                AddNode(Parent, item->Title, niQuestItem, item.get());
    };
    QTreeWidgetItem* root = AddNode(nullptr, AAdventure->Title, niAdventure, nullptr);
    for (const auto& location : AAdventure->Locations) {
        // Places get no object, like the root, so selecting one shows no details.
        QTreeWidgetItem* place =
            AddNode(root, LocationCaption(*location), LocationIcon(location->LocationType), nullptr);
        for (const auto& party : location->Parties)
            for (TBaseCharacter* character : party->Characters()) {
                // The cast only decides the image. Both kinds store the TBaseCharacter address,
                // because that is the type tvItemsClick reads back; a pointer to another class of
                // the hierarchy could hold a different address.
                const bool monster = dynamic_cast<TMonsterCharacter*>(character) != nullptr;
                QTreeWidgetItem* node = AddNode(place, character->Title, monster ? niMonster : niNPC, character);
                addQuestItems(node, character->Possesions.get());
            }
        // A chest is listed even when it holds no quest item.
        for (const auto& chest : location->Chests)
            addQuestItems(AddNode(place, QStringLiteral("Chest"), niChest, chest.get()), chest.get());
    }
    tvItems->expandItem(root);
    SaveDebugJSON(AAdventure->AdventureJSON, QStringLiteral("CampaignDebugger"));
}

void TfrmCampaignDebugger::cmbCampaignPropertiesChange() {
    TAdventure* open = GameContext()->ActiveAdventure();
    if (!open)
        return;
    // The choice is matched by its text, so the words below have to equal the entries the
    // constructor adds. An empty text, as with index -1, matches neither and leaves the tree as it
    // is.
    const QString source = cmbCampaign->currentText();
    if (source == QLatin1String("Campaign")) {
        ShowAdventureTree(open);
    } else if (source == QLatin1String("Adventure")) {
        // The tree lets go of the old copy before it is freed. The copy is read
        // without play state: the player's party stays as it is.
        ShowAdventureTree(nullptr);
        // The copy stays alive after a switch back to "Campaign", until the next one replaces it
        // or the dialog is destroyed.
        FSavedCopy = std::make_unique<TAdventure>();
        FSavedCopy->LoadFromJSON(open->AdventureJSON, true, false);
        ShowAdventureTree(FSavedCopy.get());
    }
}

void TfrmCampaignDebugger::ShowDetails(const QString& Text) {
    lblDetails->setText(Text);
    splDetails->show();
    grpDetails->show();
}

void TfrmCampaignDebugger::tvItemsClick() {
    // Hiding comes first, so every early exit below leaves the details closed.
    splDetails->hide();
    grpDetails->hide();
    imgDetails->clear();
    imgDetails->hide();
    const QTreeWidgetItem* node = tvItems->currentItem();
    // An item can stay the current one after it was deselected, so the selection is tested as
    // well.
    if (!node || !node->isSelected() || !NodeObject<void>(node))
        return;
    switch (ImageIndex(node)) {
    case niNPC:
    case niMonster: {
        const auto* character = NodeObject<TBaseCharacter>(node);
        QString text = QStringLiteral("Visual Description: ") + character->VisualDescription;
        if (!character->CampaignKnowledge.isEmpty())
            text += QStringLiteral(" Knowledge:") + character->CampaignKnowledge;
        // Only this literal goes through arg, so a percent sign in the description or knowledge is
        // left alone. With X 3 and Y 7 the text ends in "3, 7".
        text += QStringLiteral(" This NPC is located at: %1, %2").arg(character->X).arg(character->Y);
        ShowDetails(text);
        break;
    }
    case niChest: {
        const auto* chest = NodeObject<TContainerOfInventory>(node);
        ShowDetails(QStringLiteral("Chest located at: %1, %2").arg(chest->X).arg(chest->Y));
        break;
    }
    case niQuestItem: {
        const auto* item = NodeObject<TInventoryItem>(node);
        QString text = item->Title;
        const TAdventure* open = GameContext()->ActiveAdventure();
        // Null when no adventure is open or no quest is found for this item ID; then the title
        // alone is shown.
        if (const TQuestItem* quest = open ? open->GetQuestItemByItemID(item->ID) : nullptr) {
            text += QLatin1Char(' ') + quest->Narrative;
            if (const TBaseCharacter* giver = open->GetCharacterByID(quest->IDOfNPCGivingTheQuest))
                text += QStringLiteral("  Give to ") + giver->Title;
            if (quest->EndsGame) {
                text += QStringLiteral(" Campaign ends when this is returned.");
                imgDetails->setPixmap(style()->standardIcon(QStyle::SP_DialogYesButton).pixmap(32, 32));
                imgDetails->setProperty("ImageIndex", niQuests);
                imgDetails->show();
            }
        }
        ShowDetails(text);
        break;
    }
    default: break;
    }
}
