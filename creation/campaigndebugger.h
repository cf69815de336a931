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
    // A node's image: its index in the navigation list (TNavigationImage).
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
