// Resting, foraging and the spells of the wilderness.
#include "tests/engines/outdoorfixture.h"

#include "world/spellitem.h"

#include <QTimer>

using Probe = TOutDoorEngineProbe;

namespace {

class OutDoorRest : public TWildernessTest {
protected:
    // Four members; the party stands at (1, 1) of a 3 by 3 map.
    void FourMembers() {
        for (const char* title : {"Ayla", "Brom", "Cara", "Dov"})
            AddMember(title);
    }
};

// The two rolls fix the chance from both sides: 42 fails and 41 succeeds, so it is exactly 41. A
// scripted value is one below the roll it stands for here, hence 41 and 40.
TEST_F(OutDoorRest, ForagingOnGrassBesideForestWaterAndHillWithARangerIsFortyOnePercent) {
    TBaseCharacter* ranger = AddMember("Ayla");
    ranger->PrimarySkill = sklRanging;
    ranger->Poisoned = true;
    SetMap({"FWH", "F.W", "HHF"});
    Start(1, 1);
    QString log;
    Script({41}); // the roll is 42
    // A failed forage also leaves out the cure, so one scripted value is enough.
    EXPECT_FALSE(Probe::Forage(*Engine, log, 1, 1));
    EXPECT_EQ(log, "");
    Script({40, 54}); // the roll is 41; the cure roll 55, within a ranger's 55
    EXPECT_TRUE(Probe::Forage(*Engine, log, 1, 1));
    EXPECT_EQ(log, "Rations added for each party member Ayla cured.");
    ASSERT_EQ(Party.Chest->InventoryItems.size(), 1u);
    EXPECT_EQ(Party.Chest->InventoryItems[0]->Title, "Rations");
    // One ration for each member, and the party has one; with four members the same find gives 4.
    EXPECT_EQ(Party.Chest->InventoryItems[0]->HitPoints, 1);
    EXPECT_EQ(Host.Status.last(), "1: Rations: 1");
    EXPECT_FALSE(ranger->Poisoned);
}

TEST_F(OutDoorRest, ForagingOffTheMapFindsNothing) {
    AddMember("Ayla");
    SetGrass(3, 3);
    Start(1, 1);
    QString log = "old";
    // Columns run from 0 to 2, so 3 is the first one outside. The old log text must be cleared
    // even though nothing was searched.
    EXPECT_FALSE(Probe::Forage(*Engine, log, 3, 1));
    EXPECT_EQ(log, "");
}

// RationsAfter uses -1 as Rations does: no ration item may be in the chest at the end. Rested
// decides both which rolls are scripted and which hit points are expected.
struct TRestCase {
    const char* Name;
    int Rations; // -1: no ration item
    int ForageRoll;
    QString Report;
    int RationsAfter;
    bool Rested;
};

class OutDoorRestTable : public OutDoorRest, public ::testing::WithParamInterface<TRestCase> {};

TEST_P(OutDoorRestTable, ARestEatsOneRationPerMemberWhenTwiceThatIsThere) {
    const TRestCase& c = GetParam();
    FourMembers();
    for (TBaseCharacter* member : Party.Characters())
        member->HitPoints = 10;
    // The fallen member is still counted for the meal: with three standing, eight rations are
    // needed and four are eaten.
    Party.Characters()[3]->HitPoints = 0; // the fallen are not healed
    if (c.Rations >= 0)
        AddRations(c.Rations);
    SetGrass(3, 3);
    Start(1, 1);
    // The order of the values is the order of the rolls: the forage first, then a heal for each of
    // the three standing members, then the restock. The heals add the scripted values as they are,
    // so 10 becomes 11 for the first member and 13 for the third. A refused rest gets no further
    // than the forage roll.
    if (c.Rested)
        Script({c.ForageRoll, 1, 2, 3, 100}); // three heals, no restock
    else
        Script({c.ForageRoll});
    QString log;
    // Rest returns true for a refused rest as well, so the result cannot tell whether the party
    // rested; the report and the hit points do.
    EXPECT_TRUE(Probe::Rest(*Engine, log, 1, 1));
    EXPECT_EQ(log, c.Report);
    if (c.RationsAfter >= 0)
        EXPECT_EQ(Party.Chest->InventoryItems[0]->HitPoints, c.RationsAfter);
    else
        EXPECT_TRUE(Party.Chest->InventoryItems.empty());
    EXPECT_EQ(Party.Characters()[0]->HitPoints, c.Rested ? 11 : 10);
    EXPECT_EQ(Party.Characters()[2]->HitPoints, c.Rested ? 13 : 10);
    EXPECT_EQ(Party.Characters()[3]->HitPoints, 0);
    EXPECT_TRUE(Engine->TimerActive());
    // The status bar ends on what the chest holds, also after the forage showed
    // a count the meal then ate into.
    QStringList shown;
    for (const QString& status : Host.Status)
        if (status.startsWith("1: "))
            shown << status;
    // A rest that took place must have shown a count. A refused one may show none, but a count it
    // did show has to be the final one.
    if (c.Rested) {
        ASSERT_FALSE(shown.isEmpty());
    }
    if (!shown.isEmpty()) {
        EXPECT_EQ(shown.last(), "1: Rations: " + QString::number(c.RationsAfter));
    }
}

// With four members the limit is 2 * 4 = 8: eight rations leave 4, and seven are refused and stay
// 7. A forage roll of 0 adds 4, which makes 4 + 4 = 8 in forageMakesEnough, enough to rest and
// leave 4. Starting from nothing, the same find gives only 4, so the rest is refused, the food
// stays and the refusal replaces the forage report. With no food and no find the report is empty.
INSTANTIATE_TEST_SUITE_P(
    Table, OutDoorRestTable,
    ::testing::Values(TRestCase{"eightRations", 8, 99, "", 4, true},
                      TRestCase{"sevenRations", 7, 99, "Not enough rations to rest.", 7, false},
                      TRestCase{"noRationItem", -1, 99, "", -1, false},
                      TRestCase{"noRationItemForageFinds", -1, 0, "Not enough rations to rest.", 4, false},
                      TRestCase{"forageMakesEnough", 4, 0, "Rations added for each party member", 4, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(OutDoorRest, ARestInTestModeDoesNothing) {
    AddMember("Ayla");
    AddRations(8);
    Start(1, 0, true);
    // A text that must survive, which tells this early return from a forage that found nothing and
    // cleared the log.
    QString log = "kept";
    EXPECT_TRUE(Probe::Rest(*Engine, log, 1, 0));
    EXPECT_EQ(log, "kept");
    EXPECT_EQ(Party.Chest->InventoryItems[0]->HitPoints, 8);
}

TEST_F(OutDoorRest, TheRestAnimationDarkensTheViewAndGivesItBack) {
    AddMember("Ayla");
    AddRations(8);
    SetGrass(10, 10);
    Start(5, 5);
    // Copied before the rest, so the comparison below fails if any darkening is left in the
    // engine's frame.
    const QImage before = Engine->Frame();
    const int frames = Screen.Frames;
    QString log;
    // The forage fails, the one member heals by 1 and there is no restock.
    Script({99, 1, 100});
    Probe::Rest(*Engine, log, 5, 5);
    // The length of an undisturbed animation; the next test uses the same number as its upper
    // bound, so change both together.
    EXPECT_EQ(Screen.Frames - frames, 82);
    EXPECT_EQ(Engine->Frame(), before);
}

TEST_F(OutDoorRest, TheRestAnimationStopsWhenTheEngineIsPausedOrDestroyedMeanwhile) {
    AddMember("Ayla");
    AddRations(8);
    SetGrass(10, 10);
    Start(5, 5);
    const int frames = Screen.Frames;
    // A zero timer fires once the event loop runs, which first happens inside the animation, so
    // the pause arrives in the middle of the rest.
    QTimer::singleShot(0, [this] { Engine->Pause(); });
    QString log;
    Script({99, 1, 100});
    EXPECT_TRUE(Probe::Rest(*Engine, log, 5, 5));
    EXPECT_LT(Screen.Frames - frames, 82);
    EXPECT_FALSE(Engine->TimerActive());
    // This press must be lost: the party ends at (6, 5), one step from (5, 5), where two accepted
    // presses would reach (7, 5).
    Press(VK_RIGHT); // paused, but no longer asleep: Resume lets keys through again
    Engine->Resume();
    Press(VK_RIGHT);
    EXPECT_EQ(Engine->PlayerPos, QPoint(6, 5));

    // The owner frees the engine while the animation lets its events through.
    Probe::RestRoundCount(*Engine) = 0;
    // Captures the fixture and not the engine, so the callback can empty Engine while the engine's
    // own call is still running.
    QTimer::singleShot(0, [this] { Engine.reset(); });
    Press('R');
    Script({99, 1, 100});
    // Control comes back here from an engine that no longer exists, so the rest must not touch its
    // members after the animation. Press must send the key once only, since a repeat would go
    // through the emptied pointer.
    Press(VK_SPACE);
    EXPECT_EQ(Engine, nullptr);
}

// --- spells

class OutDoorSpells : public OutDoorRest {
protected:
    // Handed to the engine by pointer, and a cast may write to it: a teleport changes Rounds.
    TSpellItem Spell;
    TBaseCharacter* Caster = nullptr;
    void SetUp() override {
        OutDoorRest::SetUp();
        // Four members matter for the teleport price, which is multiplied by the party's size.
        FourMembers();
        Caster = Party.Characters()[0];
        // Above the 11 the spell asks for, so a cast is not refused for intelligence unless a test
        // lowers it.
        Caster->Intelligence = 15;
        Spell.MinIntelligence = 11;
        Spell.MagicPoints = 2;
        SetGrass(10, 3);
    }
    // A cast carried out with the arrow key DX.
    void CastWith(int DX) {
        // Only the sign of DX counts. Start puts the party back at (2, 1) on each call, so a test
        // that goes on from an earlier cast presses the keys itself.
        Start(2, 1);
        Press('C');
        Press(DX > 0 ? VK_RIGHT : VK_LEFT); // the play screen is asked; it calls back
        Engine->CastSpell(&Spell, Caster, nullptr);
    }
};

// The price is 3 rounds * 2 points * 4 members = 24. With 23 the cast is refused and nothing
// changes; with 24 the party goes three cells right, from 2 to 5, no points are left and Rounds is
// set to 1.
TEST_F(OutDoorSpells, TeleportCostsRoundsTimesCostTimesPartySize) {
    Spell.Title = "Teleport";
    Spell.Rounds = 3;
    Caster->MagicPoints = 23;
    CastWith(1);
    EXPECT_EQ(Host.Log.last(), "Not enough magic points");
    EXPECT_EQ(Engine->PlayerPos, QPoint(2, 1));
    EXPECT_EQ(Caster->MagicPoints, 23);

    Caster->MagicPoints = 24;
    Press('C');
    Press(VK_RIGHT);
    Engine->CastSpell(&Spell, Caster, nullptr);
    EXPECT_EQ(Engine->PlayerPos, QPoint(5, 1));
    EXPECT_EQ(Caster->MagicPoints, 0);
    EXPECT_EQ(Spell.Rounds, 1);
    // One entry for two casts: the refused one makes no sound.
    EXPECT_EQ(Host.Sounds, QStringList{"Teleport"});
}

TEST_F(OutDoorSpells, TeleportWithoutRoundsDoesNothingAtAll) {
    Spell.Title = "Teleport";
    // No rounds would make the price 0, so the cast must be stopped by the rounds themselves and
    // not by a lack of points.
    Spell.Rounds = 0;
    Caster->MagicPoints = 50;
    CastWith(1);
    EXPECT_EQ(Caster->MagicPoints, 50);
    EXPECT_TRUE(Host.Sounds.isEmpty());
}

TEST_F(OutDoorSpells, ACasterTooWeakOrTooDullIsRefused) {
    Spell.Title = "Heal";
    Caster->MagicPoints = 1;
    CastWith(1);
    EXPECT_EQ(Host.Log.last(), "Not enough magic points");
    // Now enough for the price of 2, so the refusal that follows can come from intelligence alone,
    // 10 against 11.
    Caster->MagicPoints = 5;
    Caster->Intelligence = 10;
    Engine->CastSpell(&Spell, Caster, nullptr);
    EXPECT_EQ(Host.Log.last(), "Not enough intelligence points");
}

TEST_F(OutDoorSpells, HealRestoresEveryMemberTheFallenToo) {
    Spell.Title = "Heal";
    Caster->MagicPoints = 5;
    Caster->MaxMagicPoints = 9;
    // Below zero on purpose: the heal sets the maximum of 20 and does not add to what is left.
    Party.Characters()[1]->HitPoints = -2;
    CastWith(1);
    EXPECT_EQ(Party.Characters()[1]->HitPoints, 20);
    EXPECT_EQ(Caster->MagicPoints, 7); // filled to 9, then the cost
}

// Directions are seen from the party at (2, 1): the town at (9, 0) is right and above, hence north
// east, and the dungeon lies straight below. The ruin is 21 columns away, one beyond the limit,
// and goes unnamed.
TEST_F(OutDoorSpells, RevealNamesPlacesAndChestsWithinTwentyCellsAndLightsTheMap) {
    Spell.Title = "Reveal";
    Caster->MagicPoints = 5;
    TLocation& town = AddLocation(Adventure, 1, ltTown);
    town.XPos = 9;
    town.YPos = 0;
    TLocation& dungeon = AddLocation(Adventure, 2, ltDungeon);
    dungeon.XPos = 2;
    dungeon.YPos = 2;
    TLocation& far = AddLocation(Adventure, 3, ltRuin);
    far.XPos = 23;
    far.YPos = 1;
    // Hidden, and still reported, two cells to the west.
    AddChest(0, 1, false);
    CastWith(1);
    EXPECT_EQ(Host.Log.last(), "A village to the north east\nA dungeon to the south\nA chest located  west\n");
    EXPECT_EQ(Caster->MagicPoints, 3);
    EXPECT_EQ(Probe::LightIncrements(*Engine), 1);
    // Passing one round with the space key uses up the extra light.
    Press(VK_SPACE);
    EXPECT_EQ(Probe::LightIncrements(*Engine), 0);
}

TEST_F(OutDoorSpells, RevealWithNothingNearSaysSo) {
    Spell.Title = "Reveal";
    Caster->MagicPoints = 5;
    CastWith(1);
    EXPECT_EQ(Host.Log.last(), "Nothing revealed.\n");
    // The light and its round are granted even when nothing was found.
    EXPECT_EQ(Probe::LightIncrements(*Engine), 1);
}

// SealHolder "self" puts the seal in the dungeon's own chest, and another text that is not empty
// puts it in the castle. Paid and Sealed are separate because a cast can cost points and still
// leave the dungeon sealed.
struct TUnsealCase {
    const char* Name;
    bool OnDungeon;
    const char* SealHolder; // "" none, "self", or another place
    QString Log;
    bool Paid;
    bool Sealed;
};

class OutDoorUnseal : public OutDoorSpells, public ::testing::WithParamInterface<TUnsealCase> {};

TEST_P(OutDoorUnseal, UnsealOpensADungeonWhoseSealIsNowhereElse) {
    const TUnsealCase& c = GetParam();
    Spell.Title = "Unseal";
    Caster->MagicPoints = 5;
    SetMap({"..D.", "...."});
    TLocation& dungeon = AddLocation(Adventure, 1, ltDungeon);
    dungeon.SetTitle("Greyhollow");
    dungeon.XPos = 2;
    dungeon.YPos = 0;
    dungeon.IsSealed = true;
    TLocation& keep = AddLocation(Adventure, 2, ltCastle);
    keep.SetTitle("Stonewatch");
    const QString holder = c.SealHolder;
    if (!holder.isEmpty()) {
        auto chest = std::make_unique<TContainerOfInventory>(false);
        auto seal = std::make_unique<TInventoryItem>();
        // The title ends in the dungeon's own title; the two must stay in step if either is
        // renamed.
        seal->Title = "Seal of Greyhollow";
        seal->ItemType = itQuestItem;
        chest->InventoryItems.push_back(std::move(seal));
        (holder == "self" ? dungeon : keep).Chests.push_back(std::move(chest));
    }
    // Column 2 is the dungeon tile, column 1 the grass beside it.
    Start(c.OnDungeon ? 2 : 1, 0);
    // Cast directly, without the keys CastWith presses, because this spell needs no direction.
    Engine->CastSpell(&Spell, Caster, nullptr);
    EXPECT_EQ(Host.Log.last(), c.Log);
    EXPECT_EQ(Caster->MagicPoints, c.Paid ? 3 : 5);
    EXPECT_EQ(dungeon.IsSealed, c.Sealed);
    // The sound is expected in each case, also when the party is off the dungeon and pays nothing.
    EXPECT_EQ(Host.Sounds, QStringList{"Unseal"});
}

// A seal kept inside the dungeon itself does not hold it shut, so that case ends like the one
// without a seal. With the seal in the castle the cast costs 2 of the 5 points, names the castle
// and leaves the dungeon sealed.
INSTANTIATE_TEST_SUITE_P(
    Table, OutDoorUnseal,
    ::testing::Values(
        TUnsealCase{"offADungeon", false, "", "You must be on a dungeon tile to use this spell.", false, true},
        TUnsealCase{"sealNowhere", true, "", "Greyhollow is unsealded.", true, false},
        TUnsealCase{"sealInItself", true, "self", "Greyhollow is unsealded.", true, false},
        TUnsealCase{"sealElsewhere", true, "keep",
                    "This dungeon is protected by a powerful seal.  Search Stonewatch for the seal.", true, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
