/*
 * Feeds JSON replies to TLocation::BuildMapFromJSON and checks what the location holds afterwards.
 * The rows set the size and are flattened row by row into the map text, each number after a space,
 * while the reply's texts fill blank fields. The result is true for a usable map and false when
 * none is found, and broken JSON raises EJsonError.
 */
#include "platform/jsontokens.h"
#include "world/location.h"

#include <gtest/gtest.h>

TEST(MapReply, RowsBecomeSizeAndMapTextWithIconAndLighting) {
    TLocation location;
    EXPECT_TRUE(location.BuildMapFromJSON(
        R"({"MAP":[[1,2,3,4],[5,6,7,8],[9,10,11,12]],"Icon":3,"LIGHTING":1,"locations":[{"Title":"Gate","X":2,"Y":1}]})"));
    EXPECT_EQ(location.MapWidth, 4);
    EXPECT_EQ(location.MapHeight, 3);
    EXPECT_EQ(location.MapTiles(), " 1 2 3 4 5 6 7 8 9 10 11 12");
    EXPECT_EQ(location.Icon, 3);
    EXPECT_EQ(location.Lighting, 1);
    EXPECT_TRUE(location.JSON.contains("Gate"));
    // The spots' titles count: an untitled place takes the first one.
    EXPECT_EQ(location.Title(), "Gate");
    EXPECT_TRUE(location.HasUsableMap());
}

TEST(MapReply, TitleAndDescriptionFillOnlyEmptyTextsWhateverCanEditSays) {
    TLocation named;
    named.CanEdit = true;
    named.SetTitle("Oakvale");
    named.BuildMapFromJSON(R"({"title":"  Model Town ","description":" Quiet. ","map":[[0]]})");
    EXPECT_EQ(named.Title(), "Oakvale");
    EXPECT_EQ(named.Description(), "Quiet.");

    TLocation blank;
    // A title of nothing but spaces counts as empty, so the reply's title replaces it, trimmed at
    // both ends.
    blank.SetTitle("   ");
    blank.BuildMapFromJSON(R"({"title":"  Model Town ","map":[[0]]})");
    EXPECT_EQ(blank.Title(), "Model Town");
}

TEST(MapReply, RepliesWithoutAUsableMap) {
    const struct {
        const char* Name;
        const char* Reply;
        int Width;
        int Height;
    } cases[] = {
        {"rows of digit strings", R"({"map":["0123","4567"]})", 0, 0},
        {"a flat array", R"({"map":[0,1,2,3]})", 0, 0},
        {"no map at all", R"({"title":"Nowhere"})", 0, 0},
        {"empty rows", R"({"map":[[],[]]})", 0, 2},
        {"short rows", R"({"map":[[0,1,2],[3]]})", 3, 2},
    };
    // A refused map can still leave a size behind: the short second row gives 3 by 2 and the empty
    // rows 0 by 2. Callers must therefore go by the result or HasUsableMap, not by the size.
    for (const auto& c : cases) {
        TLocation location;
        EXPECT_FALSE(location.BuildMapFromJSON(c.Reply)) << c.Name;
        EXPECT_EQ(location.MapWidth, c.Width) << c.Name;
        EXPECT_EQ(location.MapHeight, c.Height) << c.Name;
        EXPECT_FALSE(location.HasUsableMap()) << c.Name;
    }
}

TEST(MapReply, TextThatIsNotJSONRaisesBeforeTheMapChanges) {
    TLocation location;
    location.SetMapTiles(" 8 8 8 8");
    location.MapWidth = 2;
    location.MapHeight = 2;
    EXPECT_THROW(location.BuildMapFromJSON("CHAT ERROR"), EJsonError);
    // A complete map stands before the cut-off title here, so the whole text has to parse before
    // the tiles are replaced.
    EXPECT_THROW(location.BuildMapFromJSON(R"({"map":[[0,1],[1,0]], "title":)"), EJsonError);
    EXPECT_EQ(location.MapTiles(), " 8 8 8 8");
    EXPECT_EQ(location.MapWidth, 2);
    EXPECT_EQ(location.Title(), "");
    EXPECT_FALSE(location.BuildMapFromJSON(""));
    EXPECT_EQ(location.MapTiles(), " 8 8 8 8");
}
