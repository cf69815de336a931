/*
 * Checks how a monster is rolled from a catalogue template, gathers companions, fights, animates,
 * and travels to and from template JSON. A test usually stores templates in the fixture's
 * catalogue, builds a leader from one by ID or title, and lets that leader append companions to a
 * group. Random numbers come from one shared service: a script fixes the exact draws, in the order
 * the code asks for them, while a seed with many rounds shows which values can occur. The built-in
 * bestiary is checked both as raw table data and through the groups it forms.
 */
#include "platform/jsontokens.h"
#include "platform/jsonwriter.h"
#include "platform/random.h"
#include "tests/support/fakecatalogue.h"
#include "world/monster.h"

#include <gtest/gtest.h>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace {
class MonsterTest : public ::testing::Test {
protected:
    // The random service outlives the test, so script values left over here would be handed to the
    // next test as its first draws.
    void TearDown() override { TRandomService::Instance().ClearScript(); }

    // The catalogue takes ownership and the returned pointer is borrowed. Tests change the
    // template through it after storing it, and monsters built later see those changes.
    TMonster* AddTemplate(const QString& title, const QString& type = "Humanoid", const QString& subType = "",
                          int minLevel = 1) {
        auto monster = std::make_unique<TMonster>();
        monster->Title = title;
        monster->MonsterType = type;
        monster->MonsterSubType = subType;
        monster->MinLevel = minLevel;
        return Catalogue.AddMonster(std::move(monster));
    }

    // The build calls on TMonster take no catalogue, yet they find the templates and pictures held
    // here, so this object has to live as long as the test uses them.
    TFakeCatalogue Catalogue;
};

// SaveTemplateToJSON writes just the members, so the caller has to open and close the object
// around it.
std::string TemplateJson(const TMonster& monster) {
    TJsonTextWriter writer;
    writer.WriteStartObject();
    monster.SaveTemplateToJSON(writer);
    writer.WriteEndObject();
    return writer.Utf8();
}

// Reads back the tag of a test picture from its first pixel, with the alpha byte masked off. A
// null image gives -1, which no 24-bit colour can equal, so a blank slot is never mistaken for tag
// 0.
int Colour(const QImage& image) { return image.isNull() ? -1 : int(image.pixel(0, 0) & 0xFFFFFF); }
} // namespace

// These defaults are relied on elsewhere: a failed template lookup leaves them in place, and so
// does a JSON member that is absent or of the wrong kind.
TEST_F(MonsterTest, NewMonsterHasItsDefaults) {
    TMonster m;
    EXPECT_EQ(m.ID, -1);
    EXPECT_EQ(m.MonsterType, "Humanoid");
    EXPECT_EQ(m.MeleeAttack, "Hands");
    EXPECT_EQ(m.LocationType, "Lair");
    EXPECT_EQ(m.AC, 10);
    EXPECT_EQ(m.MeleeMinDamage, 1);
    EXPECT_EQ(m.MeleeMaxDamage, 4);
    EXPECT_EQ(m.HPMin, 1);
    EXPECT_EQ(m.HPMax, 4);
    EXPECT_EQ(m.StrMin, 4);
    EXPECT_EQ(m.DexMax, 10);
    EXPECT_EQ(m.MinLevel, 1);
    EXPECT_EQ(m.HitPoints, 1);
    EXPECT_EQ(m.Dexterity, 1);
    EXPECT_TRUE(m.InDungeons);
    EXPECT_TRUE(m.InWilderness);
    EXPECT_FALSE(m.CanCast());
    EXPECT_TRUE(m.Frames.isEmpty());
}

TEST_F(MonsterTest, BuildOutRollsFromTheTemplateAndSharesItsFrames) {
    TMonster* orc = AddTemplate("Orc", "Humanoid", "Leader", 2);
    orc->Description = "Tusked";
    // The ranges differ so that a draw going to the wrong field is likely to show. A fixed range
    // such as strength 12 to 12 still takes a number from the script.
    orc->DexMin = 5, orc->DexMax = 9;
    orc->StrMin = 12, orc->StrMax = 12;
    orc->IntMin = 3, orc->IntMax = 4;
    orc->GoldMin = 8, orc->GoldMax = 2; // reversed: drawn from 3 to 7
    orc->HPMin = 6, orc->HPMax = 10;
    orc->RangeAttack = "Spear";
    orc->RangeCount = 2;
    orc->Poisonous = true;
    orc->AC = 13;
    orc->PartyMin = 1, orc->PartyMax = 3;
    orc->PartyType = "Goblinoid";
    orc->Rarity = mrRare;
    orc->IsAdvesary = true;
    orc->VisualDescription = "green";
    orc->PurSuitMode = ptLair;
    orc->Frames = {TFakeCatalogue::Tagged(1), TFakeCatalogue::Tagged(2)};

    // The draws go to dexterity, strength, intelligence, gold and hit points, in that order.
    // Adding, dropping or moving a roll in the build shifts the later values to other fields.
    TRandomService::Instance().Script({7, 12, 4, 3, 10});
    TMonster m;
    m.BuildOutByTemplateTitle("Orc");
    EXPECT_EQ(m.ID, orc->ID);
    EXPECT_EQ(m.Title, "Orc");
    EXPECT_EQ(m.Description, "Tusked");
    EXPECT_EQ(m.Dexterity, 7);
    EXPECT_EQ(m.Strength, 12);
    EXPECT_EQ(m.Intelligence, 4);
    EXPECT_EQ(m.GoldCoins, 3);
    EXPECT_EQ(m.HitPoints, 10);
    EXPECT_EQ(m.HPMin, 6);
    EXPECT_EQ(m.HPMax, 10);
    EXPECT_EQ(m.RangeAttack, "Spear");
    EXPECT_EQ(m.RangeCount, 2);
    EXPECT_TRUE(m.Poisonous);
    EXPECT_EQ(m.AC, 13);
    EXPECT_EQ(m.PartyType, "Goblinoid");
    EXPECT_EQ(m.Rarity, mrRare);
    EXPECT_TRUE(m.IsAdvesary);
    EXPECT_EQ(m.MinLevel, 2);
    // Not copied: keep the defaults.
    EXPECT_EQ(m.MonsterSubType, "");
    EXPECT_EQ(m.VisualDescription, "");
    EXPECT_EQ(m.PurSuitMode, ptPursues);
    ASSERT_EQ(m.Frames.size(), 2);
    EXPECT_EQ(m.Frames[0].constBits(), orc->Frames[0].constBits()); // the same pixels, not a copy
}

TEST_F(MonsterTest, UnknownTemplateLeavesTheDefaultsAndTitlesMatchCase) {
    AddTemplate("Orc");
    TMonster m;
    // This lookup compares the title exactly, so "orc" finds nothing and the monster is left
    // untouched, without an error. An unknown ID behaves the same way below.
    m.BuildOutByTemplateTitle("orc");
    EXPECT_EQ(m.Title, "");
    EXPECT_EQ(m.ID, -1);
    m.BuildOutByID(999);
    EXPECT_EQ(m.AC, 10);
    EXPECT_EQ(Catalogue.GetMonsterByTitle("ORC")->Title, "Orc"); // the catalogue's own lookup ignores case
}

TEST_F(MonsterTest, BuildOutKeepsAnIDItAlreadyHas) {
    TMonster* orc = AddTemplate("Orc");
    TMonster m;
    // A template's ID is taken over by a new monster, whose ID is -1, but one that already has an
    // ID keeps it while the other fields are still filled.
    m.ID = 77;
    m.BuildOutByID(orc->ID);
    EXPECT_EQ(m.ID, 77);
    EXPECT_EQ(m.Title, "Orc");
}

TEST_F(MonsterTest, DiceRangesAreInclusiveAndReversedRangesUseTheRangeRoutine) {
    TRandomService::Instance().Seed(21);
    struct Case {
        int Min, Max;
        std::set<int> Values;
    };
    // The sets fit a draw that starts at the smaller of Min and Max + 1 and stops before the
    // larger. For 1-4 that is 1 up to but not including 5. For 9-5 the ends are 9 and 6, giving 6,
    // 7 and 8. For 5-4 both ends are 5, so the result stays 5.
    const Case cases[] = {{1, 4, {1, 2, 3, 4}}, {6, 6, {6}}, {9, 5, {6, 7, 8}}, {5, 4, {5}}};
    for (const Case& c : cases) {
        TMonster* t = AddTemplate(QString("T%1-%2").arg(c.Min).arg(c.Max));
        t->HPMin = c.Min;
        t->HPMax = c.Max;
        std::set<int> seen;
        // The set must match exactly, so there have to be enough rounds for each value to turn up.
        // The fixed seed keeps the outcome the same from run to run.
        for (int i = 0; i < 300; ++i) {
            TMonster m;
            m.BuildOutByID(t->ID);
            seen.insert(m.HitPoints);
        }
        EXPECT_EQ(seen, c.Values) << c.Min << "-" << c.Max;
    }
}

TEST_F(MonsterTest, BuildPartyGuardsAndSizes) {
    struct Case {
        int PartyMin, PartyMax;
        std::initializer_list<int> Script;
        size_t GroupSize;
    };
    // The first three rows are refused before a companion is added: an empty range, a negative
    // minimum and a minimum above the maximum. In the others the scripted number is the count of
    // companions, and the leader comes on top, so a draw of 6 makes a group of 7 and a draw of 0
    // leaves the leader alone.
    const Case cases[] = {
        {0, 0, {}, 1}, {-1, 3, {}, 1}, {4, 2, {}, 1}, {0, 6, {0}, 1}, {0, 6, {6}, 7}, {2, 2, {2}, 3},
    };
    TMonster* wolf = AddTemplate("Wolf", "Animal");
    for (const Case& c : cases) {
        TMonster leader;
        leader.BuildOutByID(wolf->ID);
        // The party range is changed on the leader and not on the stored wolf, which shows that
        // BuildParty reads the range from the monster it is called on.
        leader.PartyMin = c.PartyMin;
        leader.PartyMax = c.PartyMax;
        std::vector<std::unique_ptr<TMonster>> group;
        // The group owns its members through pointers, so the leader stays at the same address
        // while BuildParty, running on that very leader, makes the vector grow.
        group.push_back(std::make_unique<TMonster>(leader));
        // Only the size is scripted. The companions' own rolls come after it and are left to
        // chance, which is why just their titles are compared.
        TRandomService::Instance().Script(c.Script);
        group.front()->BuildParty(&group);
        EXPECT_EQ(group.size(), c.GroupSize) << c.PartyMin << "-" << c.PartyMax;
        for (size_t i = 1; i < group.size(); ++i)
            EXPECT_EQ(group[i]->Title, "Wolf");
        TRandomService::Instance().ClearScript();
    }
    TMonster loner;
    loner.PartyMax = 3;
    loner.BuildParty(nullptr); // no list: nothing happens
}

TEST_F(MonsterTest, CopiesOfItselfAreRolledSeparatelyAndAnUnstoredMonsterHasNone) {
    TMonster* wolf = AddTemplate("Wolf", "Animal");
    wolf->HPMin = 1, wolf->HPMax = 20;
    wolf->PartyMin = 3, wolf->PartyMax = 3;
    TMonster leader;
    leader.BuildOutByID(wolf->ID);
    std::vector<std::unique_ptr<TMonster>> group;
    group.push_back(std::make_unique<TMonster>(leader));
    // Each copy: dexterity, strength, intelligence, gold, hit points.
    TRandomService::Instance().Script({3, 4, 4, 4, 0, 5, 4, 4, 4, 0, 6, 4, 4, 4, 0, 7});
    // The script's first number, 3, is the count of companions, and five numbers follow for each,
    // 16 in all. The last of each five is the hit points, so 5, 6 and 7 prove that every copy is
    // rolled anew instead of cloned from the leader.
    group.front()->BuildParty(&group);
    ASSERT_EQ(group.size(), 4u);
    EXPECT_EQ(group[1]->HitPoints, 5);
    EXPECT_EQ(group[2]->HitPoints, 6);
    EXPECT_EQ(group[3]->HitPoints, 7);

    // This monster never entered the catalogue and has no template to copy, so its party of 2
    // comes to nothing. The list stays empty because BuildParty does not add the leader either;
    // callers put it in first.
    TMonster unstored;
    unstored.PartyMin = unstored.PartyMax = 2;
    std::vector<std::unique_ptr<TMonster>> alone;
    unstored.BuildParty(&alone);
    EXPECT_TRUE(alone.empty());
}

TEST_F(MonsterTest, CandidatesFollowSubCategoryOrLevelAndAnAdversaryNeverPicksItself) {
    TMonster* boss = AddTemplate("Boss", "Humanoid", "Leader", 2);
    AddTemplate("Peasant", "Humanoid", "", 1);
    AddTemplate("Knight", "Humanoid", "", 3);
    AddTemplate("Squire", "Humanoid", "Minion", 5);
    AddTemplate("Wolf", "Animal", "Minion", 0);
    struct Case {
        // Squire is level 5 against the leader's 2, so picking it shows that a given sub-category
        // replaces the level test. Wolf is a Minion too but belongs to another category. With no
        // sub-category, Knight at level 3 drops out, while Boss qualifies at exactly level 2.
        QString PartySubType;
        bool Adversary;
        std::set<QString> Expected;
    };
    // clang-format off
    const Case cases[] = {
        {"Minion", false, {"Squire"}},                   // sub-category only, no level test
        {"", false, {"Boss", "Peasant"}},                // level at most the leader's
        {"", true, {"Peasant"}},                          // an adversary never leads copies of itself
    };
    // clang-format on
    TRandomService::Instance().Seed(8);
    for (const Case& c : cases) {
        boss->PartyType = "Humanoid";
        boss->PartySubType = c.PartySubType;
        boss->IsAdvesary = c.Adversary;
        // The template has to be changed before the leader is built, since the leader copies its
        // party settings from it. Equal bounds fix the count at 5, giving 200 picks per case,
        // enough for each candidate to appear.
        boss->PartyMin = boss->PartyMax = 5;
        std::set<QString> seen;
        for (int i = 0; i < 40; ++i) {
            std::vector<std::unique_ptr<TMonster>> group;
            group.push_back(std::make_unique<TMonster>());
            group.front()->BuildOutByID(boss->ID);
            group.front()->BuildParty(&group);
            ASSERT_EQ(group.size(), 6u);
            for (size_t k = 1; k < group.size(); ++k)
                seen.insert(group[k]->Title);
        }
        EXPECT_EQ(seen, c.Expected) << c.PartySubType.toStdString() << c.Adversary;
    }
}

TEST_F(MonsterTest, BuiltInBestiaryFormsTheDescribedGroups) {
    Catalogue.AddStandardMonsters();
    struct Case {
        QString Leader;
        std::set<QString> Companions;
        // Both sizes include the leader, so Insects at 4 to 8 means 3 to 7 companions, and a
        // minimum of 1 means that the leader may stand alone.
        int MinSize, MaxSize;
    };
    const Case cases[] = {
        {"Goblin Spellbinder", {"Goblin Gremlin", "Goblin Warrior"}, 6, 11},
        {"Green Dragon", {"Bandit", "Mage"}, 4, 9},
        {"Mercenaries", {"Bandit", "Mage"}, 4, 6},
        {"Mage", {"Bandit", "Mage"}, 3, 6},
        {"Warlock", {"Bandit", "Mage"}, 3, 6},
        {"Lich", {"Skeleton Warrior", "Ghost"}, 4, 9},
        {"Phantom", {"Skeleton Warrior", "Ghost"}, 1, 6},
        {"Ghost", {"Skeleton Warrior", "Ghost"}, 1, 7},
        {"Demon", {"Warlock"}, 4, 9},
        {"Devil", {"Warlock"}, 4, 9},
        {"Insects", {"Insects"}, 4, 8},
        {"Giant Rat", {"Giant Rat"}, 4, 8},
        {"Giant Bat", {"Giant Bat"}, 4, 13},
        {"Reaper", {"Reaper"}, 1, 4},
        {"Cyclops", {"Cyclops"}, 1, 4},
        {"Ettin", {"Ettin"}, 1, 4},
    };
    TRandomService::Instance().Seed(99);
    for (const Case& c : cases) {
        std::set<QString> seen;
        std::set<size_t> sizes;
        for (int i = 0; i < 300; ++i) {
            std::vector<std::unique_ptr<TMonster>> group;
            group.push_back(std::make_unique<TMonster>());
            group.front()->BuildOutByTemplateTitle(c.Leader);
            group.front()->BuildParty(&group);
            sizes.insert(group.size());
            // Counting starts after the leader, because its title would otherwise appear among the
            // companions, as with Demon, whose companions are Warlocks only.
            for (size_t k = 1; k < group.size(); ++k)
                seen.insert(group[k]->Title);
        }
        EXPECT_EQ(seen, c.Companions) << c.Leader.toStdString();
        // The set is ordered, so its first and last entries are the smallest and largest group
        // seen. Both ends of the range must really occur in the 300 rounds.
        EXPECT_EQ(*sizes.begin(), size_t(c.MinSize)) << c.Leader.toStdString();
        EXPECT_EQ(*sizes.rbegin(), size_t(c.MaxSize)) << c.Leader.toStdString();
    }
}

TEST_F(MonsterTest, CharmAttackCases) {
    struct Case {
        // A hit compares attack plus the dexterity bonus with the other's AC plus the defence
        // roll. In the first row 20 + 2 beats 12 + 8. In the next two 18 + 2 equals 12 + 8, and
        // the tie goes to the attacker unless the other's dexterity is higher: 14 against 14 hits,
        // 14 against 15 misses.
        std::initializer_list<int> Script; // attack 1..30, defence 1..10, damage
        int OtherDex, OtherHP;
        QString Text;
        int HPAfter;
        bool Hit;
    };
    // This monster: Dex 14 (+2), Str 10 (0), melee 2-6. The other: AC 12.
    // clang-format off
    const Case cases[] = {
        {{20, 8, 5}, 10, 9, "Charm Attack: Damage 5", 4, true},              // 22 > 20
        {{18, 8, 6}, 14, 6, "Charm Attack: Damage 6 Rat has perished.", 0, true},  // tie, equal dex
        {{18, 8}, 15, 9, "Charm Attack: Missed. ", 9, false},                   // tie, lower dex
        {{1, 10}, 10, 9, "Charm Attack: Missed. ", 9, false},
        {{}, 10, 0, "Charm Attack failed", 0, false},                          // already dead
    };
    // clang-format on
    for (const Case& c : cases) {
        TMonster me;
        me.Dexterity = 14;
        me.Strength = 10;
        me.MeleeMinDamage = 2;
        me.MeleeMaxDamage = 6;
        TMonster other;
        other.Title = "Rat";
        other.AC = 12;
        other.Dexterity = c.OtherDex;
        other.HitPoints = c.OtherHP;
        TRandomService::Instance().Script(c.Script);
        EXPECT_EQ(me.CharmAttack(&other), c.Text);
        EXPECT_EQ(other.HitPoints, c.HPAfter);
        EXPECT_EQ(other.HasBeenHit, c.Hit);
        // The scripted numbers must all have been used, so a hit has to draw its damage after the
        // attack and defence rolls. The missed rows carry no damage number.
        EXPECT_FALSE(TRandomService::Instance().HasScript());
    }
    TMonster me;
    EXPECT_EQ(me.CharmAttack(nullptr), "Charm Attack failed");
}

TEST_F(MonsterTest, StunReplacesThePenaltyWithFiveToTen) {
    TMonster m;
    // Starting from 2 tells replacing from adding: a draw of 8 must leave 8, not 10. Repeated
    // stuns therefore do not build up, as the 200 calls below confirm.
    m.StunModifier = 2;
    TRandomService::Instance().Script({8});
    m.Stun();
    EXPECT_EQ(m.StunModifier, 8);
    TRandomService::Instance().Seed(4);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        m.Stun();
        seen.insert(m.StunModifier);
    }
    EXPECT_EQ(seen, (std::set<int>{5, 6, 7, 8, 9, 10}));
}

TEST_F(MonsterTest, NextImageRunsTheFramesAndShowsAHitForFourCalls) {
    TMonster m;
    EXPECT_TRUE(m.GetNextImage(false).isNull());
    m.Frames = {TFakeCatalogue::Tagged(1), TFakeCatalogue::Tagged(2), TFakeCatalogue::Tagged(3)};
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i)
        seen.push_back(Colour(m.GetNextImage(false)));
    // At the end the step returns to 0 and the first frame is shown without advancing.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 1, 1}));
    // Passing true holds the animation: the second frame, next in turn, is shown twice and the
    // step stays where it is.
    EXPECT_EQ(Colour(m.GetNextImage(true)), 2);
    EXPECT_EQ(Colour(m.GetNextImage(true)), 2);

    const int hit = Colour(Catalogue.AttackImage());
    const int magic = Colour(Catalogue.AttackMagicImage());
    m.HasBeenHit = true;
    // The step is put back to the start because the calls above left it on the second frame. The
    // hit picture takes four calls, then the frames run from the first and the flag is cleared
    // without the caller's help.
    m.CurrentFrameIndex = 0;
    seen.clear();
    for (int i = 0; i < 6; ++i)
        seen.push_back(Colour(m.GetNextImage(false)));
    EXPECT_EQ(seen, (std::vector<int>{hit, hit, hit, hit, 1, 2}));
    EXPECT_FALSE(m.HasBeenHit);

    m.HasBeenHit = true;
    // With both flags set the magic picture wins for the whole four calls, and both flags are
    // cleared together, so no plain hit is shown afterwards.
    m.HasBeenHitByMagic = true;
    m.CurrentFrameIndex = 0;
    seen.clear();
    for (int i = 0; i < 5; ++i)
        seen.push_back(Colour(m.GetNextImage(false)));
    EXPECT_EQ(seen, (std::vector<int>{magic, magic, magic, magic, 1}));
    EXPECT_FALSE(m.HasBeenHit);
    EXPECT_FALSE(m.HasBeenHitByMagic);
}

TEST_F(MonsterTest, TemplateJsonGoldenText) {
    TMonster m;
    m.Title = "Orc";
    m.Description = "Tusked";
    m.MonsterSubType = "Minion";
    m.PartyType = "Goblinoid";
    m.Poisonous = true;
    m.InWilderness = false;
    m.RangeAttack = "Spear";
    m.RangeCount = 2;
    m.Rarity = mrLegendary;
    m.PurSuitMode = ptLair;
    m.WildernessPreferance = wpSnow;
    // The text is compared letter for letter, so key names, their spelling and their order are
    // fixed by it. Flags are written as the strings "True" and "False", enumerations as numbers,
    // and the three icon members appear even without frames. The strength range is not among the
    // members.
    EXPECT_EQ(TemplateJson(m),
              R"({"Title":"Orc","Description":"Tusked","Visual Description":"","AC":10,"Gold Min":0,"Gold Max":0,)"
              R"("HP Min":1,"HP Max":4,"Int Min":4,"Int Max":10,"Dex Min":4,"Dex Max":10,"Category":"Humanoid",)"
              R"("Sub Category":"Minion","Pursuit Mode":2,"Terrain Preferrence":7,"In Dugeon":"True",)"
              R"("Poisonous":"True","In Wilderness":"False","Min Level":1,"Ambushes":"False","Melee Weapon":"Hands",)"
              R"("Melee Damage Min":1,"Melee Damage Max":4,"Range Weapon":"Spear","Range Damage Min":0,)"
              R"("Range Damage Max":0,"Range Count":2,"Party Type":"Goblinoid","Party SubType":"","Party Min":0,)"
              R"("Party Max":0,"Rarity":2,"Advesary":"False","Location Type":"Lair","Engages In Conversation":"False",)"
              R"("Image":"","Icon1":"","Icon2":"","Icon3":""})");
}

TEST_F(MonsterTest, TemplateRoundTripKeepsEverythingButTheStrengthRange) {
    TMonster m;
    m.Title = "Wyrm";
    m.Description = "Old ’and’ cold";
    m.VisualDescription = "White scales";
    m.AC = 17, m.GoldMin = 20, m.GoldMax = 90, m.HPMin = 30, m.HPMax = 40;
    m.IntMin = 12, m.IntMax = 16, m.DexMin = 9, m.DexMax = 11;
    m.StrMin = 18, m.StrMax = 22;
    m.MonsterType = "Monster", m.MonsterSubType = "Leader";
    m.PurSuitMode = ptStaysInPlace, m.WildernessPreferance = wpMountain;
    m.InDungeons = false, m.Poisonous = true, m.Ambushes = true, m.IsAdvesary = true;
    m.WillEngageInCoversation = true;
    m.MinLevel = 4;
    m.MeleeAttack = "Claw", m.MeleeMinDamage = 3, m.MeleeMaxDamage = 12;
    m.RangeAttack = "Frost", m.RangeMinDamage = 8, m.RangeMaxDamage = 20, m.RangeCount = 3;
    m.PartyType = "Giant", m.PartySubType = "Minion", m.PartyMin = 1, m.PartyMax = 2;
    m.Rarity = mrRare;
    m.LocationType = "Cave";
    m.Image = "iVBORw0KGgo=";
    m.Frames = {TFakeCatalogue::Tagged(0x102030), TFakeCatalogue::Tagged(0x405060)};

    std::string json = TemplateJson(m);
    TJsonTokenReader reader(json);
    TMonster back;
    back.LoadTemplateFromJSON(reader);
    // Saving the reloaded monster again compares every written member at once. Strength is not
    // written, so this cannot cover it, and the lines below check that it kept the defaults of 4
    // and 10 instead of 18 and 22.
    EXPECT_EQ(TemplateJson(back), json);
    EXPECT_EQ(back.MonsterSubType, "Leader");
    EXPECT_EQ(back.StrMin, 4);
    EXPECT_EQ(back.StrMax, 10);
    // Two frames fill the first two icon members. The empty third one must not add a blank frame
    // on loading.
    ASSERT_EQ(back.Frames.size(), 2);
    EXPECT_EQ(Colour(back.Frames[1]), 0x405060);
    EXPECT_EQ(back.Frames[1].size(), QSize(32, 32));
}

TEST_F(MonsterTest, TemplateReaderTakesKindsCaseAndTheOtherSubCategoryKey) {
    TJsonTokenReader reader(std::string(
        R"({"TITLE":"Imp","subcategory":"Minion","ac":12.0,"Min Level":"3","poisonous":"TRUE","ambushes":"yes",)"
        R"("advesary":true,"rarity":1,"extra":{"title":"nested","ac":1},"Range Count":2})"));
    TMonster m;
    // Set beforehand so that the False below can only come from reading "yes", not from the
    // default.
    m.Ambushes = true;
    m.LoadTemplateFromJSON(reader);
    EXPECT_EQ(m.Title, "Imp");
    EXPECT_EQ(m.MonsterSubType, "Minion");
    // Numbers of the wrong kind are passed over: 12.0 is not taken as an integer, nor is the
    // string "3" for the level. The nested object is skipped whole, otherwise its title and its ac
    // of 1 would show up here, and reading goes on with the member after it.
    EXPECT_EQ(m.AC, 10);
    EXPECT_EQ(m.MinLevel, 1);
    EXPECT_TRUE(m.Poisonous);
    EXPECT_FALSE(m.Ambushes);   // a string other than "true" is False
    EXPECT_FALSE(m.IsAdvesary); // a JSON true is not the string form
    EXPECT_EQ(m.Rarity, mrRare);
    EXPECT_EQ(m.RangeCount, 2);
}

TEST_F(MonsterTest, IconsFillTheirSlotsAndBadIconTextRaises) {
    TMonster source;
    source.Frames = {TFakeCatalogue::Tagged(5)};
    // The value of Icon1 is cut out of this text further down, quotes included, and reused as
    // Icon3. The 8 there is the length of the key with its quotes and colon.
    std::string one = TemplateJson(source);
    QString icon;
    {
        // Makes sure the text really loads as one picture before it is reused, so that a failure
        // further down points to the slot handling.
        TJsonTokenReader reader(one);
        TMonster probe;
        probe.LoadTemplateFromJSON(reader);
        ASSERT_EQ(probe.Frames.size(), 1);
    }
    // Only the third slot given: the slots before it are made blank.
    std::string third = R"({"Icon1":"","Icon3":)" +
                        one.substr(one.find("\"Icon1\":") + 8, one.find(",\"Icon2\"") - one.find("\"Icon1\":") - 8) +
                        "}";
    TJsonTokenReader reader(third);
    TMonster m;
    m.Frames = {TFakeCatalogue::Tagged(9)};
    m.LoadTemplateFromJSON(reader);
    ASSERT_EQ(m.Frames.size(), 3);
    EXPECT_EQ(Colour(m.Frames[0]), 9); // an empty icon leaves the slot alone
    EXPECT_TRUE(m.Frames[1].isNull());
    EXPECT_EQ(Colour(m.Frames[2]), 5);

    for (const char* bad : {R"({"Icon1":"not base64!"})", R"({"Icon1":"aGVsbG8="})"}) {
        // The braces matter: with round brackets this line would declare a function instead of a
        // reader. The first text is not base64, while the second has the form of base64 but still
        // gives no icon.
        TJsonTokenReader badReader{std::string(bad)};
        TMonster victim;
        EXPECT_ANY_THROW(victim.LoadTemplateFromJSON(badReader)) << bad;
    }
}

TEST_F(MonsterTest, BuiltInBestiaryCopiedFromTheTables) {
    std::vector<std::unique_ptr<TMonster>> list;
    // The list starts with a stray monster to show that the build replaces the contents: the count
    // is 26, not 27, and Insects comes first.
    list.push_back(std::make_unique<TMonster>());
    TMonster::BuildStandardMonsters(list);
    ASSERT_EQ(list.size(), 26u);
    EXPECT_EQ(list.front()->Title, "Insects");
    EXPECT_EQ(list.back()->Title, "Devil");
    // Entries are picked by position and their texts compared exactly, so reordering the tables or
    // changing a spelling in them breaks these checks.
    const TMonster& spider = *list[2];
    EXPECT_EQ(spider.Title, "Giant Spinder");
    EXPECT_TRUE(spider.WillEngageInCoversation);
    EXPECT_FALSE(spider.InWilderness);
    EXPECT_TRUE(spider.Poisonous);
    EXPECT_EQ(spider.GoldMin, 2);
    EXPECT_EQ(spider.GoldMax, 8);
    const TMonster& wisp = *list[14];
    EXPECT_EQ(wisp.MonsterSubType, "Leader");
    EXPECT_EQ(wisp.WildernessPreferance, wpForest);
    EXPECT_EQ(wisp.PurSuitMode, ptLair);
    EXPECT_EQ(wisp.RangeAttack, "Lightning Shock");
    EXPECT_EQ(wisp.RangeCount, 1);
    const TMonster& devil = *list[25];
    EXPECT_EQ(devil.Rarity, mrLegendary);
    EXPECT_EQ(devil.PartySubType, "Leader");
    EXPECT_EQ(devil.GoldMax, 500);
    EXPECT_EQ(devil.AC, 19);
    EXPECT_EQ(list[24]->RangeAttack, "Lightnig Bolt");
    EXPECT_EQ(list[13]->MeleeAttack, "Poision Bite Attack");
    for (const auto& m : list) {
        EXPECT_EQ(m->ID, -1);
        EXPECT_EQ(m->LocationType, "Lair");
        // A strength range of 4 to 10 is what a new monster has anyway, so finding it would
        // suggest that the table's range was not copied. Insects are exempt from this test.
        EXPECT_EQ(m->StrMin == 4 && m->StrMax == 10 && m->Title != "Insects", false) << m->Title.toStdString();
    }
    EXPECT_EQ(
        list[8]->Description,
        u"Bandits are evil humans with stealth and cunning.  Masters of agility and deception. They thrive in the "
        u"shadows, using their skills to strike from unexpected angles or gather secrets unnoticed. Armed with "
        u"finesse weapons like daggers or short swords, rogues rely on precision and speed rather than brute "
        u"strength. "_s);
    EXPECT_EQ(list[6]->Description,
              u"Wiry, sharp-toothed nuisance barely considered a threat, the Goblin Gremlin is the runt of goblin "
              u"society—too weak for war parties and too cowardly for real trouble."_s);
    EXPECT_EQ(list[19]->Description, u"A undead knght warrior"_s);
}

TEST_F(MonsterTest, BuiltInFramesComeFromThePictureListByIndex) {
    std::vector<std::unique_ptr<TMonster>> list;
    TMonster::BuildStandardMonsters(list);
    // Reduces the frames to their tags, which in the fake catalogue tell which entry of the
    // picture list each one came from.
    auto colours = [](const TMonster& m) {
        std::vector<int> c;
        for (const QImage& f : m.Frames)
            c.push_back(Colour(f));
        return c;
    };
    EXPECT_EQ(colours(*list[0]), (std::vector<int>{104, 105, 106}));
    EXPECT_EQ(colours(*list[16]), (std::vector<int>{102, 103})); // the wind elemental has two
    EXPECT_EQ(colours(*list[20]), (std::vector<int>{0, 1, 2}));

    // The pictures are looked up during the build, so the list has to be built again for the
    // switch to take effect. Without pictures the monsters are still made, just with no frames.
    Catalogue.HasMonsterPictures = false;
    TMonster::BuildStandardMonsters(list);
    for (const auto& m : list)
        EXPECT_TRUE(m->Frames.isEmpty());
}
