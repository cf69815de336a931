#include "tests/play/chatfixture.h"

namespace {

TEST_F(ChatFormTest, FunctionsOfferedDependOnTheCharacter) {
    Server.SetFallbackReply(TFakeOpenAiServer::ChatText("Hello."));
    struct TCase {
        const char* Name;
        std::function<void()> Setup;
        QStringList Functions;
    } cases[] = {
        {"plain", [] {}, {"ExitConversation"}},
        {"quest giver with a quest item", [&] {
             AddQuest(1, qtFetch, QStringLiteral("Find the lost ring."));
             auto item = std::make_unique<TInventoryItem>();
             item->ItemType = itQuestItem;
             item->Title = QStringLiteral("Old Key");
             Npc->Possesions->InventoryItems.push_back(std::move(item));
         }, {"GiveItem", "GrantQuest", "ExitConversation"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Setup();
        Form.Init(Npc, false);
        AskAndWait(QStringLiteral("Hi"));
        EXPECT_EQ(OfferedFunctions(), c.Functions);
        EXPECT_EQ(Form.ResponseText(), QStringLiteral("Hello."));
    }
    EXPECT_TRUE(Form.Agent()->StartingData().contains(
        QStringLiteral("Do not just give items to the player unless there is conversation about it first.")));
}

TEST_F(ChatFormTest, AnEvilMonsterMayChangeItsAlignment) {
    Server.SetFallbackReply(TFakeOpenAiServer::ChatText("Grr."));
    auto* orc = new TMonsterCharacter;
    orc->ID = 9;
    orc->Title = QStringLiteral("Grak");
    orc->Alignment = altEvil;
    orc->PastConversation = QStringLiteral("They argued about gold.");
    Adventure.Locations[0]->Parties[0]->Add(std::unique_ptr<TBaseCharacter>(orc));
    Form.Init(orc, false);
    AskAndWait(QStringLiteral("Peace?"));
    EXPECT_EQ(OfferedFunctions(), (QStringList{"ChangeAlignment", "ExitConversation"}));
    const QStringList& data = Form.Agent()->StartingData();
    EXPECT_TRUE(data.contains(QStringLiteral("Your an advesary to the players aligned as Evil.")));
    const int past = data.indexOf(QStringLiteral("Here is a summary of the past conversation with the party:"));
    ASSERT_GE(past, 0);
    EXPECT_EQ(data.value(past + 1), QStringLiteral("They argued about gold."));

    EXPECT_EQ(Form.fxConvertToNeutral(QString()), QStringLiteral("You have changed your stance on the party."));
    EXPECT_EQ(orc->Alignment, altNeutral);
    EXPECT_EQ(orc->Temperment, QStringLiteral("Wary"));
    EXPECT_EQ(Host.Log, QStringList{QStringLiteral("Alignment changed!")});
}

TEST_F(ChatFormTest, EachQuestIsGrantedOnceAlsoAnInformationQuest) {
    ASSERT_TRUE(Data.LoadData(nullptr));
    Server.SetFallbackReply(TFakeOpenAiServer::ChatText("Thank you."));
    AddQuest(1, qtFetch, QStringLiteral("Find the ring."));
    TQuestItem& info = AddQuest(2, qtInformation, QStringLiteral("Learn the password."));
    info.GiveNewInfoToID = Sage->ID;
    info.NewCampaingKnowledge = QStringLiteral("The password is moon.");
    Form.Init(Npc, false);

    Form.btnQuestsClick();
    ASSERT_TRUE(WaitUntil([&] { return !Form.Busy(); }));
    ASSERT_EQ(Data.QuestNotes().size(), 2u);
    EXPECT_TRUE(Server.LastRequest().LastUserMessage().ends_with(
        "I have taken on the following quest for you:  Find the ring. Learn the password."));
    EXPECT_EQ(Data.QuestNotes()[0]->Notes, QStringLiteral("For Mira"));
    EXPECT_FALSE(Server.LastRequest().Json().contains("functions"));
    EXPECT_EQ(Sage->CampaignKnowledge, QStringLiteral("The password is moon. "));
    EXPECT_EQ(Host.QuestRefreshes, 1);

    const size_t requests = Server.RequestCount();
    Form.btnQuestsClick();
    EXPECT_EQ(Form.fxGrantQuest(QString()), QString());
    EXPECT_EQ(Data.QuestNotes().size(), 2u);
    EXPECT_EQ(Sage->CampaignKnowledge, QStringLiteral("The password is moon. "));
    EXPECT_EQ(Server.RequestCount(), requests);
}

TEST_F(ChatFormTest, LeavingWithoutAQuestionClosesAtOnce) {
    Form.Init(Npc, false);
    Form.btnReturnClick();
    EXPECT_EQ(Host.Leaves, 1);
    EXPECT_EQ(Server.RequestCount(), 0u);
    EXPECT_EQ(Host.Voice.Played, QStringList{QStringLiteral("Town")});
}

TEST_F(ChatFormTest, LeavingAsksForTheSummaryWhichBecomesThePastConversation) {
    Server.ReplyWhenAsked("weather", TFakeOpenAiServer::ChatText("Rain.").WithDelay(std::chrono::milliseconds(200)));
    Server.ReplyWhenAsked("Summarize", TFakeOpenAiServer::ChatText("We spoke of rain."));
    Form.Init(Npc, false);
    Form.AskQuestion(QStringLiteral("How is the weather?"), false);
    Form.btnReturnClick();  // asked while the first question is under way: it waits
    ASSERT_TRUE(WaitUntil([&] { return Form.ResponseText() == QStringLiteral("Rain."); }));
    EXPECT_EQ(Host.Leaves, 0);  // the earlier answer does not close the dock
    ASSERT_TRUE(WaitUntil([&] { return Host.Leaves > 0; }));
    EXPECT_EQ(Npc->PastConversation, QStringLiteral("We spoke of rain."));
    WaitUntil([] { return false; }, 100);
    EXPECT_EQ(Host.Leaves, 1);
    const auto requests = Server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[1].Json().contains("functions"));
}

TEST_F(ChatFormTest, AnAnswerOfAnEarlierConversationChangesNothing) {
    Server.ReplyWhenAsked("slow", TFakeOpenAiServer::ChatText("Old answer.").WithDelay(std::chrono::milliseconds(200)));
    Form.Init(Npc, false);
    Form.AskQuestion(QStringLiteral("A slow one"), false);
    Form.Init(Sage, false);
    ASSERT_TRUE(Server.WaitForRequests(1, std::chrono::milliseconds(2000)));
    WaitUntil([] { return false; }, 400);
    EXPECT_EQ(Form.ResponseText(), QString());
    EXPECT_TRUE(Npc->PastConversation.isEmpty());
}

TEST_F(ChatFormTest, WrittenOutFunctionCalls) {
    Form.Init(Npc, false);
    Npc->StoreType = stTavern;
    const QString purchase = QStringLiteral(R"({"function_call":{"name":"purchaseitem","arguments":"{}"}})");
    Form.ProcesResponse(purchase, true);
    EXPECT_EQ(Host.Shops, 1);
    EXPECT_EQ(Form.ResponseText(), QString());  // not shown
    Form.ProcesResponse(QStringLiteral("function_call but not JSON"), false);
    EXPECT_EQ(Host.Shops, 1);
    Form.ProcesResponse(QStringLiteral(R"({"function_call":{"name":"create_quest","arguments":"{}"}})"), true);
    EXPECT_EQ(Host.QuestRefreshes, 1);
    EXPECT_EQ(Host.Leaves, 0);
}

TEST_F(ChatFormTest, AnEmptyQuestionAsksNothing) {
    Form.Init(Npc, false);
    Form.AskQuestion(QStringLiteral("   "), false);
    EXPECT_EQ(Host.Messages, QStringList{QStringLiteral("Please enter a question in the edit box.")});
    EXPECT_EQ(Server.RequestCount(), 0u);
}

TEST_F(ChatFormTest, TheHandOverDeclinedIsAnsweredWithFunctionsSuppressed) {
    Server.SetFallbackReply(TFakeOpenAiServer::ChatText("As you wish."));
    auto item = std::make_unique<TInventoryItem>();
    item->ItemType = itQuestItem;
    item->Title = QStringLiteral("Old Key");
    Npc->Possesions->InventoryItems.push_back(std::move(item));
    Form.Init(Npc, false);
    EXPECT_EQ(Form.UnthreadedGiveInventoryItem(), QStringLiteral("The player has declined your offer."));
    ASSERT_TRUE(WaitUntil([&] { return !Form.Busy(); }));
    EXPECT_EQ(Prompts.DialogCount, 1);
    EXPECT_TRUE(Server.LastRequest().LastUserMessage().ends_with("The player has declined your offer."));
    EXPECT_FALSE(Server.LastRequest().Json().contains("functions"));
    EXPECT_EQ(Npc->Possesions->InventoryItems.size(), 1u);
}

// The main window's part: the hand-over message runs the window's offer.
class TMessageWindow : public QObject {
public:
    explicit TMessageWindow(TfrmChat& Form) : FForm(Form) {}
    int Received = 0;
    bool event(QEvent* Event) override {
        if (Event->type() != WM_GIVE_INVENTORY_ITEM)
            return QObject::event(Event);
        ++Received;
        FForm.UnthreadedGiveInventoryItem();
        return true;
    }

private:
    TfrmChat& FForm;
};

TEST_F(ChatFormTest, HoldHandsTheItemOverThroughTheMainWindow) {
    TInventoryItem* key = GiveTo(*Npc->Possesions, 50, itQuestItem, QStringLiteral("Old Key"));
    GiveTo(*Npc->Possesions, 51, itProvisions, QStringLiteral("Bread"));
    GiveTo(*Npc->Possesions, 52, itTorch, QStringLiteral("Torch"));
    Server.ReplyWhenAsked("key", TFakeOpenAiServer::ChatFunctionCall("GiveItem", R"({"reason":"Old Key"})"));
    Server.ReplyWhenAsked("You have given the player", TFakeOpenAiServer::ChatText("Take good care of it."));
    TMessageWindow window(Form);
    TAiAgent::SetMessageWindow(&window);
    QStringList offered;
    PickInDialog(QStringLiteral("Old Key"), &offered);
    Form.Init(Npc, false);
    Form.AskQuestion(QStringLiteral("May I have the key?"), false);
    ASSERT_TRUE(WaitUntil([&] { return Form.ResponseText() == QStringLiteral("Take good care of it."); }));
    TAiAgent::SetMessageWindow(nullptr);
    EXPECT_EQ(window.Received, 1);
    offered.sort();
    EXPECT_EQ(offered, (QStringList{"Bread", "Old Key"}));
    EXPECT_TRUE(Holds(*Host.Party->Chest, key));
    EXPECT_FALSE(Holds(*Npc->Possesions, key));
    EXPECT_TRUE(Server.LastRequest().LastUserMessage().ends_with("You have given the player Old Key Old Key of old."));
    EXPECT_FALSE(Server.LastRequest().Json().contains("functions"));
}

TEST_F(ChatFormTest, GivingAnItemToTheCharacter) {
    ASSERT_TRUE(Data.LoadData(nullptr));
    TLocation& cave = *Adventure.Locations.emplace_back(std::make_unique<TLocation>());
    cave.ID = 2;
    cave.Chests.push_back(std::make_unique<TContainerOfInventory>(true));
    TInventoryItem* rock = GiveTo(*Host.Party->Chest, 60, itProvisions, QStringLiteral("Rock"));
    TInventoryItem* ring = GiveTo(*Host.Party->Chest, 61, itQuestItem, QStringLiteral("Ring"));
    TInventoryItem* crown = GiveTo(*Host.Party->Chest, 62, itQuestItem, QStringLiteral("Crown"));
    TInventoryItem* gem = GiveTo(*cave.Chests.back(), 63, itQuestItem, QStringLiteral("Gem"));
    TQuestItem& fetch = AddQuest(1, qtFetch, QStringLiteral("Find the ring."));
    fetch.QuestItemID = ring->ID;
    fetch.NewCampaingKnowledge = QStringLiteral("The ring opens the gate.");
    fetch.ItemToGiveAfterReceive = gem->ID;
    TQuestItem& final = AddQuest(2, qtFetch, QStringLiteral("Bring the crown."));
    final.QuestItemID = crown->ID;
    final.EndsGame = true;
    Form.Init(Npc, false);
    Form.btnQuestsClick();  // both quests noted
    ASSERT_TRUE(WaitUntil([&] { return !Form.Busy(); }));

    PickInDialog(QStringLiteral("Rock"));
    Form.btnGiveClick();
    EXPECT_EQ(Form.ResponseText(), QStringLiteral("No thanks, I think you will need the Rock more than me."));
    EXPECT_TRUE(Holds(*Host.Party->Chest, rock));

    Server.ReplyWhenAsked("dynamically add knowledge",
                          TFakeOpenAiServer::ChatText(R"({"ID":8,"KNOWLEDGE":"The gate stands open."})"));
    PickInDialog(QStringLiteral("Ring"));
    Form.btnGiveClick();
    // The knowledge update: every other character of the adventure is listed.
    ASSERT_TRUE(WaitUntil([&] { return Sage->CampaignKnowledge == QStringLiteral(" The gate stands open."); }));
    const std::string knowledgeAsked = Server.LastRequest().LastUserMessage();
    EXPECT_NE(knowledgeAsked.find("The following quest has been completed:Find the ring. The ring opens the gate."),
              std::string::npos);
    EXPECT_NE(knowledgeAsked.find("ID:8 Role:"), std::string::npos);
    EXPECT_EQ(knowledgeAsked.find("ID:7 Role:"), std::string::npos);
    EXPECT_EQ(Form.ResponseText(),
              QStringLiteral("The Ring has been delivered! The ring opens the gate. Gem is revealed."));
    EXPECT_TRUE(Holds(*Npc->Possesions, ring));
    EXPECT_FALSE(Holds(*Host.Party->Chest, ring));
    EXPECT_TRUE(Holds(*Host.Party->Chest, gem));
    EXPECT_TRUE(cave.Chests.back()->InventoryItems.empty());
    EXPECT_EQ(Host.Awards, 1);
    EXPECT_EQ(Adventure.QuestItems.size(), 1u);
    EXPECT_EQ(Host.Ends, 0);

    PickInDialog(QStringLiteral("Crown"));
    Form.btnGiveClick();
    EXPECT_EQ(Host.Ends, 1);
    EXPECT_TRUE(Holds(*Npc->Possesions, crown));
    EXPECT_FALSE(Holds(*Host.Party->Chest, crown));
}

TEST_F(ChatFormTest, DeliveringWithNobodyOfTheCharacterInCustody) {
    Form.Init(Npc, false);
    Form.btnDropOffClick();
    EXPECT_EQ(Form.ResponseText(), QStringLiteral("No thank you!"));
}

TEST_F(ChatFormTest, KnowledgeUpdateSkipsUnknownIDsAndEmptyKnowledge) {
    Form.Init(Npc, false);
    Form.ApplyKnowledgeUpdate(QStringLiteral(
        R"([{"ID":8,"KNOWLEDGE":"The ring is found."},{"ID":99,"KNOWLEDGE":"x"},{"ID":7,"KNOWLEDGE":"  "}])"));
    EXPECT_EQ(Sage->CampaignKnowledge, QStringLiteral(" The ring is found."));
    EXPECT_TRUE(Npc->CampaignKnowledge.isEmpty());
}

TEST_F(ChatFormTest, ScreenshotWithAnswerAndPortrait) {
    Server.SetFallbackReply(TFakeOpenAiServer::ChatText(
        "Welcome, travellers! The <road> north is dangerous & the bridge is out. Rest here tonight."));
    QImage portrait(200, 200, QImage::Format_RGB32);
    portrait.fill(QColor(90, 60, 40));
    Npc->SaveImage(portrait);
    Form.resize(420, 700);
    Form.Init(Npc, false);
    Form.show();
    AskAndWait(QStringLiteral("Hello"));
    EXPECT_TRUE(Form.imgMain->isVisible());
    EXPECT_TRUE(Form.lblResponse->text().contains(QStringLiteral("&lt;road&gt;")));
    Form.btnCopyClick();
    EXPECT_EQ(QApplication::clipboard()->text(), Form.ResponseText());
    Form.grab().save(QDir::temp().filePath(QStringLiteral("chatform.png")));
}

} // namespace
