// What the conversation window sends to the model, compared with the files of
// tests/data/chat/ byte for byte: the first question of a conversation (role,
// starting data, functions) for each kind of character, the knowledge update
// after a quest, and the portrait prompt.
#include "tests/play/chatfixture.h"

#include "world/monster.h"

namespace {

// Each test arranges characters, quests and items on the inherited fixture, points the one shared
// form at a character and compares the text it produces with a golden file. Requests go to a fake
// server that gives canned replies and keeps what it received, so a test queues its reply first,
// triggers the form, waits, and only then reads the last request. The constructor's town and party
// are common to all the tests, so changing them can alter the expected text of several golden
// files.
class ChatRequestTest : public ChatFormTest {
protected:
    ChatRequestTest() {
        TLocation& town = *Adventure.Locations[0];
        town.SetTitle(QStringLiteral("Harrowgate"));
        town.SetDescription(QStringLiteral("A walled market town."));
        town.LocationType = ltTown;
        Context.Location = &town;
        Npc->Description = QStringLiteral("A stout woman with flour on her apron.");
        Npc->Temperment = QStringLiteral("Cheerful");
        Sage->Description = QStringLiteral("An old man in grey.");
        auto ranger = std::make_unique<TBaseCharacter>();
        ranger->Title = QStringLiteral("Ayla");
        ranger->Description = QStringLiteral("A young ranger.");
        ranger->HitPoints = ranger->MaxHitPoints = 10;
        Host.Party->Add(std::move(ranger));
    }

    // In a party of its own, so that the others know of it.
    TBaseCharacter* AddToTown(std::unique_ptr<TBaseCharacter> Character) {
        // The new party is appended and the character moved into it in one step. The caller's
        // unique_ptr is empty afterwards, so tests keep the returned raw pointer, which the town's
        // party owns.
        auto& parties = Adventure.Locations[0]->Parties;
        return parties.emplace_back(std::make_unique<TParty>())->Add(std::move(Character));
    }

    // Opening the data module reads its stored model names; the requests keep the test's.
    void OpenData() {
        // ASSERT_TRUE needs a function returning void; on failure it leaves this helper before the
        // model names are set.
        ASSERT_TRUE(Data.LoadData(nullptr));
        SetModel(&TdmData::TModelNames::Creative, QStringLiteral("creative-model"));
        SetModel(&TdmData::TModelNames::Cheaper, QStringLiteral("cheap-model"));
    }

    // The body of the first question of a conversation with Character.
    std::string FirstQuestionBody(TBaseCharacter* Character, bool TestMode = false) {
        // Test mode is written on every call, before Init, so a case that turns it on cannot leak
        // into the next conversation on the same form.
        Form.SetTestMode(TestMode);
        Form.Init(Character, false);
        AskAndWait(QStringLiteral("Good day to you."));
        return Server.LastRequest().Body;
    }
};

TEST_F(ChatRequestTest, FirstQuestionOfEachKindOfCharacter) {
    Server.SetFallbackReply(TFakeOpenAiServer::ChatText("Well met."));
    Npc->PastConversation = QStringLiteral("The party asked about rooms for the night.");

    auto keeper = std::make_unique<TBaseCharacter>(true);
    keeper->ID = 10;
    keeper->Title = QStringLiteral("Bram");
    keeper->TemplateTitle = QStringLiteral("Tavern Keeper");
    keeper->StoreType = stTavern;
    keeper->Description = QStringLiteral("A bald man polishing mugs.");
    TBaseCharacter* bram = AddToTown(std::move(keeper));
    // This sits on the shared context rather than on one character, so it is in place for all five
    // cases.
    Context.DeedsText = QStringLiteral("The party drove the wolves from the mill.");

    TQuestItem& quest = AddQuest(1, qtFetch, QStringLiteral("Find the lost ring of the mayor."));
    // The giver is recorded both on the returned quest and on the last entry of Context.Quests, so
    // both name Sage before the first question is asked.
    quest.IDOfNPCGivingTheQuest = Sage->ID;
    Context.Quests.back().IDOfNPCGivingTheQuest = Sage->ID;
    Sage->CampaignKnowledge = QStringLiteral("The ring was last seen at the old mill.");
    GiveTo(*Sage->Possesions, 40, itQuestItem, QStringLiteral("Mill Key"));

    auto monster = std::make_unique<TMonsterCharacter>();
    monster->ID = 11;
    monster->Title = QStringLiteral("Grak");
    monster->TemplateTitle = QStringLiteral("Orc");
    monster->Description = QStringLiteral("A scarred orc.");
    monster->Alignment = altEvil;
    TBaseCharacter* grak = AddToTown(std::move(monster));

    auto visitor = std::make_unique<TBaseCharacter>(true);
    visitor->ID = 12;
    visitor->Title = QStringLiteral("Tess");
    visitor->TemplateTitle = QStringLiteral("Villager");
    TBaseCharacter* tess = AddToTown(std::move(visitor));

    const struct {
        const char* File;
        TBaseCharacter* Character;
        bool TestMode;
    } cases[] = {
        {"plain_npc_request.json", Npc, false},    {"shopkeeper_request.json", bram, false},
        {"quest_giver_request.json", Sage, false}, {"evil_monster_request.json", grak, false},
        {"test_mode_request.json", tess, true},
    };
    for (const auto& c : cases) {
        // The trace names the golden file when a comparison fails, and EXPECT_EQ lets the
        // remaining cases run.
        SCOPED_TRACE(c.File);
        const std::string body = FirstQuestionBody(c.Character, c.TestMode);
        EXPECT_EQ(body, Golden(QString::fromLatin1(c.File)).toStdString());
    }
}

TEST_F(ChatRequestTest, KnowledgeUpdateAfterAQuest) {
    OpenData();
    Server.SetFallbackReply(TFakeOpenAiServer::ChatText("Thank you."));
    // A request containing this phrase gets an empty JSON array; other requests get the fallback
    // text.
    Server.ReplyWhenAsked("dynamically add knowledge", TFakeOpenAiServer::ChatText(R"([])"));
    Sage->CampaignKnowledge = QStringLiteral("Knows the old roads.");
    // Every location is asked about; a character without a template is not.
    TLocation& cave = *Adventure.Locations.emplace_back(std::make_unique<TLocation>());
    auto wolf = std::make_unique<TMonsterCharacter>();
    wolf->ID = 20;
    wolf->Title = QStringLiteral("Grey Wolf");
    wolf->TemplateTitle = QStringLiteral("Wolf");
    cave.Parties.emplace_back(std::make_unique<TParty>())->Add(std::move(wolf));
    auto nobody = std::make_unique<TBaseCharacter>(true);
    nobody->ID = 21;
    nobody->Title = QStringLiteral("Passer-by");
    AddToTown(std::move(nobody));
    TInventoryItem* ring = GiveTo(*Host.Party->Chest, 61, itQuestItem, QStringLiteral("Ring"));
    TQuestItem& fetch = AddQuest(1, qtFetch, QStringLiteral("Find the ring."));
    // The quest refers to its item by ID, here 61, so the ring must exist first.
    fetch.QuestItemID = ring->ID;
    fetch.NewCampaingKnowledge = QStringLiteral("The ring opens the gate.");
    Form.Init(Npc, false);
    Form.btnQuestsClick();
    ASSERT_TRUE(WaitUntil([&] { return !Form.Busy(); }));

    // The choice is prepared before the click that needs it.
    PickInDialog(QStringLiteral("Ring"));
    Form.btnGiveClick();
    // The count covers the whole test, so the body read next belongs to the second request the
    // server received.
    ASSERT_TRUE(WaitUntil([&] { return Server.RequestCount() == 2; }));
    const std::string body = Server.LastRequest().Body;
    EXPECT_EQ(body, Golden(QStringLiteral("knowledge_request.json")).toStdString());
}

TEST_F(ChatRequestTest, PortraitPromptOfEachKindOfCharacter) {
    OpenData();
    Data.NPCArtPrompt.Prompt = QStringLiteral("NPC art prompt.");
    Data.MonsterArtPrompt.Prompt = QStringLiteral("Monster art prompt.");
    Data.PartyArtPrompt.Prompt = QStringLiteral("Party art prompt.");
    // This stored monster and the character made below share the title Bog Troll but have
    // different visual descriptions, so the golden file pins down how the two are used.
    TMonster troll;
    troll.Title = QStringLiteral("Bog Troll");
    troll.VisualDescription = QStringLiteral("Moss grows on its back.");
    Data.SaveMonster(&troll);
    // Reloading after the save brings the stored troll into the loaded monsters before a prompt is
    // built.
    Data.LoadMonsters();

    Npc->IsFemale = true;
    // The text mixes double quotes, a bare line feed, a carriage return with line feed, an
    // apostrophe and a backslash, so the golden file fixes how each comes out in the prompt.
    Npc->VisualDescription = QStringLiteral("Her \"apron\" is\nstained;\r\nshe's smiling \\ waving.");
    auto joiner = std::make_unique<TBaseCharacter>(true);
    joiner->Title = QStringLiteral("Ayren");
    joiner->TemplateTitle = QStringLiteral("Sellsword");
    joiner->CanBePartyMember = true;
    joiner->IsFemale = true;
    TBaseCharacter* ayren = AddToTown(std::move(joiner));
    auto trader = std::make_unique<TBaseCharacter>(true);
    trader->Title = QStringLiteral("Olek");
    trader->TemplateTitle = QStringLiteral("Tinker");
    trader->StoreType = stTinkerer;
    // Olek both keeps a store and can join the party, yet is compared with the shopkeeper file, so
    // this case fixes which role decides the prompt.
    trader->CanBePartyMember = true;
    TBaseCharacter* olek = AddToTown(std::move(trader));
    auto monster = std::make_unique<TMonsterCharacter>();
    monster->Title = QStringLiteral("Bog Troll");
    monster->TemplateTitle = QStringLiteral("Troll");
    monster->VisualDescription = QStringLiteral("Huge.");
    TBaseCharacter* troll2 = AddToTown(std::move(monster));

    const struct {
        const char* File;
        TBaseCharacter* Character;
    } cases[] = {
        {"portrait_npc.txt", Npc},
        {"portrait_party_member.txt", ayren},
        {"portrait_shopkeeper.txt", olek},
        {"portrait_monster.txt", troll2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        Form.Init(c.Character, false);
        const QString prompt = Form.PortraitPrompt();
        EXPECT_EQ(prompt.toStdString(), Golden(QString::fromLatin1(c.File)).toStdString());
    }

    // The picture thread sends that prompt.
    Server.SetFallbackReply(TFakeOpenAiServer::ImageB64(""));
    // The loop left the form on the troll, so it must return to Npc before the picture is
    // requested.
    Form.Init(Npc, false);
    Form.btnGemerateImageClick();
    // isVisibleTo asks whether the widget would show if the form were shown, so the wait does not
    // need the form on screen.
    ASSERT_TRUE(WaitUntil([&] { return Form.layImageDescription->isVisibleTo(&Form); }));
    // Parsing the body undoes the JSON escaping, so the comparison is with the plain prompt, which
    // is sent wrapped in single quotes.
    EXPECT_EQ(Server.LastRequest().Json()["prompt"].get<std::string>(),
              "'" + Golden(QStringLiteral("portrait_npc.txt")).toStdString() + "'");
}

} // namespace
