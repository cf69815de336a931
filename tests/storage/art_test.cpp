/*
 * Checks that saving prompts and art work changes existing rows and adds none. Each test changes
 * the started module through its fields or save methods, then reads the result back by plain SQL
 * or through the module.
 */
#include "storagefixture.h"

TEST_F(StorageTest, ArtPromptsSaveTheirTextsToTheLoadedRowsOnly) {
    auto module = Start();
    module->NPCArtPrompt.Prompt = "Portraits in oil";
    module->PartyArtPrompt.Title = "Renamed"; // the title is not written
    module->MonsterArtPrompt = {};            // a prompt whose row was never loaded
    module->MonsterArtPrompt.Prompt = "nowhere to go";
    module->SaveArtPrompts();
    // COALESCE is needed because joining a NULL prompt with || would make the whole text NULL.
    EXPECT_EQ(Texts("SELECT Title || ':' || COALESCE(Prompt, '') FROM ArtPrompts ORDER BY ID"),
              QStringList({"NPC:Portraits in oil", "Monster:", "Party:" + module->PartyArtPrompt.Prompt}));

    module->LoadArtPrompts();
    EXPECT_EQ(module->NPCArtPrompt.Prompt, "Portraits in oil");
    EXPECT_TRUE(module->MonsterArtPrompt.Prompt.startsWith("A high-fantasy monster illustration"));
}

TEST_F(StorageTest, ArtWorkIsFoundByTitleLetterCaseIgnoredAndOnlyExistingRowsAreSet) {
    auto module = Start();
    EXPECT_EQ(module->GetArtWork("Welcome"), "");
    // The line break inside the text must survive the round trip unchanged.
    module->SaveArtWork("welcome", "iVBORw0KGgo=\r\nAAAA");
    EXPECT_EQ(module->GetArtWork("WELCOME"), "iVBORw0KGgo=\r\nAAAA");
    module->SaveArtWork("Dragon's Lair", "AAAA"); // no such row: nothing stored
    EXPECT_EQ(module->GetArtWork("Dragon's Lair"), "");
    // The count stays at five, so the unknown title added no row.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ArtWork"), 5);
    module->SaveArtWork("Welcome", "");
    EXPECT_EQ(module->GetArtWork("Welcome"), "");
}
