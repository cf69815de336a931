#pragma once
// Campaign creation against the fake model server: a started data module with a
// small catalogue of our own (an NPC template "Guard", an adversary "Dragon"), a
// game context with a party, and canned campaign JSON texts; beside it, small
// builders the creation tests share.
#include "creation/builderthread.h"
#include "storage/datamodule.h"
#include "storage/promptitem.h"
#include "tests/support/fakegamecontext.h"
#include "tests/support/inventoryfixture.h"
#include "tests/support/modelfixture.h"
#include "world/adventure.h"
#include "world/monster.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <SQLiteCpp/Database.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

class CreationTest : public TModelTest {
protected:
    CreationTest() {
        EXPECT_TRUE(Data.LoadData(nullptr)) << Data.LastLoadError().toStdString();
        SetModel(&TdmData::TModelNames::Creative, QStringLiteral("creative-model"));
        SetModel(&TdmData::TModelNames::Thinking, QStringLiteral("thinking-model"));
        InstallDataModule(&Data);
        EmptyCatalogues();
        Context.MakeParty();
    }
    ~CreationTest() override { SetCatalogue(nullptr); }

    void EmptyCatalogues() {
        {
            std::lock_guard guard(Data.Lock());
            Data.Connection().exec("DELETE FROM NPCS; DELETE FROM Monsters; DELETE FROM Prompts;");
        }
        Data.LoadCharacters();
        Data.LoadMonsters();
        Data.LoadPrompts();
    }
    // The catalogue the canned adventures are written for.
    void AddGuardAndDragon(int DragonLevel = 1) {
        TBaseCharacter guard(true);
        guard.Title = QStringLiteral("Guard");
        Data.SaveCharacter(&guard);
        TMonster dragon;
        dragon.Title = QStringLiteral("Dragon");
        dragon.IsAdvesary = true;
        dragon.MinLevel = DragonLevel;
        Data.SaveMonster(&dragon);
        Data.LoadCharacters();
        Data.LoadMonsters();
    }
    void AddPrompt(TPromptItem Item) {
        Data.SavePrompt(&Item);
        Data.LoadPrompts();
    }

    // A sound campaign: a giver in a dungeon, a dragon to slay that ends the game.
    static nlohmann::json SoundCampaign() {
        return nlohmann::json::parse(R"({
          "Title": "The Black Crypt", "Description": "A crypt from the campaign JSON.",
          "Locations": [
            {"Title": "Wilds", "ID": 1, "Location Type": 1},
            {"Title": "Black Crypt", "ID": 2, "Location Type": 4,
             "NPCs": [{"Title": "Captain", "ID": 10, "Template Title": "Guard"}],
             "Adversaries": [{"Title": "Old Wyrm", "ID": 20, "Template Title": "Dragon"}],
             "Chests": [{"Visible": true, "Inventory": [{"ID": 100, "Title": "Ring", "Type": 2}]}]}],
          "Quests": [{"ID": 1, "Quest Type": 2, "Narrative": "Slay the wyrm", "ID of the Quest Item to Get": 100,
                      "ID of the NPC Giving the Quest": 10, "ID of the Monster to Defeat": 20,
                      "Ends Game When Completed": true}]})");
    }
    static std::string Sound() { return SoundCampaign().dump(); }
    // The same without an end game: one validation error.
    static std::string WithoutEndGame() {
        nlohmann::json campaign = SoundCampaign();
        campaign["Quests"][0]["Ends Game When Completed"] = false;
        return campaign.dump();
    }
    // The same with a sealed crypt whose seal exists nowhere.
    static std::string SealMissing() {
        nlohmann::json campaign = SoundCampaign();
        campaign["Locations"][1]["Locked"] = true;
        return campaign.dump();
    }

    // Substrings of the requests, as the fake server sees their last user message.
    static inline const std::string cDescriptionAsked = "This description will be used later";
    static inline const std::string cRulesAsked = "Take the adventure you have just created";
    static inline const std::string cSealFixAsked = "Fix the following locked dungeon error";
    static inline const std::string cErrorsFixAsked = "Fix the following adventure error";
    static inline const std::string cPlayerTextAsked = "Provide a short non-JSON text description";
    static inline const std::string cContextAsked = "I am going to give you the rules";

    void ScriptCleanBuild(const std::string& FirstJSON) {
        Server.ReplyWhenAsked(cDescriptionAsked, TFakeOpenAiServer::ChatText("A tale of a crypt."));
        Server.ReplyWhenAsked(cRulesAsked, TFakeOpenAiServer::ChatText(FirstJSON));
        Server.ReplyWhenAsked(cPlayerTextAsked, TFakeOpenAiServer::ChatText("Slay the wyrm of the crypt."));
    }

    // The checker's three context prompts, answered in plain words.
    void ScriptContext() {
        for (const char* asked : {"I am going to give you the rules", "Here is the campaign Description",
                                  "Here is campaign JSON we will be looking at"})
            Server.ReplyWhenAsked(asked, TFakeOpenAiServer::ChatText("Understood."));
    }

    // The model time-out of a worker whose test waits for a late reply to time
    // out; every other worker waits long enough for a loaded machine.
    static constexpr std::chrono::milliseconds cShortTimeout{300};

    // Starts the worker and lets the event loop run until its callback has run.
    // Failure, when given, gets why the step failed.
    bool RunWorker(TBuilderThread* Worker, TAdventure* AAdventure, int& ID, QString& Status,
                   std::chrono::milliseconds Timeout = std::chrono::seconds(5), TModelFailure* Failure = nullptr) {
        bool Done = false;
        Worker->SetAdventure(AAdventure);
        Worker->SetChatTimeout(Timeout);
        Worker->SetCallBack([&, Worker] {
            ID = Worker->ID();
            Status = Worker->Status();
            if (Failure)
                *Failure = Worker->Failure();
            Done = true;
        });
        Worker->start();
        return QTest::qWaitFor([&] { return Done; }, 60000);
    }

    std::vector<std::string> UserMessages() const {
        std::vector<std::string> result;
        for (const TRecordedRequest& request : Server.Requests())
            result.push_back(request.LastUserMessage());
        return result;
    }

    QString DebugFile(const QString& Name) const { return QDir(Folder.path()).filePath("Debug/" + Name); }
    void MakeDebugFolder() const { QDir(Folder.path()).mkpath("Debug"); }

    static std::string Golden(const char* AName) {
        QFile file(QStringLiteral(TORVEL_TEST_DATA_DIR "/creation/") + AName);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AName;
        return file.readAll().trimmed().toStdString();
    }

    TFakeGameContext Context;
};

inline int CountColour(const QImage& AImage, QRgb AColour) {
    int count = 0;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x)
            count += AImage.pixel(x, y) == (AColour | 0xFF000000u) ? 1 : 0;
    return count;
}

// A model reply grid of ARows rows, each of AColumns copies of AEntry.
inline std::string Grid(int ARows, int AColumns, const std::string& AEntry) {
    nlohmann::json rows = nlohmann::json::array();
    for (int r = 0; r < ARows; ++r)
        rows.push_back(std::vector<std::string>(size_t(AColumns), AEntry));
    return nlohmann::json{{"image", rows}}.dump();
}
