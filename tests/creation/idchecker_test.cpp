/*
 * Drives the ID checker form over a small adventure and compares the rows it shows before and
 * after a fix. The fixture owns the adventure and hands it to the form through the fake game
 * context. A Validate call comes first: it sets the kind of object being checked and fills the
 * list. The fix button then renumbers the repeats of that kind in the adventure itself and
 * refreshes the rows.
 */
#include "creation/idchecker.h"
#include "widgets/navigationimages.h"
#include "screenshot.h"
#include "tests/support/fakegamecontext.h"
#include "world/adventure.h"
#include "world/party.h"

#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
// The defaulted comparison covers all three fields, so a whole list can be checked in one
// expectation.
struct TShownRow {
    QString ID;
    QString Title;
    int Picture;
    bool operator==(const TShownRow&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// TShownRow for failures to print readable rows.
void PrintTo(const TShownRow& ARow, std::ostream* AOut) {
    *AOut << ARow.ID.toStdString() << " " << ARow.Title.toStdString() << " #" << ARow.Picture;
}

std::vector<TShownRow> Shown(const TfrmIDChecker& AChecker) {
    std::vector<TShownRow> rows;
    for (int i = 0; i < AChecker.lvItems->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = AChecker.lvItems->topLevelItem(i);
        // The picture number is read from the user data of the first column, not from the icon
        // drawn there.
        rows.push_back({item->text(0), item->text(1), item->data(0, Qt::UserRole).toInt()});
    }
    return rows;
}

TBaseCharacter& AddNPC(TLocation& ALocation, int AID, const QString& ATitle) {
    auto party = std::make_unique<TParty>();
    auto npc = std::make_unique<TBaseCharacter>(true);
    npc->ID = AID;
    npc->Title = ATitle;
    // Add takes over the character and returns a plain pointer to it. That pointer stays valid
    // when the party moves into the location, since only the owning pointer moves.
    TBaseCharacter* added = party->Add(std::move(npc));
    ALocation.Parties.push_back(std::move(party));
    return *added;
}

class IDCheckerTest : public ::testing::Test {
protected:
    IDCheckerTest() {
        // Harbor Town and Old Keep share ID 2, and below the Mayor and the Castellan share ID 3,
        // so both kinds have exactly one repeat.
        for (auto [id, title] : {std::pair{1, "Wilds"}, std::pair{2, "Harbor Town"}, std::pair{2, "Old Keep"}}) {
            auto location = std::make_unique<TLocation>();
            location->ID = id;
            location->SetTitle(title);
            Adventure.Locations.push_back(std::move(location));
        }
        AddNPC(*Adventure.Locations[1], 3, "Mayor");
        AddNPC(*Adventure.Locations[1], 7, "Smith");
        AddNPC(*Adventure.Locations[2], 3, "Castellan");
        // The form has already been constructed here, so it has to look up the adventure when a
        // Validate call runs, not in its constructor.
        Context.Adventure = &Adventure;
    }

    TFakeGameContext Context;
    TAdventure Adventure;
    TfrmIDChecker Checker;
};
} // namespace

TEST_F(IDCheckerTest, NPCsListedSortedWithTheRepeatMarkedThenFixed) {
    Checker.ValidateNPC();
    EXPECT_EQ(Checker.windowTitle(), "ID Validations");
    EXPECT_EQ(Checker.btnFix->toolTip(), "Fix ID Collisions");
    EXPECT_EQ(Checker.CheckerType(), ctCharacter);
    // Rows are sorted by ID. Of the two 3s the Castellan is the repeat, because Old Keep comes
    // after Harbor Town in the adventure.
    EXPECT_EQ(Shown(Checker), (std::vector<TShownRow>{{"3", "Mayor at Harbor Town", niNPC},
                                                      {"3", "Castellan at Old Keep", niRepeatedID},
                                                      {"7", "Smith at Harbor Town", niNPC}}));
    EXPECT_EQ(niNPC, 28);
    EXPECT_EQ(niRepeatedID, 4);
    SaveScreenshot(Checker, "id_checker");

    Checker.btnFixClick();
    // With 3 and 7 in use the smallest free number is 1, so the Castellan moves to the top of the
    // list.
    EXPECT_EQ(Shown(Checker), (std::vector<TShownRow>{{"1", "Castellan at Old Keep", niNPC},
                                                      {"3", "Mayor at Harbor Town", niNPC},
                                                      {"7", "Smith at Harbor Town", niNPC}}));
}

TEST_F(IDCheckerTest, LocationsAndQuestItemsAreTheirOwnKinds) {
    Checker.ValidateLocations();
    EXPECT_EQ(Checker.CheckerType(), ctLocation);
    EXPECT_EQ(Shown(Checker),
              (std::vector<TShownRow>{{"1", "Wilds", 0}, {"2", "Harbor Town", 0}, {"2", "Old Keep", niRepeatedID}}));
    Checker.btnFixClick();
    // 1 and 2 are taken, so Old Keep becomes 3, and the character standing there must carry the
    // new number as well.
    EXPECT_EQ(Adventure.Locations[2]->ID, 3);
    EXPECT_EQ(Adventure.Locations[2]->Parties[0]->Characters()[0]->LocationID, 3);

    Checker.ValidateInventory();
    EXPECT_EQ(Checker.CheckerType(), ctInventory);
    EXPECT_TRUE(Shown(Checker).empty());
    Checker.btnFixClick(); // nothing to fix
}

TEST_F(IDCheckerTest, WithoutAnAdventureTheListStaysEmpty) {
    Context.Adventure = nullptr;
    Checker.ValidateNPC();
    // With no adventure the kind stays ctNone, so the fix click below has nothing to work on and
    // the Castellan keeps his repeated 3.
    EXPECT_EQ(Checker.CheckerType(), ctNone);
    EXPECT_EQ(Checker.lvItems->topLevelItemCount(), 0);
    Checker.btnFixClick();
    EXPECT_EQ(Adventure.Locations[2]->Parties[0]->Characters()[0]->ID, 3);
}
