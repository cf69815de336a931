/*
 * Fills an adventure with places, chests, characters and quests whose values follow from loop
 * counters and a seeded random service. AddLargeAdventureCatalogue supplies entries that the fill
 * looks up by title, so it has to run first. Objects are built in unique pointers and moved into
 * their parents, which own them from then on.
 */
#include "tests/support/largeadventure.h"

#include "platform/random.h"
#include "world/container.h"
#include "world/monstercharacter.h"
#include "world/party.h"

namespace {

// Writes Size * Size terrain numbers, each with a space before it, the first included; size 60
// gives 3600.
QString MapText(int Size) {
    QString text;
    for (int i = 0; i < Size * Size; ++i)
        text += QLatin1Char(' ') + QString::number(Random(TerrainTypeCount));
    return text;
}

} // namespace

void FillLargeAdventure(TAdventure& Adventure, int Places) {
    // Seeding must precede the first MapText call, or the maps would depend on earlier draws from
    // the shared service.
    TRandomService::Instance().Seed(40);
    Adventure.Title = "The Long Road";
    Adventure.Description = "A campaign across forty places.";
    int nextID = 1;
    for (int l = 0; l < Places; ++l) {
        auto location = std::make_unique<TLocation>();
        location->ID = 1000 + l;
        location->SetTitle(QStringLiteral("Place %1").arg(l));
        location->SetDescription(QStringLiteral("A place of the road, number %1, with \"quotes\".").arg(l));
        // Place 0 is wilderness; the others cycle through the values 2 to 7, so place 5 gets 7 and
        // place 6 gets 2.
        location->LocationType = l == 0 ? ltWilderness : static_cast<TLocationType>(2 + l % 6);
        location->MapWidth = 60;
        location->MapHeight = 60;
        location->SetMapTiles(MapText(60));
        for (int c = 0; c < 3; ++c) {
            auto chest = std::make_unique<TContainerOfInventory>(true);
            chest->X = c;
            chest->Weapons = Catalogue()->WeaponsTitled("Sword");
            auto item = std::make_unique<TInventoryItem>();
            item->Title = "Gold";
            // The three chests hold 0, 10 and 20 coins.
            item->GoldCoins = 10 * c;
            chest->InventoryItems.push_back(std::move(item));
            location->Chests.push_back(std::move(chest));
        }
        for (int c = 0; c < 10; ++c) {
            std::unique_ptr<TBaseCharacter> character;
            if (c < 7) {
                character = std::make_unique<TBaseCharacter>(true);
                character->TemplateTitle = "Guard";
                character->Temperment = "Watchful";
                character->StoreType = c == 0 ? stTavern : stNone;
                character->Possesions->Weapons = Catalogue()->WeaponsTitled("Sword");
            } else {
                character = std::make_unique<TMonsterCharacter>();
                character->TemplateTitle = "Orc";
            }
            character->Title = QStringLiteral("Someone %1").arg(nextID);
            // IDs run on across places: place 0 has 1 to 10, place 1 has 11 to 20. The title above
            // uses the number before it is advanced.
            character->ID = nextID++;
            character->Description = "Stands about, thinking of the weather and the road.";
            character->VisualDescription = "Plain clothes, a tired face.";
            character->PastConversation = "We spoke of the road ahead and the dangers in it.";
            character->X = c;
            character->Y = c;
            location->AddCharacter(std::move(character));
        }
        Adventure.Locations.push_back(std::move(location));
    }
    for (int q = 0; q < 5 * Places; ++q) {
        auto quest = std::make_unique<TQuestItem>(&Adventure);
        quest->ID = 5000 + q;
        quest->Narrative = QStringLiteral("Quest %1: bring the thing to the one who asked.").arg(q);
        quest->QuestType = static_cast<TQuestType>(q % 4);
        // Givers run from 1 to 5 * Places, within the 10 * Places character IDs handed out above.
        quest->IDOfNPCGivingTheQuest = 1 + q;
        quest->QuestItemID = 9000 + q;
        Adventure.QuestItems.push_back(std::move(quest));
    }
}

// These titles must stay equal to the literals used in FillLargeAdventure.
void AddLargeAdventureCatalogue(TFakeCatalogue& Catalogue) {
    Catalogue.AddWeapon("Sword");
    Catalogue.AddCharacterTemplate("Guard");
    auto orc = std::make_unique<TMonster>();
    orc->Title = "Orc";
    Catalogue.AddMonster(std::move(orc));
}
