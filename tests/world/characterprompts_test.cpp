// What a character tells the model: role, picture prompt, the background of a
// conversation with the people and places it knows, and the rules block.
#include "tests/support/fakegamecontext.h"
#include "tests/support/scriptedrandom.h"
#include "world/adventure.h"
#include "world/container.h"
#include "world/inventoryitem.h"
#include "world/location.h"
#include "world/monstercharacter.h"
#include "world/party.h"

#include <QFile>

namespace {

// A golden file holds one starting-data entry per line.
std::string Golden(const char* Name) {
    QFile file(QStringLiteral(TORVEL_TEST_DATA_DIR "/prompts/") + Name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Name;
    QString text = QString::fromUtf8(file.readAll());
    // Joined entries have no line break after the last one, so a single final break in the file is
    // removed. Any further empty line at the end still counts as an entry.
    if (text.endsWith('\n'))
        text.chop(1);
    return text.toStdString();
}

// Joins the entries so that one comparison covers their text, number and order. With the
// environment variable set, the text also goes to stderr, which helps when a golden file has to be
// written anew; the result is the same either way.
std::string Lines(const QStringList& Entries) {
    if (qEnvironmentVariableIsSet("TORVEL_DUMP_PROMPTS"))
        fprintf(stderr, "=====\n%s\n=====\n", qPrintable(Entries.join('\n')));
    return Entries.join('\n').toStdString();
}

std::unique_ptr<TBaseCharacter> Person(const QString& Title, const QString& TemplateTitle, const QString& Description,
                                       TStoreType StoreType = stNone) {
    auto character = std::make_unique<TBaseCharacter>(true);
    character->Title = Title;
    character->TemplateTitle = TemplateTitle;
    character->Description = Description;
    character->StoreType = StoreType;
    return character;
}

// Returns the derived type, so MovementType and other monster fields stay within reach. The
// pointer converts to the base type when a location takes it over.
std::unique_ptr<TMonsterCharacter> Monster(const QString& Title, const QString& TemplateTitle,
                                           const QString& Description) {
    auto monster = std::make_unique<TMonsterCharacter>();
    monster->Title = Title;
    monster->TemplateTitle = TemplateTitle;
    monster->Description = Description;
    return monster;
}

void GiveItem(TBaseCharacter& Character, const QString& Title, const QString& Description) {
    auto item = std::make_unique<TInventoryItem>();
    item->Title = Title;
    item->Description = Description;
    item->ItemType = itProvisions;
    Character.Possesions->InventoryItems.push_back(std::move(item));
}

// The base class supplies Script, which sets the rolls that the code under test will draw, in
// order. Tests fill Adventure and Context first, then script the rolls, then ask for the backdrop;
// a change in the order in which places are rolled for therefore changes the outcome.
class CharacterPromptsTest : public TScriptedRandomTest {
protected:
    // The returned reference stays valid while more places are added, because the list holds
    // pointers and only those move when it grows. Tests depend on this when they keep a town and
    // go on adding places.
    TLocation& AddPlace(TLocationType Type, const QString& Title, int X, int Y, const QString& Description) {
        auto place = std::make_unique<TLocation>();
        place->LocationType = Type;
        place->SetTitle(Title);
        place->SetDescription(Description);
        place->XPos = X;
        place->YPos = Y;
        Adventure.Locations.push_back(std::move(place));
        return *Adventure.Locations.back();
    }
    // Context.MakeParty must have been called before, since the member is added through
    // Context.Party.
    void AddMember(const QString& Description, int HitPoints, int MaxHitPoints) {
        auto member = Person(QStringLiteral("Member"), QStringLiteral("Fighter"), Description);
        member->HitPoints = HitPoints;
        member->MaxHitPoints = MaxHitPoints;
        Context.Party->Add(std::move(member));
    }
    // Starts with an empty list on each call, so a test can ask the same character several times
    // and compare the results without earlier lines in them.
    QStringList BackDrop(TBaseCharacter& Character) {
        QStringList lines;
        Character.GetBackDrop(&lines);
        return lines;
    }

    TFakeGameContext Context;
    TAdventure Adventure;
};

} // namespace

TEST(CharacterRole, StoreKeepersNameTheirStoreAndKeepTheDefaultTitle) {
    // StoreTitleAfter is the title the keeper holds once the role has been asked for. An armory
    // without a title gives "Owner of the armory forge." and keeps "forge" as its title, while a
    // title already set, such as Cogs, is used and left alone.
    struct TCase {
        TStoreType StoreType;
        const char* StoreTitle;
        const char* Role;
        const char* StoreTitleAfter;
    };
    // clang-format off
    const TCase Cases[] = {
        {stNone, "", "Bram (Tavern Owner) ", ""},
        {stArmory, "", "Bram (Tavern Owner) Owner of the armory forge.", "forge"},
        {stHealer, "", "Bram (Tavern Owner) A healer in the apothecary that provides healing services.",
         "the apothecary"},
        {stTavern, "", "Bram (Tavern Owner) Owner of the tavern ale house.", "ale house"},
        {stMagic, "", "Bram (Tavern Owner) Owner of the magic shop the emporium.", "the emporium"},
        {stProvisions, "",
         "Bram (Tavern Owner) Owner of provisions shop general goods that provides dry goods and food stock rations.",
         "general goods"},
        {stTinkerer, "Cogs",
         "Bram (Tavern Owner) Owner of guild shop Cogs that provides torches, powder and lock picks.", "Cogs"},
        {stTinkerer, "", "Bram (Tavern Owner) Owner of guild shop the trading post that provides torches, powder and lock picks.",
         "the trading post"},
    };
    // clang-format on
    for (const TCase& Case : Cases) {
        auto keeper = Person("Bram", "Tavern Owner", "", Case.StoreType);
        keeper->StoreTitle = Case.StoreTitle;
        // Asking for the role changes the keeper: an empty store title is filled in with the
        // default for the store type. The second call below therefore finds a title in place and
        // must still give the same role.
        EXPECT_EQ(keeper->GetRole(false), Case.Role) << Case.StoreType;
        EXPECT_EQ(keeper->StoreTitle, Case.StoreTitleAfter) << Case.StoreType;
        // The description brings its own leading blank, which is the one between "described as"
        // and "smoky" in the expected text.
        keeper->StoreDescription = " smoky and loud";
        // Without a store the description is ignored, so the role is the same with and without it.
        const QString described = Case.StoreType == stNone
                                      ? QString(Case.Role)
                                      : QString(Case.Role) + " The shop is described as smoky and loud";
        EXPECT_EQ(keeper->GetRole(true), described) << Case.StoreType;
    }
}

TEST(CharacterRole, ThePicturePromptKeepsItsBlanksWhenDescriptionsAreEmpty) {
    auto keeper = Person("Bram", "Tavern Owner", "", stTavern);
    keeper->IsFemale = true;
    // The two blanks at the end are the separators before the description and the visual
    // description, both empty here. With both filled in, as below, the same separators stand
    // between the sentences.
    EXPECT_EQ(keeper->GetImageDescription(), "A female Bram (Tavern Owner) Owner of the tavern ale house.  ");
    keeper->IsFemale = false;
    keeper->Description = "Broad and bald.";
    keeper->VisualDescription = "An apron.";
    keeper->StoreDescription = "never shown in pictures";
    EXPECT_EQ(keeper->GetImageDescription(),
              "A male Bram (Tavern Owner) Owner of the tavern ale house. Broad and bald. An apron.");
    // A monster's picture prompt has no blank before the bracket. The one at the end is the
    // separator before its empty visual description.
    EXPECT_EQ(Monster("Grak", "Orc", "A scarred orc.")->GetImageDescription(), "A male Grak(Orc) A scarred orc. ");
}

TEST(CharacterRole, TheRulesBlockEndsWithTheMonstersEnmity) {
    QStringList person;
    EXPECT_EQ(Person("Bram", "Tavern Owner", "")->GetPostBackDrop(&person), QString());
    QStringList monster;
    Monster("Grak", "Orc", "")->GetPostBackDrop(&monster);
    // Checked with ASSERT because first and last must not be called on an empty list.
    ASSERT_EQ(person.size(), 12);
    EXPECT_EQ(person.first(), "--");
    EXPECT_EQ(person.last(), "--");
    QStringList expected = person;
    // The person's twelve entries have indexes 0 to 11 and the closing "--" is the last of them.
    // Inserting at 11 pushes it to 12, so the monster's extra line stands just inside the end of
    // the block.
    expected.insert(11, " Your aligned against the party.");
    EXPECT_EQ(Lines(monster), Lines(expected));
    EXPECT_EQ(Person("Bram", "", "")->GetPostBackDrop(nullptr), QString());
}

TEST_F(CharacterPromptsTest, ATavernKeeperInATownKnowsHisNeighboursTheRumoursAndThePlacesAround) {
    TLocation& wilderness = AddPlace(ltWilderness, "The Wilds", -1, -1, "Rolling hills.");
    wilderness.AddCharacter(Monster("Wolf", "Wolf", "A grey wolf."));
    TLocation& town = AddPlace(ltTown, "Millbrook", 10, 10, "A mill by a brook.");
    auto keeperOwned = Person("Bram", "Tavern Owner", "A broad man with a bald head.", stTavern);
    // This number ties the keeper to the first quest below, whose giver is 7. The second quest
    // names 8, so it belongs to somebody else.
    keeperOwned->ID = 7;
    keeperOwned->StoreDescription = " smoky and loud";
    keeperOwned->Temperment = "Jolly";
    keeperOwned->CampaignKnowledge = "The amber key opens the crypt.";
    GiveItem(*keeperOwned, "Mug", "of dark ale");
    // An item without a description, next to one that has both parts, so the golden text covers
    // both shapes of a possession line.
    GiveItem(*keeperOwned, "Key", "");
    // The town takes ownership and keeperOwned is empty afterwards; the returned pointer is what
    // the test uses to ask for the backdrop.
    TBaseCharacter* keeper = town.AddCharacter(std::move(keeperOwned));
    town.AddCharacter(Person("Hild", "Blacksmith", "Soot on her arms.", stArmory));
    town.Parties.push_back(std::make_unique<TParty>());
    town.AddCharacter(Person("Old Tom", "Farmer", "Chews straw."));

    // Seen from the town at 10, 10, this lies 5 away on each axis, Old Tower 20 and Highguard 50
    // away on one axis, and Faraway 190 away on both.
    TLocation& pit = AddPlace(ltDungeon, "Black Pit", 15, 5, "A shaft into darkness.");
    pit.IsSealed = true;
    pit.AddCharacter(Monster("Grak", "Orc", "A scarred orc."));
    TLocation& tower = AddPlace(ltRuin, "Old Tower", 10, 30, "A broken tower.");
    tower.AddCharacter(Monster("Wisp", "Ghost", "A pale light."));
    TLocation& keep = AddPlace(ltCastle, "Highguard", 60, 10, "Walls of grey stone.");
    keep.AddCharacter(Person("Sir Aldo", "Knight", "In plate."));
    keep.AddCharacter(Person("Mara", "Healer", "Smells of herbs.", stHealer));
    AddPlace(ltTown, "Faraway", 200, 200, "Too far to know.").AddCharacter(Person("Nobody", "Farmer", ""));
    // Close to the town, but its party has nobody in it. None of the rolls scripted below is meant
    // for this place.
    AddPlace(ltDungeon, "Empty Hole", 12, 12, "Nothing lives here.").Parties.push_back(std::make_unique<TParty>());
    AddPlace(ltShrine, "Still Pool", 11, 10, "A quiet shrine.").AddCharacter(Person("Monk", "Priest", ""));

    auto quest = std::make_unique<TQuestItem>(&Adventure);
    quest->IDOfNPCGivingTheQuest = 7;
    quest->Narrative = "Bring me the amber key from the crypt.";
    Adventure.QuestItems.push_back(std::move(quest));
    auto other = std::make_unique<TQuestItem>(&Adventure);
    other->IDOfNPCGivingTheQuest = 8;
    other->Narrative = "Someone else's quest.";
    Adventure.QuestItems.push_back(std::move(other));

    Context.MakeParty();
    AddMember("A tall ranger with a longbow.", 10, 10);
    // 4 of 9 hit points is less than half, enough for the party to look wounded, although the
    // other member is unhurt.
    AddMember("A young priestess.", 4, 9);
    Context.Adventure = &Adventure;
    Context.Location = &town;
    Context.DeedsText = " They slew the wolf king.";

    // Black Pit: known (30), and told as a rumour only because it is sealed (20); Old Tower:
    // known (20), its people listed (40).
    Script({30, 20, 20, 40});
    EXPECT_EQ(Lines(BackDrop(*keeper)), Golden("tavernkeeper_town.txt"));
    // Building the backdrop goes through the role, so the default store title has been stored in
    // the keeper here too.
    EXPECT_EQ(keeper->StoreTitle, "ale house");
}

TEST_F(CharacterPromptsTest, AMonsterInTheWildernessKnowsWhatIsCloseToItself) {
    TLocation& wilderness = AddPlace(ltWilderness, "The Wilds", -1, -1, "Rolling hills and dark woods.");
    auto grakOwned = Monster("Grak", "Orc", "A scarred orc.");
    // Grak has a position of his own, while the wilderness stands at -1, -1. The distances to the
    // places below only make sense when measured from him.
    grakOwned->X = 50;
    grakOwned->Y = 50;
    GiveItem(*grakOwned, "Bone", "charm");
    TBaseCharacter* grak = wilderness.AddCharacter(std::move(grakOwned));
    auto hermit = Person("Old Hob", "Hermit", "Mutters to himself.");
    // The hermit is 20 and 25 away from Grak on the two axes. The wolf below is 26 away on one and
    // level on the other, so the two stand either side of 25.
    hermit->X = 70;
    hermit->Y = 25;
    wilderness.AddCharacter(std::move(hermit));
    auto wolf = Monster("Wolf", "Wolf", "A grey wolf.");
    wolf->X = 76;
    wolf->Y = 50;
    wilderness.AddCharacter(std::move(wolf));

    AddPlace(ltTown, "Millbrook", 50, 50, "A mill by a brook.")
        .AddCharacter(Person("Bram", "Tavern Owner", "", stTavern));
    AddPlace(ltDungeon, "Black Pit", 60, 40, "A shaft into darkness.").AddCharacter(Monster("Rat", "Rat", ""));
    AddPlace(ltRuin, "Old Tower", 45, 60, "A broken tower.").AddCharacter(Monster("Wisp", "Ghost", ""));
    // 21 away from Grak on one axis. No roll is scripted for this place, because it is out of
    // reach before chance comes into it.
    AddPlace(ltCastle, "Highguard", 71, 50, "Beyond the radius.").AddCharacter(Person("Sir Aldo", "Knight", ""));

    Context.MakeParty();
    // 6 of 10 is more than half, so this member does not count as wounded.
    AddMember("A tall ranger with a longbow.", 6, 10);
    Context.Adventure = &Adventure;
    Context.Location = &wilderness;
    Context.DeedsText = " They slew the wolf king.";

    // Black Pit unknown (70); Old Tower known (10) and told as a rumour (80).
    Script({70, 10, 80});
    EXPECT_EQ(Lines(BackDrop(*grak)), Golden("monster_wilderness.txt"));
}

TEST_F(CharacterPromptsTest, TheLocationLineFollowsTheKindOfPlace) {
    auto farmer = Person("Tom", "Farmer", "");
    // Context has no location yet, and the character then takes itself to be in the wilderness.
    // Asking for location details in the same state adds no lines at all.
    EXPECT_TRUE(BackDrop(*farmer).contains(" You are in the wilderness."));
    QStringList details;
    farmer->GetLocationDetails(&details, 100);
    EXPECT_TRUE(details.isEmpty());

    TLocation& floor = AddPlace(ltDungeonFloor, "Level Two", 3, 3, "Wet stone.");
    floor.AddCharacter(Monster("Rat", "Rat", "Big."));
    Context.Location = &floor;
    const QStringList lines = BackDrop(*farmer);
    // The two blanks in a row are expected: a dungeon floor has no word for its kind of place
    // between "in" and "called".
    EXPECT_TRUE(lines.contains("You are in  called Level Two described as Wet stone."));
    EXPECT_TRUE(lines.contains("Rat(Rat) Big.")) << "a dungeon floor lists its people without a heading";

    farmer->GetBackDrop(nullptr); // no agent: nothing to write to
}

TEST_F(CharacterPromptsTest, PossessionLinesDependOnItemsAndStore) {
    struct TCase {
        TStoreType StoreType;
        bool Item;
        const char* Expected; // the line after "Your Role or Title: ...", or "Location:"
    };
    // The first and third texts differ by one letter. "possesion" is the line for a character with
    // no items, "possession" the one for an item that has neither title nor description, so the
    // spelling tells which case was taken. A store keeper without items gets no such line, and the
    // entry for the location moves up.
    const TCase Cases[] = {
        {stNone, false, "You do not have anything in your possesion to give the players.  Do not make up items."},
        {stMagic, false, "Location:"},
        {stNone, true, "You do not have anything in your possession to give the players.  Do not make up items."},
    };
    for (const TCase& Case : Cases) {
        auto character = Person("Tom", "Farmer", "", Case.StoreType);
        if (Case.Item)
            GiveItem(*character, "", "");
        // Index 2 is the entry right after the role line; at() reads it without changing the
        // temporary list.
        EXPECT_EQ(BackDrop(*character).at(2), Case.Expected) << Case.StoreType;
    }
}

TEST_F(CharacterPromptsTest, OnlyAHalfWoundedMemberShowsWounds) {
    auto farmer = Person("Tom", "Farmer", "");
    const QString wounds = "The party looks like they have seen some combat and have wounds.";
    Context.MakeParty();
    // 5 of 9 is just over half and 4 of 9 just under. The unhurt member stays in the party for the
    // second check, so one wounded member is enough.
    AddMember("Fresh.", 5, 9);
    EXPECT_FALSE(BackDrop(*farmer).contains(wounds));
    AddMember("Hurt.", 4, 9);
    EXPECT_TRUE(BackDrop(*farmer).contains(wounds));
}

TEST_F(CharacterPromptsTest, AFutureCompanionSometimesHasHeardTheRumours) {
    auto companion = Person("Mira", "Ranger", "");
    companion->SetWillJoinParty(true);
    const QString header = "Here are some items you have heard about the party:";
    EXPECT_FALSE(BackDrop(*companion).contains(header)) << "no deeds: no roll";
    Context.DeedsText = " They slew the wolf king.";
    // 45 is the highest roll that still lets the companion hear the rumours, and 46 the first that
    // does not. One roll is scripted for each backdrop, as each draws once.
    for (const auto& [Roll, Heard] : {std::pair{45, true}, std::pair{46, false}}) {
        Script({Roll});
        const QStringList lines = BackDrop(*companion);
        EXPECT_EQ(lines.contains(header), Heard) << Roll;
        EXPECT_EQ(lines.contains(" They slew the wolf king."), Heard) << Roll;
    }
    // This character is not a future companion; the place type alone is what lets him hear the
    // deeds, which are still set from above.
    auto hallKeeper = Person("Gus", "Steward", "");
    hallKeeper->LocationType = "Hall";
    EXPECT_TRUE(BackDrop(*hallKeeper).contains(header)) << "a hall always hears them, without a roll";
}

TEST_F(CharacterPromptsTest, TheRevealRadiusGrowsForCompanionsKeepsAndTaverns) {
    TLocation& home = AddPlace(ltTown, "Home", 0, 0, "");
    // The three towns lie on one line at 30, 50 and 70 from Home, so the number of towns known
    // tells how far the radius reaches.
    AddPlace(ltTown, "Near", 30, 0, "n.").AddCharacter(Person("A", "Farmer", ""));
    AddPlace(ltTown, "Mid", 50, 0, "m.").AddCharacter(Person("B", "Farmer", ""));
    AddPlace(ltTown, "Far", 70, 0, "f.").AddCharacter(Person("C", "Farmer", ""));
    Context.Adventure = &Adventure;
    Context.Location = &home;
    // Counts the lines that introduce a village; each comparison adds 0 or 1. No rolls are
    // scripted, since nearby towns are known without one.
    auto Known = [this](TBaseCharacter& Character) {
        int count = 0;
        for (const QString& line : BackDrop(Character))
            count += line.startsWith("In the small village ");
        return count;
    };
    auto farmer = Person("Tom", "Farmer", "");
    EXPECT_EQ(Known(*farmer), 0);
    // The changes build up on the same farmer and the same home. An ordinary farmer does not reach
    // 30; as a companion he reaches 30 but not 50; once Home is a castle he reaches 50 but not 70.
    // The tavern keeper, who is no companion, reaches 70 from that same castle.
    farmer->SetWillJoinParty(true);
    EXPECT_EQ(Known(*farmer), 1);
    home.LocationType = ltCastle;
    EXPECT_EQ(Known(*farmer), 2);
    auto keeper = Person("Bram", "Tavern Owner", "", stTavern);
    EXPECT_EQ(Known(*keeper), 3);
}
