// A large adventure (40 locations with 60 by 60 maps, 400 characters, 200 quests)
// written in its stored form and read back, against plain nlohmann::json::parse
// plus dump of the same text. "ratio" is our time over the plain one (target: at
// most 3).
#include "platform/random.h"
#include "tests/support/fakecatalogue.h"
#include "world/adventure.h"
#include "world/container.h"
#include "world/monstercharacter.h"
#include "world/party.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <nlohmann/json.hpp>

namespace {

QString MapText(int Size) {
    QString text;
    for (int i = 0; i < Size * Size; ++i)
        text += QLatin1Char(' ') + QString::number(Random(TerrainTypeCount));
    return text;
}

void FillAdventure(TAdventure& Adventure) {
    TRandomService::Instance().Seed(40);
    Adventure.Title = "The Long Road";
    Adventure.Description = "A campaign across forty places.";
    int nextID = 1;
    for (int l = 0; l < 40; ++l) {
        auto location = std::make_unique<TLocation>();
        location->ID = 1000 + l;
        location->SetTitle(QStringLiteral("Place %1").arg(l));
        location->SetDescription(QStringLiteral("A place of the road, number %1, with \"quotes\".").arg(l));
        location->LocationType = l == 0 ? ltWilderness : static_cast<TLocationType>(2 + l % 6);
        location->MapWidth = 60;
        location->MapHeight = 60;
        location->MapTiles = MapText(60);
        for (int c = 0; c < 3; ++c) {
            auto chest = std::make_unique<TContainerOfInventory>(true);
            chest->X = c;
            chest->Weapons = Catalogue()->WeaponsTitled("Sword");
            auto item = std::make_unique<TInventoryItem>();
            item->Title = "Gold";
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
    for (int q = 0; q < 200; ++q) {
        auto quest = std::make_unique<TQuestItem>(&Adventure);
        quest->ID = 5000 + q;
        quest->Narrative = QStringLiteral("Quest %1: bring the thing to the one who asked.").arg(q);
        quest->QuestType = static_cast<TQuestType>(q % 4);
        quest->IDOfNPCGivingTheQuest = 1 + q;
        quest->QuestItemID = 9000 + q;
        Adventure.QuestItems.push_back(std::move(quest));
    }
}

void BM_AdventureJsonAgainstPlainParseAndDump(benchmark::State& State) {
    TFakeCatalogue catalogue;
    catalogue.AddWeapon("Sword");
    catalogue.AddCharacterTemplate("Guard");
    auto orc = std::make_unique<TMonster>();
    orc->Title = "Orc";
    catalogue.AddMonster(std::move(orc));

    TAdventure adventure;
    FillAdventure(adventure);
    const std::string text = adventure.SaveToJSON(true, false).toStdString();

    std::chrono::nanoseconds ours{0};
    std::chrono::nanoseconds plain{0};
    for (auto _ : State) {
        const auto t0 = std::chrono::steady_clock::now();
        const QString written = adventure.SaveToJSON(true, false);
        TAdventure copy;
        copy.LoadFromJSON(written, true, false);
        benchmark::DoNotOptimize(copy.Locations.data());
        const auto t1 = std::chrono::steady_clock::now();
        nlohmann::json document = nlohmann::json::parse(text);
        std::string dumped = document.dump();
        benchmark::DoNotOptimize(dumped.data());
        const auto t2 = std::chrono::steady_clock::now();
        ours += t1 - t0;
        plain += t2 - t1;
    }
    State.counters["text_bytes"] = static_cast<double>(text.size());
    if (plain.count() > 0) {
        State.counters["ratio"] = static_cast<double>(ours.count()) / static_cast<double>(plain.count());
        State.counters["ours_ms"] = benchmark::Counter(ours.count() / 1e6, benchmark::Counter::kAvgIterations);
        State.counters["plain_ms"] = benchmark::Counter(plain.count() / 1e6, benchmark::Counter::kAvgIterations);
    }
}
BENCHMARK(BM_AdventureJsonAgainstPlainParseAndDump)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
