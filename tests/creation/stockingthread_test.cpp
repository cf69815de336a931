// The creator's stocking step: the order, levels and percentages of the places it
// stocks, the saves after every place, the marking of dungeons on the wilderness
// and its failure.
#include "creation/stockingthread.h"
#include "tests/creation/wildernessfixture.h"
#include "tests/support/modelfailures.h"

#include "world/monstercharacter.h"
#include "world/party.h"

#include <QLocale>
#include <optional>
#include <SQLiteCpp/Statement.h>

using Fake = TFakeOpenAiServer;

namespace {

// What the recording stocking sees as it is called for a place, before that place is marked: the
// level handed in, the worker's status text and the number of stocked places already in the
// database.
struct TStocked {
    QString Title;
    int Level;
    QString StatusBefore;
    int StoredStockedBefore;
};

// Run puts a recorder in place of the stocking, to check order, levels and saves without the
// model. RunReal leaves the worker's own stocking in place, so requests reach the fake server.
// Both save the adventure first, wait for the worker and hand back its completion id.
class StockingThreadTest : public WildernessTest {
protected:
    StockingThreadTest() {
        AddGuardAndDragon();
        // Rows are Y and columns are X. The four places below stand on marked cells: Oakvale at
        // 1,1 on the 5, Stonewatch at 3,0 on the 4, Black Crypt at 2,2 on the 6 and Old Mill at
        // 1,3 on the 9.
        SetWildernessMap(
            {{0, 1, 1, 4, 0, 0}, {0, 5, 1, 1, 3, 3}, {2, 2, 6, 1, 3, 3}, {0, 9, 1, 1, 0, 0}, {0, 0, 0, 0, 0, 0}});
        Place("Oakvale").XPos = 1, Place("Oakvale").YPos = 1;
        Place("Stonewatch").XPos = 3, Place("Stonewatch").YPos = 0;
        Place("Black Crypt").XPos = 2, Place("Black Crypt").YPos = 2;
        Place("Old Mill").XPos = 1, Place("Old Mill").YPos = 3;
    }

    // Runs the step with a stocking that records each place and fails for the
    // titles listed.
    int Run(int Level = 0, bool Crawl = false, QStringList FailFor = {}) {
        // Saving first gives StoredStockedCount a row to read when the first place is recorded.
        Data.SaveAdventure(&Adventure);
        auto* worker = new TStockingThread();
        worker->Level = Level;
        worker->IsDungeonCrawl = Crawl;
        worker->SetPaceScale(0);
        worker->StockPlace = [this, worker, FailFor](TLocation& Place, TAdventure&, int AtLevel, TModelFailure&) {
            // Recorded ahead of both the failure and the marking, so a failing place is still
            // listed and the stored count leaves out the place in hand.
            Stocked.push_back({Place.Title(), AtLevel, worker->Status(), StoredStockedCount()});
            if (FailFor.contains(Place.Title()))
                return false;
            Place.Stocked = true;
            return true;
        };
        int id = 99;
        EXPECT_TRUE(RunWorker(worker, &Adventure, id, Status));
        // Fetched after the run, so the checks look at the wilderness as the step left it.
        Wilds = Adventure.GetWildernessMap();
        return id;
    }
    // Unlike Run it fills Failure and leaves Stocked alone. Timeout is handed to RunWorker, so a
    // test can shorten it to provoke a timeout.
    int RunReal(int Level = 0, std::chrono::milliseconds Timeout = std::chrono::seconds(5)) {
        Data.SaveAdventure(&Adventure);
        auto* worker = new TStockingThread();
        worker->Level = Level;
        worker->SetPaceScale(0);
        int id = 99;
        EXPECT_TRUE(RunWorker(worker, &Adventure, id, Status, Timeout, &Failure));
        Wilds = Adventure.GetWildernessMap();
        return id;
    }
    // How many places the stored adventure holds as stocked.
    int StoredStockedCount() {
        QString json;
        {
            // The lock covers just the query; the JSON is parsed after its release. The text is
            // copied into json inside this block because the column's pointer does not outlive the
            // statement.
            std::lock_guard guard(Data.Lock());
            SQLite::Statement query(Data.Connection(), "SELECT AdventureJSON FROM Adventures");
            // Without a stored adventure the answer is -1, which no real count can equal.
            if (!query.executeStep())
                return -1;
            json = QString::fromUtf8(query.getColumn(0).getText());
        }
        TAdventure stored;
        stored.LoadFromJSON(json, true, false);
        int count = 0;
        // The wilderness is in the same list but is not stocked as a place, so it is left out. The
        // condition adds 0 or 1.
        for (const auto& location : stored.Locations)
            count += location->LocationType != ltWilderness && location->Stocked;
        return count;
    }
    QStringList Titles() const {
        QStringList titles;
        for (const TStocked& s : Stocked)
            titles << s.Title;
        return titles;
    }

    std::vector<TStocked> Stocked;
    QString Status;
    TModelFailure Failure;
};

} // namespace

TEST(StockingPercentText, AtMostTwoDecimalsInTheUsersLocale) {
    // A default-built QLocale takes the current default, which is put back after the loop changes
    // it.
    const QLocale previous;
    struct TCase {
        QLocale::Language Language;
        int Count;
        int Total;
        const char* Text;
    };
    // The cases cover rounding (2 of 3 gives 66.67), dropped trailing zeros (1 of 8 gives 12.5, 2
    // of 5 gives 40) and the German decimal comma.
    const TCase cases[] = {
        {QLocale::English, 2, 5, "Stocking locations 40%"},    {QLocale::English, 3, 4, "Stocking locations 75%"},
        {QLocale::English, 1, 3, "Stocking locations 33.33%"}, {QLocale::English, 2, 3, "Stocking locations 66.67%"},
        {QLocale::English, 1, 8, "Stocking locations 12.5%"},  {QLocale::German, 2, 3, "Stocking locations 66,67%"},
        {QLocale::German, 5, 5, "Stocking locations 100%"}};
    for (const TCase& c : cases) {
        QLocale::setDefault(QLocale(c.Language));
        EXPECT_EQ(StockingPercentText(c.Count, c.Total), c.Text);
    }
    QLocale::setDefault(previous);
}

TEST_F(StockingThreadTest, StocksEveryPlaceButTheWildernessSavingAfterEach) {
    // The expected 33.33% further down needs a decimal point, so the locale is fixed here.
    QLocale::setDefault(QLocale(QLocale::English));
    EXPECT_EQ(Run(), cBuildDone);
    EXPECT_EQ(Titles(), QStringList({"Oakvale", "Stonewatch", "Black Crypt", "Old Mill"}));
    // The percentages count all five locations, the wilderness at the front included. It is passed
    // over without a new text, so Oakvale still sees 0%; after Oakvale two of five are behind,
    // which gives 40%, then 60% and 80%.
    const QStringList expected{"Stocking locations 0%", "Stocking locations 40%", "Stocking locations 60%",
                               "Stocking locations 80%"};
    for (size_t i = 0; i < Stocked.size(); ++i) {
        EXPECT_EQ(Stocked[i].StatusBefore, expected[int(i)]);
        EXPECT_EQ(Stocked[i].StoredStockedBefore, int(i)) << "saved after every place";
    }
    EXPECT_EQ(Status, "Stocking locations 100%");

    // Three places in all, the wilderness last.
    Adventure.Locations.erase(Adventure.Locations.begin() + 3, Adventure.Locations.end());
    // Moves the wilderness from the front to the back. One of three is then done before
    // Stonewatch, giving 33.33%, and the final 100% must come even though the last location is not
    // stocked.
    std::rotate(Adventure.Locations.begin(), Adventure.Locations.begin() + 1, Adventure.Locations.end());
    for (const auto& location : Adventure.Locations)
        location->Stocked = false;
    Stocked.clear();
    EXPECT_EQ(Run(), cBuildDone);
    ASSERT_EQ(Stocked.size(), 2u);
    EXPECT_EQ(Stocked[1].StatusBefore, "Stocking locations 33.33%");
    EXPECT_EQ(Status, "Stocking locations 100%");
}

TEST_F(StockingThreadTest, ADungeonCrawlRaisesTheLevelAfterEveryDungeonButNotAfterFloors) {
    AddPlace(6, ltDungeonFloor, "Crypt Depths", "");
    AddPlace(7, ltDungeon, "Second Crypt", "");
    AddPlace(8, ltDungeon, "Third Crypt", "");
    // The level starts at 2 and rises once Black Crypt is done, so Old Mill, Crypt Depths and
    // Second Crypt get 3. The floor does not raise it; Second Crypt does, which leaves 4 for Third
    // Crypt.
    EXPECT_EQ(Run(2, true), cBuildDone);
    std::map<QString, int> levels;
    for (const TStocked& s : Stocked)
        levels[s.Title] = s.Level;
    EXPECT_EQ(levels["Black Crypt"], 2);
    EXPECT_EQ(levels["Crypt Depths"], 3);
    EXPECT_EQ(levels["Second Crypt"], 3);
    EXPECT_EQ(levels["Third Crypt"], 4);
    EXPECT_EQ(levels["Old Mill"], 3);

    // Not a dungeon crawl: one level for all.
    Stocked.clear();
    EXPECT_EQ(Run(2, false), cBuildDone);
    for (const TStocked& s : Stocked)
        EXPECT_EQ(s.Level, 2) << s.Title.toStdString();
}

TEST_F(StockingThreadTest, TheAdversarysDungeonIsStockedFirstAndItsTitleKept) {
    TLocation& lair = AddPlace(6, ltDungeon, "Dragon Lair", "");
    auto party = std::make_unique<TParty>();
    auto wyrm = std::make_unique<TMonsterCharacter>();
    wyrm->Title = "Old Wyrm";
    // The monster's own title differs from AdvesaryPrompt and its template title equals it, so a
    // match on the monster has to use the template title.
    wyrm->TemplateTitle = "Dragon";
    party->Add(std::move(wyrm));
    lair.Parties.push_back(std::move(party));
    Adventure.AdvesaryPrompt = "Dragon";
    EXPECT_EQ(Run(), cBuildDone);
    // Guards the call to front below, which needs a recorded place.
    ASSERT_FALSE(Stocked.empty());
    EXPECT_EQ(Stocked.front().Title, "Dragon Lair");
    EXPECT_EQ(Titles().count("Dragon Lair"), 2); // passed over quickly the second time, as it is stocked
    EXPECT_EQ(Adventure.AdvesaryPrompt, "Dragon");
}

TEST_F(StockingThreadTest, AFailedPlaceEndsTheStepWithThePlacesBeforeItSaved) {
    // Oakvale is stocked and saved, then Stonewatch is recorded and fails. Black Crypt and Old
    // Mill are not reached, so the store holds one stocked place.
    EXPECT_EQ(Run(0, false, {"Stonewatch"}), cBuildFailed);
    EXPECT_EQ(Status, "Error stocking adventure.  Please try again later.");
    EXPECT_EQ(Titles(), QStringList({"Oakvale", "Stonewatch"}));
    EXPECT_EQ(StoredStockedCount(), 1);
}

TEST_F(StockingThreadTest, APlaceThatGetsNoMapFromTheModelFailsTheStep) {
    // The reply is well-formed JSON; what it lacks is the map.
    Server.SetFallbackReply(Fake::ChatText(R"({"NoMap": true})"));
    EXPECT_EQ(RunReal(), cBuildFailed);
    EXPECT_EQ(Status, "Error stocking adventure.  Please try again later.");
}

// The first place's request fails each way the model can fail: the step's text
// stands, and the reason the creator shows under it says why.
TEST_F(StockingThreadTest, AFailedRequestEndsTheStepWithWhy) {
    std::vector<TModelFailureCase> cases = ModelFailureCases();
    // Joins the shared cases because JSON without a map is reported with the same kind as a reply
    // that is not JSON at all.
    cases.push_back({"no map", TModelFailureKind::NotJson, QStringLiteral("not the JSON asked for"),
                     Fake::ChatText(R"({"NoMap": true})"), false, true});
    for (const TModelFailureCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Lives for one round, so the refused address is dropped before the next case, which may
        // need the fake server again.
        std::optional<TScopedBaseUrl> refused;
        if (c.Refused)
            refused.emplace(Fake::RefusedBaseUrl());
        else
            Server.SetFallbackReply(c.Reply);
        // The timeout case runs with cFailureTimeout; the others get 5 seconds, so that their own
        // failure comes before a timeout.
        EXPECT_EQ(RunReal(0, c.Kind == TModelFailureKind::TimedOut ? cFailureTimeout : std::chrono::seconds(5)),
                  cBuildFailed);
        EXPECT_EQ(Status, "Error stocking adventure.  Please try again later.");
        EXPECT_EQ(Failure.Kind(), c.Kind);
        EXPECT_TRUE(Failure.Reason().contains(c.ReasonPart)) << Failure.Reason().toStdString();
    }
}

// Runs the real stocking on one dungeon with different template icons and map widths, then reads
// the wilderness cell under it.
TEST_F(StockingThreadTest, ADungeonsTemplateIconMarksItsCellWhenTheWildernessIsWideEnough) {
    // Only the dungeon is stocked here.
    Adventure.Locations.erase(Adventure.Locations.begin() + 1, Adventure.Locations.begin() + 3);
    // With Old Mill gone too, the wilderness is left at index 0 and Black Crypt at index 1, which
    // the loop relies on.
    Adventure.Locations.pop_back();
    TPromptItem crypt;
    crypt.Category = "Dungeon";
    crypt.Title = "Crypt";
    crypt.Width = 6;
    crypt.Height = 6;
    crypt.PreferredTile = 0; // the grass around the dungeon
    AddPrompt(crypt);
    // A 6 by 6 map filled with tile 8, matching the template's width and height.
    nlohmann::json map = {{"MAP", std::vector<std::vector<int>>(6, std::vector<int>(6, 8))}};
    Server.SetFallbackReply(Fake::ChatText(map.dump()));
    struct TCase {
        int Icon;
        int Width;
        int Tile;
    };
    // On a map 6 wide, icons 1, 2 and 3 give tiles 4, 5 and 6. On one 4 wide, icon 1 leaves the
    // starting 6 in place, where marking would have made it 4.
    for (const TCase& c : {TCase{1, 6, 4}, TCase{2, 6, 5}, TCase{3, 6, 6}, TCase{1, 4, 6}}) {
        SCOPED_TRACE(c.Icon * 10 + c.Width);
        // The store does not keep the icon: the template in memory carries it.
        Data.PromptItems().front()->Icon = c.Icon;
        std::vector<std::vector<int>> rows(5, std::vector<int>(c.Width, 0));
        // Row 2, column 2 is the cell the dungeon is placed on below; each round puts the 6 back
        // after the last one's marking.
        rows[2][2] = 6;
        SetWildernessMap(rows);
        // This is the location, and it hides the template of the same name declared above the
        // loop.
        TLocation& crypt = *Adventure.Locations[1];
        crypt.XPos = 2;
        crypt.YPos = 2;
        // The round before left the dungeon stocked, and a stocked place is passed over, so
        // without this reset the later cases would not stock it again.
        crypt.Stocked = false;
        EXPECT_EQ(RunReal(), cBuildDone) << Status.toStdString();
        EXPECT_TRUE(Adventure.Locations[1]->Stocked);
        EXPECT_EQ(TileAt({2, 2}), c.Tile);
    }
}
