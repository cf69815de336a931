// The campaign review: its tree, the details of characters, chests and quest
// items, and the switch between the adventure in memory and as last saved.
#include "creation/campaigndebugger.h"
#include "widgets/navigationimages.h"
#include "tests/creation/creationfixture.h"

#include "world/container.h"
#include "world/party.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTreeWidget>

namespace {

// Each test starts with one campaign that is loaded, saved and shown in the dialog, so the copy in
// memory and the saved copy agree until a test changes one of them.
class CampaignDebuggerTest : public CreationTest {
protected:
    CampaignDebuggerTest() {
        // The JSON below names Guard and Dragon as template titles, so both templates are added
        // before it is read.
        AddGuardAndDragon();
        nlohmann::json campaign = nlohmann::json::parse(R"({
          "Title": "The Black Crypt",
          "Locations": [
            {"Title": "Wilds", "ID": 1, "Location Type": 1},
            {"Title": "Oakvale", "ID": 3, "Location Type": 2,
             "NPCs": [{"Title": "Mira", "ID": 11, "Template Title": "Guard", "X": 4, "Y": 5,
                       "Visual Description": "A tall woman in grey.", "Campaign Knowledge": "The crypt is cursed.",
                       "Inventory": [{"ID": 101, "Title": "Letter", "Type": 2}, {"ID": 102, "Title": "Bread", "Type": 1}]},
                      {"Title": "Tom", "ID": 12, "Template Title": "Guard", "X": 6, "Y": 7,
                       "Visual Description": "A boy with a cap."}]},
            {"Title": "Black Crypt", "ID": 2, "Location Type": 4,
             "Adversaries": [{"Title": "Old Wyrm", "ID": 20, "Template Title": "Dragon"}],
             "Chests": [{"Visible": true, "X": 3, "Y": 4, "Inventory": [{"ID": 100, "Title": "Ring", "Type": 2}]}]}],
          "Quests": [{"ID": 1, "Quest Type": 0, "Narrative": "Bring back the ring.", "ID of the Quest Item to Get": 100,
                      "ID of the NPC Giving the Quest": 11, "Ends Game When Completed": true}]})");
        Adventure.LoadFromJSON(QString::fromStdString(campaign.dump()), true, false);
        // Only the Black Crypt gets a cell. Wilds and Oakvale keep -1,-1, which the tree is
        // expected to print as it stands.
        Adventure.Locations[2]->XPos = 2;
        Adventure.Locations[2]->YPos = 3;
        // Saved after the cell is set and before any test runs, so later changes to Adventure do
        // not touch what the dialog reads as the saved state.
        Data.SaveAdventure(&Adventure);
        Context.Adventure = &Adventure;
        Dialog.Init();
    }

    QTreeWidgetItem* Root() const { return Dialog.tvItems->topLevelItem(0); }
    // Walks down by position, and -1 stops at the level above. Node(2, 1, 0) is the third place,
    // its second child (the chest) and the first item in it (the Ring). An index past the end
    // gives null, and going one level deeper from there would crash.
    QTreeWidgetItem* Node(int Location, int Child = -1, int Item = -1) const {
        QTreeWidgetItem* node = Root()->child(Location);
        if (Child >= 0)
            node = node->child(Child);
        if (Item >= 0)
            node = node->child(Item);
        return node;
    }
    // Selecting the node makes the dialog fill its details, and "<hidden>" stands for a closed
    // details box. isHidden is asked because it also works while the dialog itself has not been
    // shown, which is so in most of these tests.
    QString Click(QTreeWidgetItem* Node) {
        Dialog.tvItems->setCurrentItem(Node);
        return Dialog.grpDetails->isHidden() ? QStringLiteral("<hidden>") : Dialog.lblDetails->text();
    }

    TAdventure Adventure;
    // Declared after Adventure, so the dialog is destroyed while the adventure it shows still
    // exists.
    TfrmCampaignDebugger Dialog;
};

} // namespace

TEST_F(CampaignDebuggerTest, TheTreeShowsPlacesCharactersChestsAndQuestItems) {
    EXPECT_EQ(Dialog.windowTitle(), "Campaign Details");
    // The tree is already filled although no source is chosen, so the first choice of either
    // source counts as a change.
    EXPECT_EQ(Dialog.cmbCampaign->currentIndex(), -1);
    ASSERT_EQ(Dialog.tvItems->topLevelItemCount(), 1);
    EXPECT_EQ(Root()->text(0), "The Black Crypt");
    struct TNode {
        QTreeWidgetItem* Item;
        const char* Text;
        int Image;
    };
    // Children follow a fixed order: adversaries come before chests, so in the Black Crypt the
    // wyrm is child 0 and the chest child 1.
    const TNode nodes[] = {{Root(), "The Black Crypt", niAdventure},
                           {Node(0), "Wilds (-1,-1)", niWilderness},
                           {Node(1), "Oakvale (-1,-1)", niVillage},
                           {Node(1, 0), "Mira", niNPC},
                           {Node(1, 0, 0), "Letter", niQuestItem},
                           {Node(1, 1), "Tom", niNPC},
                           {Node(2), "Black Crypt (2,3)", niDungeon},
                           {Node(2, 0), "Old Wyrm", niMonster},
                           {Node(2, 1), "Chest", niChest},
                           {Node(2, 1, 0), "Ring", niQuestItem}};
    for (const TNode& node : nodes) {
        ASSERT_NE(node.Item, nullptr) << node.Text;
        EXPECT_EQ(node.Item->text(0), node.Text);
        EXPECT_EQ(TfrmCampaignDebugger::ImageIndex(node.Item), node.Image) << node.Text;
    }
    // Mira carries the Letter of type 2 and the Bread of type 1, and just the Letter gets a node.
    EXPECT_EQ(Node(1, 0)->childCount(), 1) << "only quest items are listed";
    EXPECT_TRUE(Dialog.grpDetails->isHidden());
}

TEST_F(CampaignDebuggerTest, APlaceTitleIsShownAsItStandsBeforeItsCell) {
    Adventure.Locations[2]->CanEdit = true;
    // The title holds a place marker on purpose. Filling a pattern one argument at a time would
    // put the 7 into the title as well and give "Ward 7 Tower (7,1)".
    Adventure.Locations[2]->SetTitle(QStringLiteral("Ward %2 Tower"));
    Adventure.Locations[2]->XPos = 7;
    Adventure.Locations[2]->YPos = 1;
    Dialog.ShowAdventureTree(&Adventure);
    EXPECT_EQ(Node(2)->text(0), "Ward %2 Tower (7,1)");
}

TEST_F(CampaignDebuggerTest, DetailsOfCharactersChestsAndQuestItems) {
    // Mira has campaign knowledge and Tom has none. For Tom the whole "Knowledge:" part must drop
    // out, not just its text.
    EXPECT_EQ(Click(Node(1, 0)), "Visual Description: A tall woman in grey. Knowledge:The crypt is cursed. "
                                 "This NPC is located at: 4, 5");
    EXPECT_FALSE(Dialog.splDetails->isHidden());
    EXPECT_EQ(Click(Node(1, 1)), "Visual Description: A boy with a cap. This NPC is located at: 6, 7");
    EXPECT_EQ(Click(Node(2, 1)), "Chest located at: 3, 4");
    // The quest ties these together by ID: item 100 is the Ring and NPC 11 is Mira. Its narrative,
    // giver and ending follow the item's title.
    EXPECT_EQ(Click(Node(2, 1, 0)), "Ring Bring back the ring.  Give to Mira Campaign ends when this is returned.");
    EXPECT_FALSE(Dialog.imgDetails->isHidden());
    // No quest asks for item 101, so the title stands alone and the picture shown for the Ring has
    // to go away again.
    EXPECT_EQ(Click(Node(1, 0, 0)), "Letter");
    EXPECT_TRUE(Dialog.imgDetails->isHidden());
    // Places and the root have no details, and the splitter disappears together with the box.
    EXPECT_EQ(Click(Node(1)), "<hidden>");
    EXPECT_TRUE(Dialog.splDetails->isHidden());
    EXPECT_EQ(Click(Root()), "<hidden>");

    Dialog.show();
    Dialog.tvItems->expandAll();
    Click(Node(2, 1, 0));
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath("screenshots");
    // Saving a picture does not create missing folders, so the folder is made first.
    QDir().mkpath(folder);
    EXPECT_TRUE(Dialog.grab().save(QDir(folder).filePath("campaign_review.png")));
    // Measured after show and with details open, when the layout has set the real size. The window
    // has to fit a screen of 1366 by 768.
    EXPECT_LE(Dialog.width(), 1366);
    EXPECT_LE(Dialog.height(), 768);
}

TEST_F(CampaignDebuggerTest, AdventureShowsTheSavedStateAndCampaignTheStateInMemory) {
    // Moves Mira in memory only. The saved copy still has her at 4, 5, so the position tells which
    // source is shown.
    TBaseCharacter* mira = Adventure.Locations[1]->Parties[0]->Characters()[0];
    mira->X = 9;
    mira->Y = 9;
    // Reading the saved copy must not add anyone to the players' party, so its size is compared
    // after the switch.
    const size_t partySize = Context.Party->Characters().size();
    MakeDebugFolder();

    Dialog.cmbCampaign->setCurrentText("Adventure");
    EXPECT_NE(Dialog.ShownAdventure(), &Adventure);
    // The node is looked up again after each switch, because the tree then shows another
    // adventure's objects.
    EXPECT_TRUE(Click(Node(1, 0)).endsWith("located at: 4, 5"));
    EXPECT_EQ(Context.Party->Characters().size(), partySize);
    EXPECT_TRUE(QFile::exists(DebugFile("CampaignDebugger.JSON")));
    // A second copy replaces the first.
    Dialog.cmbCampaign->setCurrentText("Campaign");
    EXPECT_EQ(Dialog.ShownAdventure(), &Adventure);
    EXPECT_TRUE(Click(Node(1, 0)).endsWith("located at: 9, 9"));
    Dialog.cmbCampaign->setCurrentText("Adventure");
    EXPECT_TRUE(Click(Node(1, 0)).endsWith("located at: 4, 5"));

    // With no adventure open the source box does nothing.
    Context.Adventure = nullptr;
    // The box stands on "Adventure" here, so choosing "Campaign" is a real change, and yet the
    // shown copy must stay.
    TAdventure* shown = Dialog.ShownAdventure();
    Dialog.cmbCampaign->setCurrentText("Campaign");
    EXPECT_EQ(Dialog.ShownAdventure(), shown);
}
