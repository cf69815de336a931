/*
 * Checks the sentence that asks the model for a village's key locations, using scripted draws. A
 * town that is not the last in the adventure rolls for its stores, while the last one lists the
 * stores no town's characters keep yet. Guard Post heads the list either way, and Tavern stands in
 * when no store is left to name.
 */
#include "ai/mapprompts.h"
#include "tests/support/scriptedrandom.h"
#include "world/adventure.h"
#include "world/party.h"

class TownStoreLineTest : public TScriptedRandomTest {
protected:
    TLocation& AddTown(const QString& Title) {
        auto town = std::make_unique<TLocation>();
        town->LocationType = ltTown;
        town->SetTitle(Title);
        // The town lives on the heap, so references handed out earlier stay valid when later calls
        // grow the list.
        Adventure.Locations.push_back(std::move(town));
        return *Adventure.Locations.back();
    }
    TAdventure Adventure;
};

TEST_F(TownStoreLineTest, ATownBeforeTheLastRollsForUpToFourStores) {
    TLocation& first = AddTown("Millbrook");
    TLocation& tavernHill = AddTown("Tavern Hill");
    AddTown("Lastford");
    // Magic, Tinkerer, Tavern, Healer, Provisions against 45, 30, 75, 50, 75: the
    // fourth store ends the rolls before the forge.
    Script({44, 30, 74, 49, 1});
    // A draw must be below its number: 44 takes Magic and 49 takes Healer, but 30 against 30
    // leaves Tinkerer out.
    EXPECT_EQ(TownStoreLine(first, &Adventure),
              "Create a village that includes several key Locations Titled as: Guard Post,Magic,Tavern,Healer,"
              "Provisions.");
    // No store rolled: a tavern, once, even in a town named after one.
    Script({99, 99, 99, 99, 99, 99});
    EXPECT_EQ(TownStoreLine(tavernHill, &Adventure),
              "Create a village that includes several key Locations Titled as: Guard Post,Tavern.");
}

TEST_F(TownStoreLineTest, TheLastTownAsksForTheStoresNoTownHasYet) {
    TLocation& first = AddTown("Millbrook");
    TLocation& last = AddTown("Lastford");
    auto keeper = std::make_unique<TBaseCharacter>(true);
    keeper->StoreType = stTavern;
    first.AddCharacter(std::move(keeper));
    auto smith = std::make_unique<TBaseCharacter>(true);
    smith->StoreType = stArmory;
    last.AddCharacter(std::move(smith));
    // A store counts as taken wherever its keeper lives: Tavern in Millbrook, Armory in the last
    // town itself.
    EXPECT_EQ(TownStoreLine(last, &Adventure),
              "Create a village that includes several key Locations Titled as: Guard Post,Provisions,Healer,Magic,"
              "Tinkerer.");
    // Every store taken: the tavern is asked for all the same.
    for (TStoreType store : {stProvisions, stHealer, stMagic, stTinkerer}) {
        auto owner = std::make_unique<TBaseCharacter>(true);
        owner->StoreType = store;
        first.AddCharacter(std::move(owner));
    }
    EXPECT_EQ(TownStoreLine(last, &Adventure),
              "Create a village that includes several key Locations Titled as: Guard Post,Tavern.");
}
