#pragma once
// The campaign review ("Campaign Details"): the open adventure as a read-only
// tree of its places, the characters and chests in them and the quest items they
// hold, with details of the chosen character, chest or quest item beside it. The
// source box switches between the adventure as it is in memory ("Campaign") and
// as it was last saved ("Adventure", a copy read from its stored JSON).
//
// The caller opens it only with an adventure open, calls Init and shows it modally.
#include <QDialog>

#include <memory>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TAdventure;

// The images of the tree's nodes, as numbered in the navigation list.
namespace ReviewImage {
constexpr int Adventure = 0;
constexpr int OtherPlace = 1;
constexpr int Chest = 23;
constexpr int Wilderness = 24;
constexpr int QuestItem = 27;
constexpr int Character = 28;
constexpr int Monster = 29;
constexpr int Castle = 30;
constexpr int Town = 31;
constexpr int Dungeon = 32;
constexpr int Ruin = 33;
constexpr int Shrine = 34;
constexpr int EndsGame = 37;
constexpr int DungeonFloor = 55;
}  // namespace ReviewImage

class TfrmCampaignDebugger : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCampaignDebugger(QWidget* Parent = nullptr);
    ~TfrmCampaignDebugger() override;

    // Shows the open adventure.
    void Init();
    void ShowAdventureTree(TAdventure* AAdventure);
    void cmbCampaignPropertiesChange();
    void tvItemsClick();

    // The adventure the tree shows: the open one or the dialog's own copy.
    TAdventure* ShownAdventure() const { return FAdventure; }
    // A node's image number (the role its image is kept under).
    static int ImageIndex(const QTreeWidgetItem* Node);

    QComboBox* cmbCampaign = nullptr;
    QTreeWidget* tvItems = nullptr;
    QFrame* splDetails = nullptr;
    QGroupBox* grpDetails = nullptr;
    QLabel* lblDetails = nullptr;
    QLabel* imgDetails = nullptr;

private:
    QTreeWidgetItem* AddNode(QTreeWidgetItem* Parent, const QString& Text, int Image, void* Object);
    void ShowDetails(const QString& Text);

    TAdventure* FAdventure = nullptr;
    // The "Adventure" copy; the open adventure itself is never the dialog's.
    std::unique_ptr<TAdventure> FSavedCopy;
};
