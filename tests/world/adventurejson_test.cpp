// The JSON forms of locations, quests and whole adventures: golden texts, storage
// and export round trips, the model's campaign JSON, the play state, and broken
// texts.
#include "platform/jsontokens.h"
#include "platform/jsonwriter.h"
#include "platform/random.h"
#include "tests/support/fakecatalogue.h"
#include "tests/support/fakegamecontext.h"
#include "world/adventure.h"
#include "world/container.h"
#include "world/monstercharacter.h"
#include "world/party.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// EXPECT is used because ASSERT cannot leave a function that returns a value. A file that does not
// open is reported and gives an empty text, so the comparison fails as well.
QString Golden(const char* Name) {
    QFile file(QStringLiteral(TORVEL_TEST_DATA_DIR "/world/%1").arg(Name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Name;
    return QString::fromUtf8(file.readAll());
}

// A location writes its own enclosing braces, so no object is opened here; a quest, by contrast,
// needs its caller to do that.
QString LocationText(const TLocation& Location, bool SaveImages, bool SaveForExport) {
    TJsonTextWriter writer;
    Location.SaveToJSON(writer, SaveImages, SaveForExport);
    return writer.Text();
}

// The reader has to stand on the first token before the location takes over, hence the Read call.
// The function returns void so that ASSERT can be used, and the play state is left alone unless a
// test asks for it.
void ReadLocation(TLocation& Location, const QString& Text, bool FixErrors, bool ApplyPlayState = false) {
    TJsonTokenReader reader(Text);
    ASSERT_TRUE(reader.Read());
    Location.LoadFromJSON(reader, FixErrors, ApplyPlayState);
}

// Supplies a small catalogue, a game context holding the play state, and the sample village and
// adventure behind the golden files.
class AdventureJsonTest : public ::testing::Test {
protected:
    AdventureJsonTest() {
        Hammer = Catalogue.AddWeapon("Hammer");
        // The texts below name Orc as a template. Ghost is the one the reader falls back on when a
        // template is unknown or absent and errors are being fixed.
        for (const char* title : {"Orc", "Ghost"}) {
            auto monster = std::make_unique<TMonster>();
            monster->Title = title;
            Catalogue.AddMonster(std::move(monster));
        }
    }

    // The location of location.json.
    std::unique_ptr<TLocation> MakeVillage() {
        // The values set here are mirrored in location.json and, through MakeMine, in
        // adventure.json, so changing one means changing both files.
        auto village = std::make_unique<TLocation>();
        village->ID = 3;
        village->SetTitle("Oakvale");
        village->Lighting = 2;
        village->SetDescription("A quiet village.");
        village->LocationType = ltTown;
        village->LevelUsed = 1;
        village->Stocked = true;
        village->Described = true;
        village->MonsterPreference = wpForest;
        village->MapWidth = 3;
        village->MapHeight = 2;
        // Two characters per tile: 3 by 2 tiles make 6, and so 12 characters.
        village->SetMapTiles(" 0 1 8 8 0 1");
        village->XPos = 10;
        village->YPos = 11;
        auto chest = std::make_unique<TContainerOfInventory>(true);
        chest->Locked = true;
        chest->X = 1;
        // The chest refers to the catalogue's own weapon and does not own it.
        chest->Weapons = {Hammer};
        village->Chests.push_back(std::move(chest));
        auto well = std::make_unique<TVisualMarker>();
        well->Description = "An old well.";
        well->X = 2;
        well->Y = 1;
        well->LocationID = 3;
        village->VisualMarkers.push_back(std::move(well));
        auto ada = std::make_unique<TBaseCharacter>(true);
        ada->Title = "Ada";
        // The quests in MakeMine name this ID as their giver, and the monster's 12 as the one to
        // defeat, so these numbers have to stay in step.
        ada->ID = 8;
        ada->Y = 1;
        ada->IsFemale = true;
        village->AddCharacter(std::move(ada));
        auto orc = std::make_unique<TMonsterCharacter>();
        orc->Title = "Grashnak";
        orc->ID = 12;
        orc->TemplateTitle = "Orc";
        orc->X = 2;
        orc->Description = "A scarred orc.";
        orc->VisualDescription = "Tusks.";
        orc->MaxHitPoints = 20;
        orc->HitPoints = 18;
        orc->ArmourClass = 5;
        orc->Dexterity = 10;
        orc->Strength = 16;
        orc->Intelligence = 8;
        orc->Alignment = altEvil;
        village->AddCharacter(std::move(orc));
        return village;
    }

    // The adventure of adventure.json, with the play state in the context.
    void MakeMine(TAdventure& Adventure) {
        // Fills two objects: the adventure passed in, and the fixture's context, which holds the
        // deeds, the food status and the party that go into a stored text.
        Adventure.Title = "The Haunted Mine";
        Adventure.Description = "Evil stirs.";
        Adventure.EndMessage = "You won.";
        Adventure.DefeatedMessage = "You fell.";
        Adventure.StartX = 4;
        Adventure.StartY = 5;
        Adventure.Described = true;
        Adventure.DungeonCrawl = true;
        Adventure.EndImage = "iVBORw0KGgo=";
        Adventure.Locations.push_back(MakeVillage());
        auto fetch = std::make_unique<TQuestItem>(&Adventure);
        fetch->ID = 40;
        fetch->Narrative = "Find the key.";
        fetch->IDOfNPCGivingTheQuest = 8;
        fetch->QuestItemID = 31;
        fetch->ItemToGiveAfterReceive = 32;
        Adventure.QuestItems.push_back(std::move(fetch));
        // A quest left at its defaults sits between two filled ones, so a whole adventure also
        // covers the form with unset IDs.
        Adventure.QuestItems.push_back(std::make_unique<TQuestItem>(&Adventure));
        auto slay = std::make_unique<TQuestItem>(&Adventure);
        slay->ID = 41;
        slay->Narrative = "Slay the chief.";
        slay->QuestType = qtSlay;
        slay->IDOfNPCGivingTheQuest = 8;
        slay->PersonToGetID = 9;
        slay->MonsterToDefeatID = 12;
        slay->GiveNewInfoToID = 8;
        slay->NewCampaingKnowledge = "The way is open.";
        slay->EndsGame = true;
        slay->Commpleted = true;
        Adventure.QuestItems.push_back(std::move(slay));

        Context.EventManager = true;
        Context.DeedsText = "Slew a rat.";
        TParty& party = Context.MakeParty();
        party.FoodStatus = fsHungry;
        // Free is an ordinary member, Pip is in custody. Only Pip belongs in the adventure's text,
        // so a game that reads it back ends up with one member.
        auto free = std::make_unique<TBaseCharacter>();
        free->Title = "Free";
        party.Add(std::move(free));
        auto pip = std::make_unique<TBaseCharacter>(true);
        pip->Title = "Pip";
        pip->InCustody = true;
        party.Add(std::move(pip));
    }

    TFakeCatalogue Catalogue;
    TFakeGameContext Context;
    // Owned by the catalogue; the tests compare against this pointer to see that a weapon read
    // from text resolves to the catalogue's entry.
    TWeaponItem* Hammer;
};

TEST_F(AdventureJsonTest, LocationMatchesTheGoldenTextAndReadsBack) {
    auto village = MakeVillage();
    EXPECT_EQ(LocationText(*village, true, false), Golden("location.json"));

    TLocation copy;
    // The copy is read from the golden file, not from the text just written, so a writer and a
    // reader that were wrong in the same way would still be caught.
    ReadLocation(copy, Golden("location.json"), true);
    EXPECT_EQ(LocationText(copy, true, false), Golden("location.json"));
    ASSERT_EQ(copy.Parties.size(), 2u);
    EXPECT_EQ(copy.Parties[0]->Characters()[0]->LocationID, 3);
    // An adversary has to come back as the derived type, not as a plain character.
    EXPECT_NE(dynamic_cast<TMonsterCharacter*>(copy.Parties[1]->Characters()[0]), nullptr);
    // MakeVillage does not set the chest's location, so this 3 comes from the reader, which passes
    // on the location's own ID.
    EXPECT_EQ(copy.Chests[0]->LocationID, 3);
    EXPECT_EQ(copy.VisualMarkers[0]->LocationID, 3);
    EXPECT_EQ(copy.LocationType, ltTown);
    EXPECT_EQ(copy.MonsterPreference, wpForest);
}

TEST_F(AdventureJsonTest, ExportMarksTheLocationReadyAndHidesThePlayState) {
    auto village = MakeVillage();
    // Both flags are cleared so that the true values in the text can only come from the export
    // itself.
    village->Stocked = false;
    village->Built = false;
    QString text = LocationText(*village, false, true);
    EXPECT_TRUE(text.contains("\"Stocked\":true,\"Built\":true,\"Monster Preference\""));
    EXPECT_FALSE(text.contains("\"Described\""));
    // The key that follows shows whose conversation it is: "Room Title" comes after an NPC's,
    // "Location Type" after a monster character's.
    EXPECT_FALSE(text.contains("\"Past Conversation\":\"\",\"Room Title\""))
        << "an NPC's past conversation stays out of an export";
    EXPECT_TRUE(text.contains("\"Past Conversation\":\"\",\"Location Type\":\"\",\"Max HP\":20"))
        << "a monster character is always written in its full form";
}

TEST_F(AdventureJsonTest, LocationReaderCases) {
    TLocation location;
    location.SetTitle("Kept");
    // Keys match whatever their case, as "LOCATION TYPE" and "chests" show. The three adversaries
    // have an unknown template, no template, and a known template without a title.
    ReadLocation(location, R"({"LOCATION TYPE":4,"Title":"Replaced?","Monster Preference":99,"chests":[
        {"treasure chest":false,"x":1},{"x":2}],"Adversaries":[{"Template Title":"Wraith","Title":"W"},
        {"Title":"No template"},{"Template Title":"Orc"}]})",
                 true);
    EXPECT_EQ(location.LocationType, ltDungeon);
    // A title the location already has is not overwritten, whereas the empty one in the golden
    // test was filled.
    EXPECT_EQ(location.Title(), "Kept");
    EXPECT_EQ(location.MonsterPreference, wpNone) << "an ordinal the enumeration lacks is passed over";
    ASSERT_EQ(location.Chests.size(), 2u);
    EXPECT_FALSE(location.Chests[0]->TreasureChest);
    // A chest whose text lacks the flag counts as a treasure chest.
    EXPECT_TRUE(location.Chests[1]->TreasureChest);
    ASSERT_EQ(location.Parties.size(), 3u);
    // With FixErrors on, both the unknown and the absent template become Ghost, so no adversary is
    // lost.
    EXPECT_EQ(location.Parties[0]->Characters()[0]->TemplateTitle, "Ghost");
    EXPECT_EQ(location.Parties[1]->Characters()[0]->TemplateTitle, "Ghost");
    // The adversary without a title takes its template's.
    EXPECT_EQ(location.Parties[2]->Characters()[0]->Title, "Orc");

    TLocation strict;
    // With FixErrors off nothing is replaced: the unknown Wraith stays as written, so two
    // adversaries in the text leave one party.
    ReadLocation(strict, R"({"Adversaries":[{"Template Title":"Wraith"},{"Title":"No template"}]})", false);
    ASSERT_EQ(strict.Parties.size(), 1u) << "the one without a template title is dropped";
    EXPECT_EQ(strict.Parties[0]->Characters()[0]->TemplateTitle, "Wraith");
}

TEST_F(AdventureJsonTest, AnOriginalMemberLeftInAPlaceReturnsOnlyWithThePlayState) {
    // The text carries no ID for Rook, so his title is what tells him from Wren, the other member
    // of the party.
    const QString text = R"({"ID":5,"NPCs":[{"Title":"Rook","X":4,"Y":7,"Original Party Member":true}]})";
    TParty& party = Context.MakeParty();
    auto rook = std::make_unique<TBaseCharacter>();
    rook->Title = "Rook";
    TBaseCharacter* member = party.Add(std::move(rook));
    auto wren = std::make_unique<TBaseCharacter>();
    wren->Title = "Wren";
    TBaseCharacter* other = party.Add(std::move(wren));
    // This party takes over whoever is left behind, so the test makes it before reading.
    Context.DroppedOffParty = std::make_unique<TParty>();

    TLocation modelReply;
    // Without the play state Rook stays with the player. The place still gets a party for him, but
    // an empty one, so code walking the parties has to cope with that.
    ReadLocation(modelReply, text, true, false);
    EXPECT_EQ(party.Characters().size(), 2u);
    ASSERT_EQ(modelReply.Parties.size(), 1u);
    EXPECT_TRUE(modelReply.Parties[0]->Characters().empty());

    TLocation stored;
    ReadLocation(stored, text, true, true);
    // With the play state the very same object leaves the player's party and is listed in the
    // place; no copy is made.
    EXPECT_EQ(party.Characters(), std::vector<TBaseCharacter*>{other});
    ASSERT_EQ(stored.Parties.size(), 1u);
    EXPECT_EQ(stored.Parties[0]->Characters(), std::vector<TBaseCharacter*>{member});
    // Ownership goes to the dropped off party, while the place's party merely lists him.
    EXPECT_TRUE(Context.DroppedOffParty->Owns(member));
    // The position comes from the text, 4 and 7, and the location ID from the enclosing location.
    EXPECT_EQ(QPoint(member->X, member->Y), QPoint(4, 7));
    EXPECT_EQ(member->LocationID, 5);
    EXPECT_TRUE(member->IsOriginalPartyMember);
    // After the move the context was told to show the party again, now with Wren alone.
    EXPECT_EQ(Context.ShownMembers, std::vector<TBaseCharacter*>{other});
}

TEST_F(AdventureJsonTest, QuestFormLeavesOutUnsetIDs) {
    TQuestItem quest(nullptr);
    TJsonTextWriter writer;
    // A quest writes only its members, so the caller has to open and close the object around it.
    writer.WriteStartObject();
    quest.SaveToJSON(writer);
    writer.WriteEndObject();
    // The quest's own ID and its giver's are written even at -1. The IDs of the item, the reward,
    // the person, the monster and the receiver of news are left out while unset.
    EXPECT_EQ(writer.Text(), R"({"ID":-1,"Narrative":"","Quest Type":0,"ID of the NPC Giving the Quest":-1,)"
                             R"("New Knowledge":"","Ends Game when Completed":false,"Completed":false})");
}

TEST_F(AdventureJsonTest, WholeAdventureMatchesTheGoldenTextAndRoundTrips) {
    TAdventure mine;
    MakeMine(mine);
    const QString stored = mine.SaveToJSON(true, false);
    EXPECT_EQ(stored, Golden("adventure.json"));

    // A fresh game reads it back: the same text, and the play state restored.
    TFakeGameContext fresh;
    fresh.EventManager = true;
    // The party has to exist before the reading, because the food status is set on it and those in
    // custody join it.
    fresh.MakeParty();
    TAdventure copy;
    copy.LoadFromJSON(stored, true, true);
    EXPECT_EQ(fresh.DeedsText, "Slew a rat.");
    EXPECT_EQ(fresh.Party->FoodStatus, fsHungry);
    ASSERT_EQ(fresh.Party->Characters().size(), 1u);
    EXPECT_EQ(fresh.Party->Characters()[0]->Title, "Pip");
    // The fresh party lacks Free, yet the text is the same, since he was never part of it.
    EXPECT_EQ(copy.SaveToJSON(true, false), Golden("adventure.json"));
    ASSERT_EQ(copy.QuestItems.size(), 3u);
    EXPECT_EQ(copy.QuestItems[2]->QuestType, qtSlay);
    // Each quest has to point to the adventure that read it, not to the one that wrote it.
    EXPECT_EQ(copy.QuestItems[2]->Adventure(), &copy);
    EXPECT_EQ(copy.GetGuideJSON(), mine.GetGuideJSON());
}

TEST_F(AdventureJsonTest, ExportLeavesThePlayStateOutAndRoundTrips) {
    TAdventure mine;
    MakeMine(mine);
    mine.DefeatedImage = "R0lGOD==";
    const QString exported = mine.SaveToJSON(false, true);
    // The search minds case: these are the adventure's own lower-case keys, while a location
    // spells its keys with capitals.
    for (const char* absent : {"\"deeds\"", "\"described\"", "\"food status\"", "\"characters in custody\""})
        EXPECT_FALSE(exported.contains(absent)) << absent;
    EXPECT_TRUE(exported.contains("\"ending image\":\"iVBORw0KGgo=\",\"defeated image\":\"R0lGOD==\",\"locations\""));

    TFakeGameContext importing;
    importing.MakeParty();
    TAdventure copy;
    // The play state is asked for, but an export carries none, so the importing party stays empty.
    copy.LoadFromJSON(exported, false, true);
    EXPECT_EQ(copy.SaveToJSON(false, true), exported);
    EXPECT_TRUE(importing.Party->Characters().empty());
}

TEST_F(AdventureJsonTest, TheModelsCapitalisedKeysFillTheSameFieldsWithoutThePlayState) {
    // Apart from the capitals, the reply has a quest key padded with blanks, a number where a flag
    // belongs, and two unknown members with titles inside. Those have to be skipped whole, or "not
    // the title" would replace the real one.
    const QString reply = R"({"Title":"Model Quest","Description":"D","Ending":"E","Ending for Defeat":"F",
        "StartX":1,"STARTY":2,"Dungeon Crawl":true,"Deeds":"forged","Food Status":4,
        "Locations":[{"ID":1,"Title":"Wild","Location Type":1,"NPCs":[{"Title":"Old Ned","ID":2}],
                      "Adversaries":[{"Title":"Chief","Template Title":"Orc","Boss":true}]}],
        "Quests":[{" ID of the NPC Giving the Quest ":2,"Quest Type":3,"Narrative":"N","Completed":1}],
        "Characters in Custody":[{"Title":"Intruder"}],
        "Hints":{"title":"not the title","locations":[]},"description2":[{"title":"nor this"}]})";
    Context.EventManager = true;
    Context.DeedsText = "kept";
    TParty& party = Context.MakeParty();
    TAdventure adventure;
    // The last argument decides here: with false, the deeds, food status and custody list in the
    // reply are passed over.
    adventure.LoadFromJSON(reply, true, false);
    EXPECT_EQ(adventure.Title, "Model Quest");
    EXPECT_EQ(adventure.Description, "D");
    EXPECT_EQ(adventure.EndMessage, "E");
    EXPECT_EQ(adventure.DefeatedMessage, "F");
    EXPECT_EQ(QPoint(adventure.StartX, adventure.StartY), QPoint(1, 2));
    EXPECT_TRUE(adventure.DungeonCrawl);
    ASSERT_EQ(adventure.Locations.size(), 1u);
    EXPECT_EQ(adventure.GetWildernessMap(), adventure.Locations[0].get());
    EXPECT_EQ(adventure.GetCharacterByID(2)->Title, "Old Ned");
    ASSERT_EQ(adventure.QuestItems.size(), 1u);
    // The padded key was matched after its outer blanks were dropped.
    EXPECT_EQ(adventure.QuestItems[0]->IDOfNPCGivingTheQuest, 2);
    EXPECT_EQ(adventure.QuestItems[0]->QuestType, qtInformation);
    EXPECT_FALSE(adventure.QuestItems[0]->Commpleted) << "a number is not a flag";
    // NPCs are read before adversaries in this text, so Old Ned has party 0 and the chief party 1.
    EXPECT_TRUE(adventure.Locations[0]->Parties[1]->Characters()[0]->IsBoss);
    // A model reply never writes the running game.
    EXPECT_EQ(Context.DeedsText, "kept");
    EXPECT_EQ(party.FoodStatus, fsWellFeed);
    EXPECT_TRUE(party.Characters().empty());
}

TEST_F(AdventureJsonTest, ReadingAgainReplacesListsButAppendsCustodyMembers) {
    TAdventure mine;
    MakeMine(mine);
    const QString stored = mine.SaveToJSON(true, false);
    TFakeGameContext fresh;
    fresh.MakeParty();
    TAdventure copy;
    copy.LoadFromJSON(stored, true, true);
    // The second reading goes into the same adventure and the same party on purpose: locations and
    // quests are replaced, but Pip joins once more, giving two members. Start from an empty party
    // when a text is read again.
    copy.LoadFromJSON(stored, true, true);
    EXPECT_EQ(copy.Locations.size(), 1u);
    EXPECT_EQ(copy.QuestItems.size(), 3u);
    EXPECT_EQ(fresh.Party->Characters().size(), 2u);

    // Switched off by hand, so that a "yes" taken for true would show below.
    copy.DungeonCrawl = false;
    copy.LoadFromJSON(R"({"title":"Renamed"})", true, true);
    EXPECT_EQ(copy.Title, "Renamed");
    EXPECT_EQ(copy.QuestItems.size(), 3u) << "a text without quests keeps them";
    EXPECT_EQ(copy.Locations.size(), 1u);
    // Values of the wrong kind are ignored and not converted: the text "yes" does not set the
    // flag, and the text "7" leaves StartX at 4.
    copy.LoadFromJSON(R"({"dungeon crawl":"yes","startx":"7"})", true, true);
    EXPECT_FALSE(copy.DungeonCrawl);
    EXPECT_EQ(copy.StartX, 4);
    // The flag is written only when set.
    EXPECT_FALSE(copy.SaveToJSON(true, false).contains("dungeon crawl"));
}

// The party store keeps what the escorts carry at each party save; at the
// open those stand in for the adventure's own of the same ID, for the adventure
// they were kept for only. Nobody the adventure does not hold in custody joins.
TEST_F(AdventureJsonTest, KeptEscortsStandInForTheirAdventuresOwnOnly) {
    TAdventure mine;
    MakeMine(mine);
    // Index 1 is Pip, because MakeMine adds Free first.
    TBaseCharacter* pip = Context.Party->Characters()[1];
    pip->ID = 9;
    // Saved before Pip gets the hammer, so the adventure's text has him without weapons and the
    // kept text has him with one. The weapon count then tells which version was used.
    const QString stored = mine.SaveToJSON(true, false);
    pip->Possesions->Weapons = {Hammer};
    pip->HitPoints = 2;
    // Nell is in the kept text only. The adventure does not hold her in custody, so she must not
    // join, and the party stays at one.
    auto nell = std::make_unique<TBaseCharacter>(true);
    nell->Title = "Nell";
    nell->ID = 10;
    nell->InCustody = true;
    Context.Party->Add(std::move(nell));
    const QString kept = EscortsJSON(*Context.Party, 5);

    struct TCase {
        int AdventureID;
        QString Kept;
        size_t Weapons;
    };
    // In turn: kept for this adventure, so the hammer is there; kept for adventure 6's rival
    // number 5, so Pip comes without it; nothing kept; and a kept text that breaks off, which has
    // to raise.
    const TCase cases[] = {{5, kept, 1}, {6, kept, 0}, {5, QString(), 0}, {5, "{\"adventure\":5,", 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.AdventureID);
        TFakeGameContext fresh;
        fresh.MakeParty();
        TAdventure copy;
        // The ID and the kept text have to be in place before the load, which compares the one
        // with the number stored in the other.
        copy.ID = c.AdventureID;
        copy.StoredEscorts = c.Kept;
        // Only the broken text ends in a comma. It raises before anyone has joined, so no
        // half-filled party is left.
        if (c.Kept.endsWith(',')) {
            EXPECT_THROW(copy.LoadFromJSON(stored, true, true), EJsonError);
            EXPECT_TRUE(fresh.Party->Characters().empty());
            continue;
        }
        copy.LoadFromJSON(stored, true, true);
        ASSERT_EQ(fresh.Party->Characters().size(), 1u);
        const TBaseCharacter* escort = fresh.Party->Characters()[0];
        EXPECT_EQ(escort->Title, "Pip");
        EXPECT_TRUE(escort->InCustody);
        EXPECT_EQ(escort->Possesions->Weapons.size(), c.Weapons);
    }
}

// One who joined after the adventure's text was last saved still stands in his
// place in it: the kept escort of his ID and template leaves it for custody, so
// his kit is there once; any doubt about who he is leaves the places alone.
TEST_F(AdventureJsonTest, AKeptEscortWhoJoinedAfterTheTextLeavesHisPlace) {
    TAdventure mine;
    MakeMine(mine);
    // Gives Pip an ID of his own, away from Ada's 8.
    Context.Party->Characters()[1]->ID = 9;
    const QString stored = mine.SaveToJSON(true, false);
    // The second character with ID 8 is added after the first text was made, so only the doubled
    // text holds both.
    auto twin = std::make_unique<TBaseCharacter>(true);
    twin->Title = "Ada";
    twin->ID = 8;
    twin->X = 1;
    mine.Locations[0]->AddCharacter(std::move(twin));
    const QString doubled = mine.SaveToJSON(true, false);
    // Builds the kept text for an Ada with the hammer; the template and the adventure ID are the
    // two things the cases vary. The text outlives the local party it was made from.
    auto keptAda = [&](const char* Template, int AdventureID) {
        TParty party;
        auto ada = std::make_unique<TBaseCharacter>(true);
        ada->Title = "Ada";
        ada->ID = 8;
        ada->TemplateTitle = Template;
        ada->InCustody = true;
        ada->Possesions->Weapons = {Hammer};
        party.Add(std::move(ada));
        return EscortsJSON(party, AdventureID);
    };

    struct TCase {
        const char* Name;
        QString Text;
        QString Kept;
        QStringList InCustody;
        QStringList InPlaces;
    };
    // Only the first case agrees on everything: adventure 5, ID 8, an empty template, and a single
    // holder of that ID. Each of the others breaks one condition, and then Ada stays in her place
    // and does not join.
    const TCase cases[] = {
        {"joined after the save", stored, keptAda("", 5), {"Pip", "Ada"}, {"Grashnak"}},
        {"kept for another adventure", stored, keptAda("", 6), {"Pip"}, {"Ada", "Grashnak"}},
        {"another template", stored, keptAda("Orc", 5), {"Pip"}, {"Ada", "Grashnak"}},
        {"two of his ID in the places", doubled, keptAda("", 5), {"Pip"}, {"Ada", "Ada", "Grashnak"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeGameContext fresh;
        fresh.MakeParty();
        TAdventure copy;
        copy.ID = 5;
        copy.StoredEscorts = c.Kept;
        copy.LoadFromJSON(c.Text, true, true);
        QStringList inCustody;
        for (const TBaseCharacter* member : fresh.Party->Characters())
            inCustody << member->Title;
        EXPECT_EQ(inCustody, c.InCustody);
        QStringList inPlaces;
        copy.ForEachCharacter([&](TBaseCharacter* Character) {
            inPlaces << Character->Title;
            // Returning true keeps the walk going to the next character.
            return true;
        });
        EXPECT_EQ(inPlaces, c.InPlaces);
        // A kept escort joins after Pip, so Ada is last if she came at all; otherwise this is Pip
        // and the check is skipped.
        const TBaseCharacter* ada = fresh.Party->Characters().back();
        if (ada->Title == "Ada") {
            EXPECT_TRUE(ada->InCustody);
            // Compares the whole list, so a hammer taken over twice would fail too.
            EXPECT_EQ(ada->Possesions->Weapons, std::vector<TWeaponItem*>({Hammer}));
        }
    }
    // Read without the play state, nobody leaves a place.
    TFakeGameContext fresh;
    TAdventure copy;
    copy.ID = 5;
    // This is the kept text that moved Ada in the first case, so only the missing play state can
    // hold her back.
    copy.StoredEscorts = keptAda("", 5);
    copy.LoadFromJSON(stored, true, false);
    EXPECT_NE(copy.GetCharacterByID(8), nullptr);
}

TEST_F(AdventureJsonTest, BrokenTextsRaiseAndKeepWhatWasRead) {
    // The texts stop or go wrong at different depths: before any object, inside a location, an
    // NPC, an inventory and a quest, at a doubled or absent comma, and in a bad escape.
    const char* broken[] = {
        "",
        "{",
        "not json",
        R"({"title":"Half")",
        R"({"title":"T","locations":[{"ID":1,"Title":)",
        R"({"locations":[{"ID":1,"NPCs":[{"Title":"A","inventory":[{"title":)",
        R"({"quests":[{"ID":}]})",
        R"({"title":"T",,})",
        R"({"locations":[{"chests":[{"x":1 "y":2}]}]})",
        R"({"title":"\uZZZZ"})",
    };
    for (const char* text : broken) {
        TAdventure adventure;
        EXPECT_THROW(adventure.LoadFromJSON(QString::fromUtf8(text), true, true), EJsonError) << text;
    }
    TAdventure partial;
    EXPECT_THROW(partial.LoadFromJSON(R"({"title":"Kept","locations":[{"ID":6},{"ID":)", true, true), EJsonError);
    EXPECT_EQ(partial.Title, "Kept");
    // The second location had begun when the text broke off, yet it is not listed: a location
    // counts only once it has been read to its end.
    ASSERT_EQ(partial.Locations.size(), 1u);
    EXPECT_EQ(partial.Locations[0]->ID, 6);

    // Every cut of a whole stored adventure fails cleanly.
    TAdventure mine;
    MakeMine(mine);
    const QString stored = mine.SaveToJSON(true, false);
    TFakeGameContext fresh;
    fresh.MakeParty();
    // Every seventh length is tried, starting with the empty text. The loop stops short of the
    // full size, because the whole text would load.
    for (int length = 0; length < stored.size(); length += 7) {
        TAdventure cut;
        EXPECT_THROW(cut.LoadFromJSON(stored.left(length), true, true), EJsonError) << length;
    }
}

TEST_F(AdventureJsonTest, MangledTextsNeverCrash) {
    TAdventure mine;
    MakeMine(mine);
    const QString stored = mine.SaveToJSON(true, false);
    // These are JSON's own signs, digits, and the letters of true, false and null, so a swap often
    // hits the structure and not just the wording.
    const QString noise = QStringLiteral("{}[]\",:0-1.5etrufalsn \\x");
    // A fixed seed makes each run mangle the text in the same way, so a failing round number can
    // be repeated.
    TRandomService::Instance().Seed(6);
    TFakeGameContext fresh;
    fresh.MakeParty();
    fresh.EventManager = true;
    int loaded = 0;
    int refused = 0;
    for (int round = 0; round < 300; ++round) {
        QString text = stored;
        // One to four changes a round, and each third round cuts pieces out instead of swapping
        // characters: round 6 makes three cuts, round 7 four swaps.
        for (int change = 0; change < 1 + round % 4; ++change) {
            // The size is taken anew for each change, since an earlier cut may have shortened the
            // text.
            int at = Random(static_cast<int>(text.size()));
            if (round % 3 == 0)
                text.remove(at, 1 + Random(20));
            else
                text[at] = noise[Random(static_cast<int>(noise.size()))];
        }
        // A mangled text is either read or refused with the reader's parse error;
        // any other exception fails the test.
        TAdventure adventure;
        try {
            // Even rounds read with error fixing and odd ones without, so both ways of reading
            // meet mangled input.
            adventure.LoadFromJSON(text, round % 2 == 0, true);
        } catch (const EJsonError&) {
            ++refused;
            continue;
        }
        ++loaded;
        TAdventure reread;
        // What was read is whole enough to be written and read back (without
        // the play state, which the first reading has taken over already).
        ASSERT_NO_THROW(reread.LoadFromJSON(adventure.SaveToJSON(true, false), true, false)) << round;
        EXPECT_EQ(reread.Title.toStdString(), adventure.Title.toStdString()) << round;
        EXPECT_EQ(reread.Locations.size(), adventure.Locations.size()) << round;
    }
    // Both outcomes were met, so the rounds reached the reader's deep paths.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

} // namespace
