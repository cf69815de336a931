/*
 * Checks how prompt templates travel between TPromptItem objects and the module's Prompts table.
 * Templates are written with SavePrompt, read back with LoadPrompts, and then compared, looked up
 * by ID or deleted. The checks reload after writing, so they see what the table holds and not the
 * objects that were saved. Rows inserted by plain SQL stand beside a saved one to show how
 * Lighting and Icon are read when their JSON is absent or unreadable.
 */
#include "storagefixture.h"

#include "storage/promptitem.h"

TEST_F(StorageTest, PromptTemplatesSaveLoadInStoredOrderAndLookUpByID) {
    auto module = Start();
    EXPECT_TRUE(module->PromptItems().empty());

    TPromptItem fresh;
    EXPECT_EQ(fresh.Width, 25);
    // -1 stands for no preferred tile, because 0 is already a real one (grass).
    EXPECT_EQ(fresh.PreferredTile, -1);
    EXPECT_TRUE(fresh.Active);

    TPromptItem wilderness, town;
    wilderness.Title = "Northern Reach";
    wilderness.Category = "Wilderness";
    // The size, preferred tile and active flag differ from a new template's defaults, so a field
    // lost on the way would come back as its default and fail below.
    wilderness.Width = 60;
    wilderness.Height = 40;
    wilderness.Level = 2;
    wilderness.PreferredTile = 3;
    wilderness.Active = false;
    wilderness.Trait = "cold";
    wilderness.Monster = "Skeleton Warrior";
    wilderness.Character = "Innkeeper";
    wilderness.Wilderness = "North";
    wilderness.Description = "Snow and pines";
    wilderness.Prompt = "Build it";
    wilderness.IncludedTiles = R"([{"Item":"Snow","Checked":true}])";
    wilderness.IncludedLinks = R"([{"Item":"Town","ID":2}])";
    wilderness.Lighting = 5;
    wilderness.Icon = 7;
    // Sorts before "Northern Reach" but is saved after it, so a load ordered by title would swap
    // the two.
    town.Title = "Aardvark Town";
    town.Category = "Village";
    module->SavePrompt(&wilderness);
    module->SavePrompt(&town);
    module->SavePrompt(nullptr);
    // SavePrompt writes the new row's ID back into the caller's object.
    EXPECT_EQ(wilderness.ID, 1);
    EXPECT_EQ(town.ID, 2);

    module->LoadPrompts();
    ASSERT_EQ(module->PromptItems().size(), 2u);
    const TPromptItem* stored = module->PromptItems()[0]; // stored order, not by title
    EXPECT_EQ(stored->Title, wilderness.Title);
    EXPECT_EQ(QStringList({stored->Category, stored->Trait, stored->Monster, stored->Character, stored->Wilderness,
                           stored->Description, stored->Prompt, stored->IncludedTiles, stored->IncludedLinks}),
              QStringList({wilderness.Category, wilderness.Trait, wilderness.Monster, wilderness.Character,
                           wilderness.Wilderness, wilderness.Description, wilderness.Prompt, wilderness.IncludedTiles,
                           wilderness.IncludedLinks}));
    EXPECT_EQ(QList<int>({stored->Width, stored->Height, stored->Level, stored->PreferredTile, stored->Active,
                          stored->Lighting, stored->Icon}),
              QList<int>({60, 40, 2, 3, 0, 5, 7}));

    // Pointers are compared: the lookup hands out the list's own object, and null for an ID that
    // no template has.
    EXPECT_EQ(module->GetPromptByID(2), module->PromptItems()[1]);
    EXPECT_EQ(module->GetPromptByID(-1), nullptr);
    EXPECT_EQ(module->GetPromptByID(3), nullptr);

    // Deleting a template that was never saved removes no row; only the next deletion does.
    TPromptItem unsaved;
    module->DeletePrompt(&unsaved);
    module->DeletePrompt(module->PromptItems()[0]);
    module->LoadPrompts();
    ASSERT_EQ(module->PromptItems().size(), 1u);
    EXPECT_EQ(module->PromptItems()[0]->Title, "Aardvark Town");
}

// Lighting and the map picture ride in the row's spare JSON column; rows written
// before that (no text, or text we cannot read) come back dark with the dungeon picture.
TEST_F(StorageTest, PromptLightingAndIconSurviveAReloadAndOlderRowsReadZero) {
    auto module = Start();
    TPromptItem dungeon;
    dungeon.Title = "Deep Hole";
    dungeon.Category = "Dungeon";
    dungeon.Lighting = 1;
    dungeon.Icon = 2;
    module->SavePrompt(&dungeon);
    {
        // The SQL runs on the module's own connection, so its lock is held until the block ends,
        // before LoadPrompts.
        std::lock_guard guard(module->Lock());
        module->Connection().exec("INSERT INTO Prompts (Title) VALUES ('Old');"
                                  "INSERT INTO Prompts (Title, JSONAdditionalProperties) VALUES ('Odd', 'not json');");
        SQLite::Statement read(module->Connection(), "SELECT JSONAdditionalProperties FROM Prompts WHERE ID = 1");
        ASSERT_TRUE(read.executeStep());
        // The text is compared exactly, so key order and spacing count too.
        EXPECT_EQ(read.getColumn(0).getString(), R"({"Lighting":1,"Icon":2})");
    }
    module->LoadPrompts();
    ASSERT_EQ(module->PromptItems().size(), 3u);
    QList<int> read;
    for (const TPromptItem* p : module->PromptItems())
        read << p->Lighting << p->Icon;
    // Lighting and Icon in pairs, by row: 1, 2 for the saved dungeon, then 0, 0 each for "Old" and
    // "Odd".
    EXPECT_EQ(read, QList<int>({1, 2, 0, 0, 0, 0}));
}
