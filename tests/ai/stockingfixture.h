#pragma once
// A place to stock against the fake model server: the model fixture with a
// catalogue of NPC and monster templates, a game context for the party level,
// and an adventure with a wilderness. Canned map replies are built from rows.
#include "platform/random.h"
#include "storage/promptitem.h"
#include "tests/support/fakecatalogue.h"
#include "tests/support/fakegamecontext.h"
#include "tests/support/modelfixture.h"
#include "world/adventure.h"

#include <QFile>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

class StockingTest : public TModelTest {
protected:
    StockingTest() {
        TRandomService::Instance().ClearScript();
        TRandomService::Instance().Seed(11);
        auto wilderness = std::make_unique<TLocation>();
        wilderness->ID = 1;
        wilderness->LocationType = ltWilderness;
        wilderness->SetTitle("The Wilds");
        wilderness->MapWidth = 5;
        wilderness->MapHeight = 5;
        wilderness->SetMapTiles(" 1 1 1 1 1 1 1 1 1 1 1 1 5 1 1 1 1 1 1 1 1 1 1 1 1");
        Wilderness = wilderness.get();
        Adventure.Locations.push_back(std::move(wilderness));
    }
    ~StockingTest() override { TRandomService::Instance().ClearScript(); }

    TLocation& AddPlace(TLocationType AType, const QString& ATitle, const QString& ADescription) {
        auto place = std::make_unique<TLocation>();
        place->ID = static_cast<int>(Adventure.Locations.size()) + 1;
        place->LocationType = AType;
        place->SetTitle(ATitle);
        place->SetDescription(ADescription);
        place->XPos = 2;
        place->YPos = 2;
        Adventure.Locations.push_back(std::move(place));
        return *Adventure.Locations.back();
    }

    TBaseCharacter& AddNpcTemplate(const QString& ATitle, const QString& ATrade, TStoreType AStore) {
        TBaseCharacter& npc = Catalogue.AddCharacterTemplate(ATitle);
        npc.LocationType = ATrade;
        npc.StoreType = AStore;
        return npc;
    }

    TMonster* AddMonsterTemplate(const QString& ATitle, TMosterRarity ARarity, int AMinLevel,
                                 const QString& ASpot = QStringLiteral("LAIR")) {
        auto monster = std::make_unique<TMonster>();
        monster->Title = ATitle;
        monster->Rarity = ARarity;
        monster->MinLevel = AMinLevel;
        monster->LocationType = ASpot;
        return Catalogue.AddMonster(std::move(monster));
    }

    // A map reply: Rows x Columns of one code, the spots as (title, x, y).
    struct TSpot {
        std::string Title;
        int X;
        int Y;
    };
    static std::string MapReply(int Columns, int Rows, int Code, const std::vector<TSpot>& Spots,
                                nlohmann::json Extra = nlohmann::json::object()) {
        nlohmann::json reply = Extra;
        reply["MAP"] = nlohmann::json::array();
        for (int r = 0; r < Rows; ++r)
            reply["MAP"].push_back(std::vector<int>(Columns, Code));
        reply["LOCATIONS"] = nlohmann::json::array();
        for (const TSpot& spot : Spots)
            reply["LOCATIONS"].push_back({{"Title", spot.Title}, {"X", spot.X}, {"Y", spot.Y}});
        return reply.dump();
    }

    static std::string Golden(const char* AName) {
        QFile file(QStringLiteral(TORVEL_TEST_DATA_DIR "/stocking/") + AName);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AName;
        return file.readAll().trimmed().toStdString();
    }

    // A prompt template stored in the data module (started on first use) and
    // read back into its list, as the creator finds them.
    TPromptItem* AddPrompt(TPromptItem APrompt) {
        if (!Data.IsOpen()) {
            EXPECT_TRUE(Data.LoadData(nullptr)) << Data.LastLoadError().toStdString();
            // Starting reads the default model names; the requests keep the test's.
            SetModel(&TdmData::TModelNames::Creative, QStringLiteral("creative-model"));
            SetModel(&TdmData::TModelNames::Cheaper, QStringLiteral("cheap-model"));
            SetModel(&TdmData::TModelNames::Thinking, QStringLiteral("thinking-model"));
        }
        Data.SavePrompt(&APrompt);
        Data.LoadPrompts();
        return Data.GetPromptByID(APrompt.ID);
    }

    static void Script(std::initializer_list<int> Values) { TRandomService::Instance().Script(Values); }
    static bool ScriptUsed() { return !TRandomService::Instance().HasScript(); }

    TFakeCatalogue Catalogue;
    TFakeGameContext Context;
    TAdventure Adventure;
    TLocation* Wilderness = nullptr;
};
