/*
 * Saves, loads and deletes adventures and quest notes through the storage module, then checks both
 * the objects and the rows in the SQLite tables. Saving gives a new object its ID and later saves
 * update that row. Loading replaces the module's lists with new objects, so pointers from before a
 * reload are usable only for an adventure that was held. Further tests cover passwords, failing
 * writes, a full database and two threads sharing one connection.
 */
#include "storagefixture.h"

#include "platform/base64text.h"
#include "storage/adventurelist.h"
#include "storage/questnote.h"
#include "world/adventure.h"

#include <set>
#include <thread>

namespace {

// Gives the fields distinct values so that a mixed-up column shows. The description holds both
// kinds of quote, which would break a statement that pasted the text in unescaped.
std::unique_ptr<TAdventure> SmallAdventure() {
    auto adventure = std::make_unique<TAdventure>();
    adventure->Title = "The Sunken Keep";
    adventure->Description = "Water ' and \" everywhere";
    adventure->LastPosX = 12;
    adventure->LastPosY = 30;
    adventure->LastLocation = 4;
    adventure->WasBuilt = true;
    adventure->LastBuildStep = 7;
    adventure->DescriptionFromAI = "A keep under the lake";
    adventure->WildernessPrompt = "Lakeland";
    adventure->AdvesaryPrompt = "Lich";
    adventure->Completed = true;
    adventure->EndMessage = "The lake is calm again";
    auto location = std::make_unique<TLocation>();
    location->ID = 1;
    location->SetTitle("Lakeshore");
    location->MapWidth = 2;
    location->MapHeight = 1;
    // Two tile numbers for a map of 2 by 1, one for each cell.
    location->SetMapTiles("3 0");
    adventure->Locations.push_back(std::move(location));
    return adventure;
}

// Joins the fields that must come back from a load before the JSON is parsed, so one comparison
// covers them all. The end message and the locations are left out, since the first test checks
// those only after LoadFromJSON.
QString Facts(const TAdventure& a) {
    return QStringList{a.Title, a.Description, a.DescriptionFromAI, a.WildernessPrompt, a.AdvesaryPrompt}.join('|') +
           QStringLiteral("|%1,%2 @%3 built %4 step %5 done %6")
               .arg(a.LastPosX)
               .arg(a.LastPosY)
               .arg(a.LastLocation)
               .arg(a.WasBuilt)
               .arg(a.LastBuildStep)
               .arg(a.Completed);
}

// The note has no ID of its own yet; saving it assigns one. Ownership passes to the module when
// the result is given to AddQuestNote.
std::unique_ptr<TQuestNoteItem> Note(const QString& ATitle, const QString& ANotes, int AQuestID) {
    auto note = std::make_unique<TQuestNoteItem>();
    note->Title = ATitle;
    note->Notes = ANotes;
    note->QuestID = AQuestID;
    return note;
}

} // namespace

TEST_F(StorageTest, AdventureSavedTwiceKeepsOneRowAndLoadsBackWithItsJSON) {
    auto module = Start();
    auto adventure = SmallAdventure();
    module->SaveAdventure(adventure.get());
    EXPECT_EQ(adventure->ID, 1);
    // Saving also refreshes the JSON held by the object, so the text in memory matches what was
    // just written.
    EXPECT_EQ(adventure->AdventureJSON, adventure->SaveToJSON(true, false));
    adventure->LastPosX = 13;
    module->SaveAdventure(adventure.get());
    // Saving null is accepted and does nothing: the count below is still one row.
    module->SaveAdventure(nullptr);
    EXPECT_EQ(adventure->ID, 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Adventures"), 1);

    module->LoadAdventures();
    ASSERT_EQ(module->Adventures().size(), 1u);
    TAdventure* stored = module->Adventures()[0];
    EXPECT_EQ(Facts(*stored), Facts(*adventure));
    EXPECT_EQ(stored->AdventureJSON, adventure->AdventureJSON);
    EXPECT_TRUE(stored->Locations.empty()); // the JSON is parsed when the adventure is opened
    EXPECT_FALSE(stored->HasPassword());
    EXPECT_EQ(Texts("SELECT COALESCE(Password, 'null') FROM Adventures"), QStringList({""}));

    // Parsing here also prepares the check at the end: the held adventure must still have its one
    // location after the reload, while a newly loaded one starts with none.
    stored->LoadFromJSON(stored->AdventureJSON, false, false);
    ASSERT_EQ(stored->Locations.size(), 1u);
    EXPECT_EQ(stored->Locations[0]->Title(), "Lakeshore");
    EXPECT_EQ(stored->EndMessage, "The lake is calm again");

    // A reload keeps the adventure held (the one in play) alive.
    module->HoldAdventure(stored);
    module->LoadAdventures();
    EXPECT_NE(module->Adventures()[0], stored);
    EXPECT_EQ(stored->Title, "The Sunken Keep");
    ASSERT_EQ(stored->Locations.size(), 1u);
}

// Each open reads the adventure anew: a reload frees the adventures read before,
// all but the one held, which goes once another is held.
TEST(AdventureListTest, AReloadFreesAllButTheAdventureHeld) {
    // Records which adventures are alive by title: the constructor adds the title and the
    // destructor takes it out. Titles must therefore be unique and must not change during the
    // test.
    struct TTracked : TAdventure {
        explicit TTracked(std::set<QString>& AAlive, const QString& ATitle) : Alive(AAlive) {
            Title = ATitle;
            Alive.insert(Title);
        }
        ~TTracked() override { Alive.erase(Title); }
        std::set<QString>& Alive;
    };
    // Declared before the list so that it outlives it. Adventures still in the list at the end of
    // the test erase their titles from this set as they are destroyed.
    std::set<QString> alive;
    TAdventureList list;
    TAdventure* first = list.Add(std::make_unique<TTracked>(alive, "first"));
    list.Add(std::make_unique<TTracked>(alive, "other"));
    list.Hold(first);
    list.Clear();
    EXPECT_EQ(alive, std::set<QString>{"first"});
    EXPECT_TRUE(list.Items().empty());

    TAdventure* second = list.Add(std::make_unique<TTracked>(alive, "second"));
    // Holding another adventure does not free the one held before. The first stays alive here and
    // goes only with the next Clear.
    list.Hold(second);
    EXPECT_EQ(alive, (std::set<QString>{"first", "second"}));
    list.Clear();
    EXPECT_EQ(alive, std::set<QString>{"second"});

    // An adventure the list does not own held: every one of its own goes.
    TAdventure elsewhere;
    list.Hold(&elsewhere);
    list.Clear();
    EXPECT_TRUE(alive.empty());
}

// Several adventures load in title order, and a text holding a NUL comes back
// whole rather than cut at it, as does one beyond ASCII beside plain ones.
TEST_F(StorageTest, AdventuresLoadInTitleOrderWithTextsWhole) {
    auto module = Start();
    // Twelve characters: six, the NUL and five. A read that stopped at the NUL would give back
    // only the first six.
    const QString withNul = QStringLiteral("Before") + QChar(u'\0') + QStringLiteral("After");
    const QString described = QString::fromUtf8(" described \u00b7 \u00d6dland");
    std::vector<std::unique_ptr<TAdventure>> saved;
    for (const QString& title : {QStringLiteral("Zephyr Hold"), withNul, QStringLiteral("Amber Gate")}) {
        saved.push_back(SmallAdventure());
        saved.back()->Title = title;
        saved.back()->Description = title + described;
        module->SaveAdventure(saved.back().get());
    }
    module->LoadAdventures();
    ASSERT_EQ(module->Adventures().size(), 3u);
    EXPECT_EQ(module->Adventures()[0]->Title, "Amber Gate");
    TAdventure* stored = module->Adventures()[1];
    EXPECT_EQ(stored->Title, withNul);
    EXPECT_EQ(stored->Description, withNul + described);
    EXPECT_EQ(module->Adventures()[2]->Title, "Zephyr Hold");

    TAdventure opened;
    // The letter U+00D6 takes two bytes in UTF-8, C3 and 96. Widening byte by byte would turn it
    // into two characters, and the description would no longer match.
    opened.LoadFromJSON(stored->AdventureJSON, false, false);
    EXPECT_EQ(opened.Title, withNul);
    // The stored JSON is beyond ASCII, so it is read by decoding, not widening.
    EXPECT_EQ(opened.Description, withNul + described);
}

TEST_F(StorageTest, AdventurePasswordIsStoredAsASaltedHashOnly) {
    auto module = Start();
    auto adventure = SmallAdventure();
    const QString password = QString::fromUtf8("Öpen sesame, with a blank and an umlaut");
    adventure->SetPassword(password);
    module->SaveAdventure(adventure.get());
    const QString column = Texts("SELECT Password FROM Adventures").value(0);
    EXPECT_TRUE(column.startsWith("$argon2id$")) << column.toStdString();
    EXPECT_FALSE(column.contains("sesame"));
    // Twenty Base64 characters carry the password's first 15 bytes and end well before a line
    // break, so the search also finds an encoding wrapped differently.
    EXPECT_FALSE(column.contains(EncodeBase64Lines(password.toUtf8()).left(20)));
    EXPECT_TRUE(adventure->PasswordMatches(password));

    // Saving again does not hash again: the same salted text stays.
    module->SaveAdventure(adventure.get());
    EXPECT_EQ(Texts("SELECT Password FROM Adventures").value(0), column);

    module->LoadAdventures();
    TAdventure* stored = module->Adventures().at(0);
    EXPECT_TRUE(stored->HasPassword());
    // The clear text cannot be recovered from the hash, so a loaded adventure has an empty
    // Password and yet reports having one. A password can only be tested against the hash.
    EXPECT_TRUE(stored->Password.isEmpty());
    EXPECT_TRUE(stored->PasswordMatches(password));
    EXPECT_FALSE(stored->PasswordMatches(""));
    // A loaded adventure saved again keeps its hash; a new password replaces it.
    module->SaveAdventure(stored);
    EXPECT_EQ(Texts("SELECT Password FROM Adventures").value(0), column);
    // The save has to notice the new clear text and hash it, although a hash is already there. If
    // it preferred the old hash, the change would be lost without an error.
    stored->Password = "changed"; // set directly, the old hash still beside it
    module->SaveAdventure(stored);
    // Held as the main window holds the adventure in play, so the reload keeps it.
    module->HoldAdventure(stored);
    module->LoadAdventures();
    EXPECT_TRUE(module->Adventures().at(0)->PasswordMatches("changed"));
    EXPECT_FALSE(module->Adventures().at(0)->PasswordMatches(password));
    // Setting an empty password removes the protection: the column becomes an empty string, and
    // from then on any text matches.
    stored->SetPassword("");
    module->SaveAdventure(stored);
    EXPECT_EQ(Texts("SELECT Password FROM Adventures").value(0), "");
    EXPECT_TRUE(stored->PasswordMatches("anything"));
}

TEST_F(StorageTest, PasswordColumnInTheOlderBase64FormLoadsAsTheClearPassword) {
    auto module = Start();
    const QByteArray sixty(60, 'p');
    const QString base64 = EncodeBase64Lines(sixty);
    // Sixty bytes make 80 Base64 characters without padding. The first line takes 76, the line
    // break two and the second line four, so decoding has to cope with a break in the middle.
    ASSERT_EQ(base64.size(), 76 + 2 + 4); // two lines
    Exec("INSERT INTO Adventures (Title, Password) VALUES ('Old', '" + base64.toStdString() + "')");
    module->LoadAdventures();
    TAdventure* old = module->Adventures().at(0);
    EXPECT_EQ(old->Password, QString::fromLatin1(sixty));
    // One save is enough to move such a row to the hashed form.
    module->SaveAdventure(old);
    EXPECT_TRUE(Texts("SELECT Password FROM Adventures").value(0).startsWith("$argon2id$"));
}

TEST_F(StorageTest, AdventuresLoadByTitleAndEitherDeleteEmptiesBothTables) {
    auto module = Start();
    auto first = SmallAdventure();
    first->Title = "zephyr";
    auto second = SmallAdventure();
    second->Title = "Amber";
    module->SaveAdventure(first.get());
    module->SaveAdventure(second.get());
    TQuestNoteItem note;
    module->SaveQuestNotes(&note);
    module->LoadAdventures();
    ASSERT_EQ(module->Adventures().size(), 2u);
    EXPECT_EQ(module->Adventures()[0]->Title, "Amber");

    module->DeleteAdventure(nullptr);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Adventures"), 2);
    module->DeleteAdventure(first.get());
    // Deleting one adventure empties both tables, including the row of the second. Counts cannot
    // be negative, so a sum of 0 means that both are 0.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Adventures") + Count("SELECT COUNT(*) FROM QuestItems"), 0);
    // The second adventure still has its ID, so saving it updates a row that is no longer there
    // instead of inserting a new one.
    module->SaveAdventure(second.get()); // its row has gone: nothing is written
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Adventures"), 0);
    auto third = SmallAdventure();
    module->SaveAdventure(third.get());
    module->SaveQuestNotes(&note);
    module->DeleteAdventures();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Adventures") + Count("SELECT COUNT(*) FROM QuestItems"), 0);
}

TEST_F(StorageTest, AdventureWhoseFirstSaveFailsGetsNoRowAndStaysNew) {
    auto module = Start();
    auto adventure = SmallAdventure();
    // Failing on UPDATE is enough to make a first save throw, so a first save updates as well as
    // inserts. The count of 0 afterwards shows that no half-written row is left.
    FailWritesTo("Adventures", "UPDATE", "1");
    EXPECT_THROW(module->SaveAdventure(adventure.get()), std::exception);
    // An ID of -1 marks an adventure as not yet saved. Had the failed save left a real ID behind,
    // the next save would address a missing row and write nothing.
    EXPECT_EQ(adventure->ID, -1);
    StopFailing();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Adventures"), 0);
    module->SaveAdventure(adventure.get());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Adventures WHERE Title = 'The Sunken Keep'"), 1);
}

// A full disk, as the engine meets it: the file may not grow by one page.
TEST_F(StorageTest, AFullDiskLeavesTheStoredAdventureWhole) {
    auto module = Start();
    auto adventure = SmallAdventure();
    module->SaveAdventure(adventure.get());
    const QString stored = Texts("SELECT AdventureJSON FROM Adventures").value(0);
    // The limit is set to the current size and on the module's own connection, because SQLite
    // keeps max_page_count per connection and does not store it in the file.
    const int pages = module->Connection().execAndGet("PRAGMA page_count").getInt();
    module->Connection().exec("PRAGMA max_page_count = " + std::to_string(pages));

    // Far more text than the free space in the existing pages can take, so the update needs new
    // pages and fails partway through.
    adventure->Description = QString(200000, 'w');
    try {
        module->SaveAdventure(adventure.get());
        ADD_FAILURE() << "the save did not fail";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "database or disk is full");
    }
    EXPECT_EQ(Texts("SELECT AdventureJSON FROM Adventures"), QStringList{stored});
    // A second connection examines the file itself, independently of what the module's connection
    // has in its cache. SQLite answers with the single row "ok" when it finds no damage.
    SQLite::Database db = Open();
    EXPECT_EQ(QString::fromUtf8(db.execAndGet("PRAGMA integrity_check").getText()), "ok");
}

TEST_F(StorageTest, QuestNotesSaveLoadByTitleAndDelete) {
    auto module = Start();
    TQuestNoteItem* beta = module->AddQuestNote(Note("beta", "Find the ring", 3));
    beta->Completed = true;
    beta->IsMainQuest = true;
    TQuestNoteItem* alpha = module->AddQuestNote(Note("Alpha", "Self Note", -1));
    TQuestNoteItem* gamma = module->AddQuestNote(Note("GAMMA", "It's late", 4));
    for (TQuestNoteItem* note : {beta, alpha, gamma})
        module->SaveQuestNotes(note);
    // IDs follow the order of saving, not the titles. Saving beta once more keeps its ID of 1 and
    // updates its row, so the count stays at 3.
    EXPECT_EQ(QList<int>({beta->ID, alpha->ID, gamma->ID}), QList<int>({1, 2, 3}));
    beta->Notes = "Found the ring";
    module->SaveQuestNotes(beta);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM QuestItems"), 3);

    // The reload replaces the notes in memory, so beta, alpha and gamma must not be used after it.
    // The mixed case of the titles shows that sorting ignores case: by character code GAMMA would
    // come before beta.
    module->LoadQuestNotes();
    const auto& notes = module->QuestNotes();
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(QStringList({notes[0]->Title, notes[1]->Title, notes[2]->Title}),
              QStringList({"Alpha", "beta", "GAMMA"}));
    EXPECT_EQ(notes[1]->ID, 1);
    EXPECT_EQ(notes[1]->Notes, "Found the ring");
    EXPECT_TRUE(notes[1]->Completed);
    EXPECT_TRUE(notes[1]->IsMainQuest);
    EXPECT_EQ(notes[1]->QuestID, 3);
    EXPECT_EQ(notes[2]->Notes, "It's late");
    EXPECT_FALSE(notes[2]->IsMainQuest);

    // Deleting removes the row but leaves the note in the list, so pointers and indexes stay
    // usable until the next load. Null is ignored.
    module->DeleteQuestNote(notes[0]);
    module->DeleteQuestNote(nullptr);
    EXPECT_EQ(module->QuestNotes().size(), 3u); // until the caller reloads
    module->LoadQuestNotes();
    EXPECT_EQ(module->QuestNotes().size(), 2u);
}

TEST_F(StorageTest, QuestItemAlreadyReceivedLooksAtTheNotesInMemory) {
    auto module = Start();
    EXPECT_FALSE(module->QuestItemAlreadyReceived(5));
    // A note whose text is "Self Note" does not count as receiving the item, even with the right
    // quest ID. The second note with the same ID but another text does.
    module->AddQuestNote(Note("Ring", "Self Note", 5));
    EXPECT_FALSE(module->QuestItemAlreadyReceived(5));
    module->AddQuestNote(Note("Ring", "The smith wants it", 5)); // not saved, counts at once
    EXPECT_TRUE(module->QuestItemAlreadyReceived(5));
    EXPECT_FALSE(module->QuestItemAlreadyReceived(6));
    module->AddQuestNote(Note("Nothing", "", -1));
    EXPECT_FALSE(module->QuestItemAlreadyReceived(-1));
}

// A builder thread saves its adventure while the UI thread replaces lists and
// writes notes on the same connection: each operation's transaction stays whole.
TEST_F(StorageTest, AdventureSavesOfABuilderThreadInterleaveWithTheUIThreadsWrites) {
    auto module = Start();
    auto adventure = SmallAdventure();
    // Only the builder touches the adventure until the join, so the object itself needs no lock;
    // what the two threads share is the module and its connection.
    std::thread builder([&] {
        for (int step = 1; step <= 20; ++step) {
            adventure->LastBuildStep = step;
            module->SaveAdventure(adventure.get());
        }
    });
    for (int i = 0; i < 20; ++i) {
        const QStringList kinds{QString("Cave %1").arg(i), "Tower"};
        // Each call replaces the whole list for monsters, so the two rows of the last round
        // remain, not 40. The notes are new objects every time and add up to 20 rows.
        module->SetLocationTypes(&kinds, true);
        TQuestNoteItem note;
        note.Title = QString::number(i);
        module->SaveQuestNotes(&note);
    }
    // The join comes before the checks, so the last save, with step 20, is finished when the
    // tables are read.
    builder.join();
    EXPECT_EQ(Texts("SELECT LastBuildStep FROM Adventures"), QStringList({"20"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Locations WHERE ForMonster = 1"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM QuestItems"), 20);
}
