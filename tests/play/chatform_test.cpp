/*
 * Exercises the conversation window from the first question to the summary that ends it, including
 * quests, items, captives, speech and portraits. Replies are scripted by a word of the question or
 * as a fallback, and the outcome is read from three sides: the requests the server received, the
 * calls the host counted, and the state of the characters. Work still under way when the
 * conversation changes or the window closes must come to nothing. Where that is tested, delayed
 * replies and short pauses give a late result time to show itself. Init starts each conversation
 * and has to come before the buttons are used.
 */
#include "tests/play/chatfixture.h"

#include <SQLiteCpp/Database.h>

#include "platform/picturetext.h"
#include "world/monster.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <QGroupBox>
#include <algorithm>

namespace {

TEST_F(ChatFormTest, FunctionsOfferedDependOnTheCharacter) {
    Server.SetFallbackReply(TFakeOpenAiServer::ChatText("Hello."));
    // Cases build on each other: Setup changes the one shared Npc, so what an early case adds is
    // still there in a later one. Put a case that needs a bare character first.
    struct TCase {
        const char* Name;
        std::function<void()> Setup;
        QStringList Functions;
    } cases[] = {
        {"plain", [] {}, {"ExitConversation"}},
        {"quest giver with a quest item",
         [&] {
             AddQuest(1, qtFetch, QStringLiteral("Find the lost ring."));
             auto item = std::make_unique<TInventoryItem>();
             item->ItemType = itQuestItem;
             item->Title = QStringLiteral("Old Key");
             Npc->Possesions->InventoryItems.push_back(std::move(item));
         },
         {"GiveItem", "GrantQuest", "ExitConversation"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Setup();
        Form.Init(Npc, false);
        AskAndWait(QStringLiteral("Hi"));
        EXPECT_EQ(OfferedFunctions(), c.Functions);
        EXPECT_EQ(Form.ResponseText(), QStringLiteral("Hello."));
    }
    // Read after the loop, so this is the starting data of the last case, the quest giver who has
    // an item to hand out.
    EXPECT_TRUE(Form.Agent()->StartingData().contains(
        QStringLiteral("Do not just give items to the player unless there is conversation about it first.")));
}

TEST_F(ChatFormTest, AnEvilMonsterMayChangeItsAlignment) {
    Server.SetFallbackReply(TFakeOpenAiServer::ChatText("Grr."));
    // A plain pointer for the test to keep; the party becomes the owner when the character is
    // added below.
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
    // value() gives an empty string when the heading is the last line, so a missing summary fails
    // the check instead of reading past the list.
    EXPECT_EQ(data.value(past + 1), QStringLiteral("They argued about gold."));

    // Called directly, as a function call of the model would do, so no reply has to be scripted.
    // It returns a sentence and changes three things besides: the alignment, the temperament and
    // the host's log.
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
    // The knowledge of an information quest goes to a third character, here Sage, and not to the
    // giver. It is added with a space behind it, hence the trailing blank in the checks below.
    info.GiveNewInfoToID = Sage->ID;
    info.NewCampaingKnowledge = QStringLiteral("The password is moon.");
    Form.Init(Npc, false);

    Form.btnQuestsClick();
    ASSERT_TRUE(WaitUntil([&] { return !Form.Busy(); }));
    ASSERT_EQ(Data.QuestNotes().size(), 2u);
    // One click grants both quests and tells the model so in a single message, the narratives
    // following each other in the order the quests were added.
    EXPECT_TRUE(Server.LastRequest().LastUserMessage().ends_with(
        "I have taken on the following quest for you:  Find the ring. Learn the password."));
    EXPECT_EQ(Data.QuestNotes()[0]->Notes, QStringLiteral("For Mira"));
    // The request that reports the quests offers no functions, so its answer cannot ask for
    // another grant.
    EXPECT_FALSE(Server.LastRequest().Json().contains("functions"));
    EXPECT_EQ(Sage->CampaignKnowledge, QStringLiteral("The password is moon. "));
    EXPECT_EQ(Host.QuestRefreshes, 1);

    // Taken as the baseline for the second round, in which the button and the direct call must
    // neither add a note, repeat the knowledge nor send a request.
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
    // With no question asked there is nothing to summarise, so leaving sends no request at all.
    // The music of the town is started all the same.
    EXPECT_EQ(Server.RequestCount(), 0u);
    EXPECT_EQ(Host.Voice.Played, QStringList{QStringLiteral("Town")});
}

TEST_F(ChatFormTest, LeavingAsksForTheSummaryWhichBecomesThePastConversation) {
    // Replies are chosen by a word in the message, so the question and the later request for a
    // summary each find their own, whatever the order.
    Server.ReplyWhenAsked("weather", TFakeOpenAiServer::ChatText("Rain."));
    Server.ReplyWhenAsked("Summarize", TFakeOpenAiServer::ChatText("We spoke of rain."));
    Form.Init(Npc, false);
    AskAndWait(QStringLiteral("How is the weather?"));
    EXPECT_EQ(Form.ResponseText(), QStringLiteral("Rain."));
    EXPECT_EQ(Host.Leaves, 0); // an answer does not close the dock
    Form.btnReturnClick();
    ASSERT_TRUE(WaitUntil([&] { return Host.Leaves > 0; }));
    EXPECT_EQ(Npc->PastConversation, QStringLiteral("We spoke of rain."));
    // A condition that is never true turns WaitUntil into a pause of 100 ms that gives a second,
    // unwanted leave time to arrive before the count is checked.
    WaitUntil([] { return false; }, 100);
    EXPECT_EQ(Host.Leaves, 1);
    const auto requests = Server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The summary is asked for without functions, so the model can only answer it in words.
    EXPECT_FALSE(requests[1].Json().contains("functions"));
}

// A model that does not answer: the player gives up the question (Cancel) or
// the whole conversation (Leave) and is free at once; the page takes the next
// question, which goes out once the cancelled request has let go of the agent.
TEST_F(ChatFormTest, APendingAnswerCanBeCancelledOrLeft) {
    Server.ReplyWhenAsked("hangs", TFakeOpenAiServer::ChatText("Too late.").WithDelay(std::chrono::seconds(30)));
    Server.ReplyWhenAsked("weather", TFakeOpenAiServer::ChatText("Rain."));
    // Cancel goes first because it ends with a completed question on the same form; Init and
    // ClearRequests then give the Leave round a fresh conversation and a request count that starts
    // at zero.
    for (const bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "Leave" : "Cancel");
        Server.ClearRequests();
        Form.Init(Npc, false);
        const int leaves = Host.Leaves;
        Form.AskQuestion(QStringLiteral("This one hangs"), false);
        // Waits for the request to reach the server, so that the click below interrupts one that
        // is really being held.
        ASSERT_TRUE(Server.WaitForRequests(1, std::chrono::milliseconds(2000)));
        ASSERT_TRUE(Form.Busy());
        EXPECT_FALSE(Form.grpProgress->isHidden());
        if (!leave)
            Form.grab().save(QDir::current().filePath(QStringLiteral("chatform_cancel.png")));
        QElapsedTimer clock;
        clock.start();
        if (leave)
            Form.btnReturnClick();
        else
            Form.btnCancelClick();
        // No waiting between the click and these checks: the window has to be free by the time the
        // handler returns, although the worker may still be winding down.
        EXPECT_FALSE(Form.Busy());
        EXPECT_TRUE(Form.grpProgress->isHidden());
        EXPECT_EQ(Host.Leaves, leaves + (leave ? 1 : 0));
        if (leave) {
            // Left without a summary: nothing else was asked.
            EXPECT_TRUE(Npc->PastConversation.isEmpty());
            // The reply is held for thirty seconds, so a worker that ends within three was broken
            // off and did not wait for its answer.
            ASSERT_TRUE(WaitUntil([] { return TBackgroundWork::Instance().RunningWorkers() == 0; }, 3000));
            EXPECT_EQ(Server.RequestCount(), 1u);
            continue;
        }
        // Told on the page; the status bar's first panel keeps the party's position.
        EXPECT_EQ(Form.ResponseText(), QStringLiteral("The question was cancelled."));
        EXPECT_FALSE(Host.StatusTexts.contains(0));
        Form.AskQuestion(QStringLiteral("How is the weather?"), false);
        ASSERT_TRUE(WaitUntil([&] { return Form.ResponseText() == QStringLiteral("Rain."); }, 3000));
        // The clock was started before Cancel, so the bound covers giving up the old request as
        // well as asking and answering the new question.
        EXPECT_LT(clock.elapsed(), 3000);
        EXPECT_FALSE(Form.Busy());
        EXPECT_EQ(Host.Leaves, leaves);
    }
}

TEST_F(ChatFormTest, AnAnswerOfAnEarlierConversationChangesNothing) {
    Server.ReplyWhenAsked("slow", TFakeOpenAiServer::ChatText("Old answer.").WithDelay(std::chrono::milliseconds(200)));
    Form.Init(Npc, false);
    Form.AskQuestion(QStringLiteral("A slow one"), false);
    // Starts the second conversation while the first answer is still on its way; from here on that
    // answer belongs to nobody.
    Form.Init(Sage, false);
    ASSERT_TRUE(Server.WaitForRequests(1, std::chrono::milliseconds(2000)));
    // Twice the delay of the reply, so the old answer has had its chance to appear before the page
    // is checked.
    WaitUntil([] { return false; }, 400);
    EXPECT_EQ(Form.ResponseText(), QString());
    EXPECT_TRUE(Npc->PastConversation.isEmpty());
}

TEST_F(ChatFormTest, AFunctionCalledInAnEarlierConversationChangesNothing) {
    ASSERT_TRUE(Data.LoadData(nullptr));
    AddQuest(1, qtFetch, QStringLiteral("Find the ring."));
    // Sage gets a quest of its own on purpose. Were the old GrantQuest call run in the new
    // conversation, it would find something to grant and leave a note.
    AddQuest(2, qtFetch, QStringLiteral("Find the book.")).IDOfNPCGivingTheQuest = Sage->ID;
    Server.ReplyWhenAsked("work", TFakeOpenAiServer::ChatFunctionCall("GrantQuest", R"({"reason":"ring"})")
                                      .WithDelay(std::chrono::milliseconds(200)));
    Server.ReplyWhenAsked("bye", TFakeOpenAiServer::ChatFunctionCall("ExitConversation", R"({"reason":"bye"})")
                                     .WithDelay(std::chrono::milliseconds(200)));
    // The function calls above are due after 200 ms and this answer after 600 ms, so a stale call
    // would strike while the new question is still open, which is when it could do most damage.
    Server.ReplyWhenAsked("weather", TFakeOpenAiServer::ChatText("Fair.").WithDelay(std::chrono::milliseconds(600)));
    Server.SetFallbackReply(TFakeOpenAiServer::ChatText("Good luck."));
    const struct {
        const char* Name;
        const char* Question;
    } cases[] = {{"GrantQuest", "Any work for us?"}, {"ExitConversation", "Goodbye then"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Form.Init(Npc, false);
        Form.AskQuestion(QString::fromLatin1(c.Question), false);
        Form.Init(Sage, false);
        Form.AskQuestion(QStringLiteral("How is the weather?"), false);
        ASSERT_TRUE(WaitUntil([&] { return Form.ResponseText() == QStringLiteral("Fair."); }));
        // The answer to the new question does not prove that the old request is over. Only when no
        // worker is left are the counts below final.
        ASSERT_TRUE(WaitUntil([] { return TBackgroundWork::Instance().RunningWorkers() == 0; }));
        EXPECT_TRUE(Data.QuestNotes().empty());
        EXPECT_EQ(Host.QuestRefreshes, 0);
        EXPECT_EQ(Host.Leaves, 0);
    }
}

// A model may write a function call into its text instead of making one. Such a reply is run when
// the name is known and is never shown, whatever it holds. Spelling is loose: "create_quest"
// grants a quest, and "GiveItem" is taken as well.
TEST_F(ChatFormTest, WrittenOutFunctionCalls) {
    ASSERT_TRUE(Data.LoadData(nullptr));
    auto call = [](const char* Name) {
        return QStringLiteral(R"({"function_call":{"name":"%1","arguments":"{}"}})").arg(QLatin1String(Name));
    };
    auto* orc = new TMonsterCharacter;
    orc->ID = 9;
    orc->Title = QStringLiteral("Grak");
    orc->Alignment = altEvil;
    Adventure.Locations[0]->Parties[0]->Add(std::unique_ptr<TBaseCharacter>(orc));
    GiveTo(*orc->Possesions, 70, itQuestItem, QStringLiteral("Bone Charm"));
    AddQuest(1, qtFetch, QStringLiteral("Find the ring.")).IDOfNPCGivingTheQuest = orc->ID;
    orc->StoreType = stTavern;
    // Installed once for the whole table; the GiveItem row is the one that opens the dialog, as
    // the Dialogs column shows.
    PickInDialog(QStringLiteral("Bone Charm"));
    const struct {
        const char* Name;
        QString Reply;
        // The numbers are totals after the row, not steps. The grant brings the refreshes and
        // notes to 1, the gift then brings the dialogs to 1 and turns the alignment from evil to
        // good, and the purchase opens the one shop. A new row must carry on the totals of the row
        // before it.
        int Shops, QuestRefreshes, Dialogs;
        size_t Notes;
        TCharacterAlignment Alignment;
    } cases[] = {
        // Leaving belongs to an answer still to come of the same question: none comes here.
        {"exit_conversation", call("exit_conversation"), 0, 0, 0, 0, altEvil},
        {"attack", call("attack_party"), 0, 0, 0, 0, altEvil},
        {"get_your_inventory", call("get_your_inventory"), 0, 0, 0, 0, altEvil},
        {"not JSON", QStringLiteral("function_call: purchaseitem"), 0, 0, 0, 0, altEvil},
        {"create_quest", call("create_quest"), 0, 1, 0, 1, altEvil},
        {"giveitem", call("GiveItem"), 0, 1, 1, 1, altGood},
        {"purchaseitem", call("purchaseitem"), 1, 1, 1, 1, altGood},
        {"purchaseitem again for the same question", call("purchaseitem"), 1, 1, 1, 1, altGood},
    };
    Form.Init(orc, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Feeds the reply straight into the form, so the results can be checked in the next lines
        // without waiting for a server.
        Form.ProcesResponse(c.Reply, true);
        EXPECT_EQ(Form.ResponseText(), QString()); // never shown
        EXPECT_EQ(Host.Shops, c.Shops);
        EXPECT_EQ(Host.QuestRefreshes, c.QuestRefreshes);
        EXPECT_EQ(Prompts.DialogCount, c.Dialogs);
        EXPECT_EQ(Data.QuestNotes().size(), c.Notes);
        EXPECT_EQ(orc->Alignment, c.Alignment);
        EXPECT_EQ(Host.Leaves, 0);
    }
    // The charm has changed hands: it is in the party's chest and gone from the character, so it
    // was moved and not copied.
    ASSERT_EQ(Host.Party->Chest->InventoryItems.size(), 1u);
    EXPECT_EQ(Host.Party->Chest->InventoryItems[0]->Title, QStringLiteral("Bone Charm"));
    EXPECT_TRUE(orc->Possesions->InventoryItems.empty());

    // The shop opens once per question: a new question may open it again.
    Server.SetFallbackReply(TFakeOpenAiServer::ChatText("Anything else?"));
    AskAndWait(QStringLiteral("What do you sell?"));
    Form.ProcesResponse(call("purchaseitem"), true);
    EXPECT_EQ(Host.Shops, 2);
    EXPECT_EQ(Host.Leaves, 0);
}

TEST_F(ChatFormTest, AnEmptyQuestionAsksNothing) {
    Form.Init(Npc, false);
    // Blanks alone count as no question. The player is told through the host, and nothing is sent.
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
    // No pick has been arranged, so the offer counts as declined. The sentence returned is also
    // what the model is told, as the last user message shows.
    EXPECT_EQ(Form.UnthreadedGiveInventoryItem(), QStringLiteral("The player has declined your offer."));
    ASSERT_TRUE(WaitUntil([&] { return !Form.Busy(); }));
    EXPECT_EQ(Prompts.DialogCount, 1);
    EXPECT_TRUE(Server.LastRequest().LastUserMessage().ends_with("The player has declined your offer."));
    // Without functions in this request the model cannot answer the refusal by offering the item
    // again.
    EXPECT_FALSE(Server.LastRequest().Json().contains("functions"));
    EXPECT_EQ(Npc->Possesions->InventoryItems.size(), 1u);
}

// The main window's part: the hand-over message runs the window's offer.
class TMessageWindow : public QObject {
public:
    explicit TMessageWindow(TfrmChat& Form) : FForm(Form) {}
    int Received = 0;
    bool event(QEvent* Event) override {
        // Other events must go on to QObject, which does its own work in event(). Returning true
        // below marks the message as handled.
        if (Event->type() != WM_GIVE_INVENTORY_ITEM)
            return QObject::event(Event);
        ++Received;
        FForm.UnthreadedGiveInventoryItem();
        return true;
    }

private:
    TfrmChat& FForm;
};

// Follows a gift all the way round: the model calls GiveItem, the agent posts a message to the
// window set below, the window opens the dialog on its own thread, and the outcome goes to the
// model as a second request whose answer is shown.
TEST_F(ChatFormTest, HoldHandsTheItemOverThroughTheMainWindow) {
    TInventoryItem* key = GiveTo(*Npc->Possesions, 50, itQuestItem, QStringLiteral("Old Key"));
    GiveTo(*Npc->Possesions, 51, itProvisions, QStringLiteral("Bread"));
    GiveTo(*Npc->Possesions, 52, itTorch, QStringLiteral("Torch"));
    Server.ReplyWhenAsked("key", TFakeOpenAiServer::ChatFunctionCall("GiveItem", R"({"reason":"Old Key"})"));
    Server.ReplyWhenAsked("You have given the player", TFakeOpenAiServer::ChatText("Take good care of it."));
    TMessageWindow window(Form);
    // A static setting of TAiAgent, not one of this form's agent, so it applies to the whole
    // process and has to be in place before the question is asked.
    TAiAgent::SetMessageWindow(&window);
    QStringList offered;
    PickInDialog(QStringLiteral("Old Key"), &offered);
    Form.Init(Npc, false);
    Form.AskQuestion(QStringLiteral("May I have the key?"), false);
    ASSERT_TRUE(WaitUntil([&] { return Form.ResponseText() == QStringLiteral("Take good care of it."); }));
    TAiAgent::SetMessageWindow(nullptr);
    EXPECT_EQ(window.Received, 1);
    // Sorted because the order of the lines is not what is tested. The torch is missing from them:
    // it is in the character's possession but is not offered.
    offered.sort();
    EXPECT_EQ(offered, (QStringList{"Bread", "Old Key"}));
    EXPECT_TRUE(Holds(*Host.Party->Chest, key));
    EXPECT_FALSE(Holds(*Npc->Possesions, key));
    // The title is followed by the description, and GiveTo makes the description from the title,
    // which is why "Old Key" appears twice.
    EXPECT_TRUE(Server.LastRequest().LastUserMessage().ends_with("You have given the player Old Key Old Key of old."));
    EXPECT_FALSE(Server.LastRequest().Json().contains("functions"));
}

// Three gifts in turn: one no quest asks for, one that completes a quest with a reward, and one
// that ends the game. The adventure loses the finished quest on the way, so the order of the gifts
// matters.
TEST_F(ChatFormTest, GivingAnItemToTheCharacter) {
    ASSERT_TRUE(Data.LoadData(nullptr));
    TLocation& cave = *Adventure.Locations.emplace_back(std::make_unique<TLocation>());
    cave.ID = 2;
    cave.Chests.push_back(std::make_unique<TContainerOfInventory>(true));
    TInventoryItem* rock = GiveTo(*Host.Party->Chest, 60, itProvisions, QStringLiteral("Rock"));
    TInventoryItem* ring = GiveTo(*Host.Party->Chest, 61, itQuestItem, QStringLiteral("Ring"));
    TInventoryItem* crown = GiveTo(*Host.Party->Chest, 62, itQuestItem, QStringLiteral("The Ember Crown"));
    // The reward lies in a chest elsewhere in the adventure. Completing the quest moves it from
    // there to the party, so the test can check both ends.
    TInventoryItem* gem = GiveTo(*cave.Chests.back(), 63, itQuestItem, QStringLiteral("Gem"));
    TQuestItem& fetch = AddQuest(1, qtFetch, QStringLiteral("Find the ring."));
    fetch.QuestItemID = ring->ID;
    fetch.NewCampaingKnowledge = QStringLiteral("The ring opens the gate.");
    fetch.ItemToGiveAfterReceive = gem->ID;
    TQuestItem& final = AddQuest(2, qtFetch, QStringLiteral("Bring the crown."));
    final.QuestItemID = crown->ID;
    final.EndsGame = true;
    Form.Init(Npc, false);
    Form.btnQuestsClick(); // both quests noted
    ASSERT_TRUE(WaitUntil([&] { return !Form.Busy(); }));

    PickInDialog(QStringLiteral("Rock"));
    Form.btnGiveClick();
    EXPECT_EQ(Form.ResponseText(), QStringLiteral("No thanks, I think you will need the Rock more than me."));
    // No quest asks for the rock, so the character declines and the party keeps it.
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
    // The character who took delivery is not in the list, so the model is not asked what that one
    // has learned.
    EXPECT_EQ(knowledgeAsked.find("ID:7 Role:"), std::string::npos);
    // Built from three parts: the delivery, the quest's own knowledge, and the reward that came to
    // light. The crown's quest below has neither knowledge nor reward, so there the first part
    // stands alone.
    EXPECT_EQ(Form.ResponseText(),
              QStringLiteral("The Ring has been delivered! The ring opens the gate. Gem is revealed."));
    EXPECT_TRUE(Holds(*Npc->Possesions, ring));
    EXPECT_FALSE(Holds(*Host.Party->Chest, ring));
    EXPECT_TRUE(Holds(*Host.Party->Chest, gem));
    EXPECT_TRUE(cave.Chests.back()->InventoryItems.empty());
    EXPECT_EQ(Host.Awards, 1);
    // A finished fetch quest leaves the adventure's list, so the reference fetch is not used from
    // here on.
    EXPECT_EQ(Adventure.QuestItems.size(), 1u);
    EXPECT_EQ(Host.Ends, 0);

    PickInDialog(QStringLiteral("The Ember Crown"));
    Form.btnGiveClick();
    EXPECT_EQ(Form.ResponseText(), QStringLiteral("The Ember Crown has been delivered!")) << "no second \"The\"";
    // Only a quest marked EndsGame ends the game; after the ring the count was still zero.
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
    // Three entries, one effect: 8 is Sage and gets the text, 99 belongs to no character, and the
    // text for 7 is only blanks, so Npc stays untouched.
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
    // Stored before Init, which looks for the portrait when the conversation begins.
    Npc->SaveImage(portrait);
    Form.resize(420, 700);
    Form.Init(Npc, false);
    Form.show();
    AskAndWait(QStringLiteral("Hello"));
    // isVisible is true only in a window that is shown, so Form.show() has to come first.
    EXPECT_TRUE(Form.imgMain->isVisible());
    // The label works with marked-up text, so the angle brackets of an answer must be escaped or
    // "<road>" would vanish as an unknown tag. ResponseText keeps the plain words, and those are
    // what Copy puts on the clipboard.
    EXPECT_TRUE(Form.lblResponse->text().contains(QStringLiteral("&lt;road&gt;")));
    Form.btnCopyClick();
    EXPECT_EQ(QApplication::clipboard()->text(), Form.ResponseText());
    Form.grab().save(QDir::temp().filePath(QStringLiteral("chatform.png")));
}

TEST_F(ChatFormTest, TheWindowsOwnVoiceSpeaksTheAnswerWhenPlaybackStarts) {
    Host.Voice.Voice = QStringLiteral("Coral");
    Npc->TempermentTraits = QStringLiteral("Gruff");
    Npc->Description = QStringLiteral("A stout woman.");
    Server.ReplyWhenAsked("rooms", TFakeOpenAiServer::ChatText("Two silver a night."));
    Server.ReplyWhenAsked("Summarize", TFakeOpenAiServer::ChatText("They took a room."));
    Server.ReplyWhenAsked("ale", TFakeOpenAiServer::ChatText("The last barrel."));
    // Speech requests match none of the words above and so fall through to this. The delay opens a
    // gap in which the answer is known but must not be shown yet.
    Server.SetFallbackReply(TFakeOpenAiServer::Speech("MP3").WithDelay(std::chrono::milliseconds(1500)));

    Form.Init(Sage, false);
    Form.Init(Npc, false);
    // Two conversations have been started by now, yet only one voice was made.
    EXPECT_EQ(Host.VoicesMade, 1); // made once, kept for later conversations
    ASSERT_NE(Host.MadeVoice, nullptr);
    EXPECT_FALSE(Host.MadeVoice->RestoreBackgroundMusic());

    Form.AskQuestion(QStringLiteral("Any rooms?"), false);
    // The second request is the one for the speech, so at this moment the answer has come back and
    // its sound is still being made.
    ASSERT_TRUE(WaitUntil([&] { return Server.RequestCount() == 2; }));
    WaitUntil([] { return false; }, 50);
    EXPECT_EQ(Form.ResponseText(), QString()); // spoken first
    // The answer appears together with the file handed to the player, not when the text arrived.
    ASSERT_TRUE(WaitUntil([&] { return Host.SpeechPlayer->Files.size() == 1; }));
    EXPECT_EQ(Form.ResponseText(), QStringLiteral("Two silver a night."));
    const nlohmann::json speech = Server.LastRequest().Json();
    EXPECT_EQ(Server.LastRequest().Path, "/v1/audio/speech");
    EXPECT_EQ(speech["input"], "Two silver a night.");
    EXPECT_EQ(speech["voice"], "coral");
    // The speaking instructions describe the character: title and template title first, then the
    // temperament traits and the description set above.
    EXPECT_NE(speech["instructions"].get<std::string>().find("Mira (Innkeeper)  Gruff A stout woman."),
              std::string::npos);
    Host.SpeechPlayer->Finish();
    EXPECT_FALSE(Host.Voice.Played.contains(QStringLiteral("Town"))); // the music is left alone

    // An adventure already won: the answer shows at once.
    Adventure.Completed = true;
    AskAndWait(QStringLiteral("Any ale?"));
    EXPECT_EQ(Form.ResponseText(), QStringLiteral("The last barrel."));
    Adventure.Completed = false;

    // The summary that ends the conversation is not spoken.
    Form.btnReturnClick();
    ASSERT_TRUE(WaitUntil([&] { return Host.Leaves == 1; }));
    EXPECT_EQ(Npc->PastConversation, QStringLiteral("They took a room."));
    // Still the one file from the first answer: neither the reply about the ale nor the summary
    // was spoken.
    EXPECT_EQ(Host.SpeechPlayer->Files.size(), 1);
    // The loop stopped for the speech; only leaving plays it again.
    EXPECT_EQ(Host.Voice.Played, (QStringList{QString(), QStringLiteral("Town")}));
}

// An answer waits for its speech only while the speech is on its way: when the
// service refuses it, the player cancels, leaves or starts another
// conversation, the speech request ends and the answer shows as it would have
// (or, in another conversation, not at all); nothing is played later.
TEST_F(ChatFormTest, AnAnswerWaitingForAHeldSpeechShowsWhenTheSpeechIsGivenUp) {
    using namespace std::chrono_literals;
    // With a voice named, each answer below is followed by a request for its speech.
    Host.Voice.Voice = QStringLiteral("Coral");
    const QString answer = QStringLiteral("Two silver a night.");
    Server.ReplyWhenAsked("rooms", TFakeOpenAiServer::ChatText(answer.toStdString()));
    Server.ReplyWhenAsked("Summarize", TFakeOpenAiServer::ChatText("They took a room."));
    Server.SetFallbackReply(TFakeOpenAiServer::Speech("MP3").WithDelay(30s));
    enum class TEnd { Refused, Cancel, Leave, Another };
    // All four ends run on the same form and host, so the leaves are compared with a count taken
    // at the start of each round.
    for (const TEnd end : {TEnd::Refused, TEnd::Cancel, TEnd::Leave, TEnd::Another}) {
        SCOPED_TRACE(int(end));
        Form.Init(Npc, false);
        Server.ClearRequests();
        const int leaves = Host.Leaves;
        if (end == TEnd::Refused)
            Server.ReplyNext(TFakeOpenAiServer::Error(500, "overloaded").For(TFakeOpenAiServer::cSpeech));
        Form.AskQuestion(QStringLiteral("Any rooms?"), false);
        // The question, then its speech; the answer comes back through the event loop.
        ASSERT_TRUE(WaitUntil([&] { return Server.RequestCount() == 2; }));
        ASSERT_NE(Host.MadeVoice, nullptr);
        if (end != TEnd::Refused) {
            // A short pause in which an answer shown too early would turn up, before the checks
            // that it is still held back.
            WaitUntil([] { return false; }, 50);
            EXPECT_TRUE(Host.MadeVoice->MakingSpeech());
            EXPECT_EQ(Form.ResponseText(), QString());
            EXPECT_FALSE(Form.grpProgress->isHidden()); // with its Cancel button
        }
        switch (end) {
        case TEnd::Refused: ASSERT_TRUE(WaitUntil([&] { return Form.ResponseText() == answer; }, 3000)); break;
        case TEnd::Cancel:
            Form.btnCancelClick();
            // Checked at once: Cancel gives up the speech but not the answer, which is already
            // there and must be on the page when the handler returns.
            EXPECT_EQ(Form.ResponseText(), answer);
            break;
        case TEnd::Leave:
            Form.btnReturnClick();
            EXPECT_EQ(Form.ResponseText(), answer); // before the summary is asked
            // The summary can be asked for only after the speech is given up. Three seconds
            // against a speech held for thirty show that leaving does not wait for it.
            ASSERT_TRUE(WaitUntil([&] { return Host.Leaves == leaves + 1; }, 3000));
            EXPECT_EQ(Npc->PastConversation, QStringLiteral("They took a room."));
            break;
        case TEnd::Another:
            Form.Init(Sage, false);
            WaitUntil([] { return false; }, 50);
            EXPECT_EQ(Form.ResponseText(), QString());
            break;
        }
        EXPECT_FALSE(Host.MadeVoice->MakingSpeech());
        if (end != TEnd::Another) {
            EXPECT_TRUE(Form.grpProgress->isHidden());
            // The form is not shown in this test, so isVisible would be false in any case;
            // isVisibleTo tells whether the button would appear if the form were.
            EXPECT_TRUE(Form.btnGive->isVisibleTo(&Form));
        }
        // The held speech request must be broken off, not left to run out its delay where it could
        // still deliver a file.
        EXPECT_TRUE(WaitUntil([] { return TBackgroundWork::Instance().RunningWorkers() == 0; }, 2000));
        EXPECT_TRUE(Host.SpeechPlayer->Files.isEmpty());
        EXPECT_EQ(Host.Leaves, leaves + (end == TEnd::Leave ? 1 : 0));
    }
}

TEST_F(ChatFormTest, WithoutAVoiceNoneIsMadeAndTheAnswerShowsAtOnce) {
    Server.SetFallbackReply(TFakeOpenAiServer::ChatText("Hello."));
    Form.Init(Npc, false);
    AskAndWait(QStringLiteral("Hi"));
    EXPECT_EQ(Form.ResponseText(), QStringLiteral("Hello."));
    // No voice is named, so none is made, and the single request is the question itself.
    EXPECT_EQ(Host.VoicesMade, 0);
    EXPECT_EQ(Server.RequestCount(), 1u);
}

// A character that takes nothing it is given.
class TRefusingCharacter : public TBaseCharacter {
public:
    TRefusingCharacter() : TBaseCharacter(true) {}
    // Returns false and leaves the item in the caller's pointer, so the item is not lost and can
    // stay with the party.
    bool OnReceiveInventory(std::unique_ptr<TInventoryItem>&, TContainerOfInventory*) override { return false; }
};

TEST_F(ChatFormTest, AnItemTheCharacterRefusesStaysWithTheParty) {
    ASSERT_TRUE(Data.LoadData(nullptr));
    auto* miser = new TRefusingCharacter;
    miser->ID = 15;
    miser->Title = QStringLiteral("Miser");
    Adventure.Locations[0]->Parties[0]->Add(std::unique_ptr<TBaseCharacter>(miser));
    TInventoryItem* ring = GiveTo(*Host.Party->Chest, 61, itQuestItem, QStringLiteral("Ring"));
    TQuestItem& fetch = AddQuest(1, qtFetch, QStringLiteral("Find the ring."));
    fetch.IDOfNPCGivingTheQuest = miser->ID;
    // The quest does ask for this ring from this character, so the refusal comes from the
    // character and not from a missing quest.
    fetch.QuestItemID = ring->ID;
    Form.Init(miser, false);
    PickInDialog(QStringLiteral("Ring"));
    Form.btnGiveClick();
    EXPECT_EQ(Form.ResponseText(), QStringLiteral("The Ring has not been received!"));
    EXPECT_TRUE(Holds(*Host.Party->Chest, ring));
    // The quest list is refreshed once even though the delivery failed; the quest itself stays
    // open and nothing is awarded.
    EXPECT_EQ(Host.QuestRefreshes, 1);
    EXPECT_FALSE(fetch.Commpleted);
    EXPECT_EQ(Adventure.QuestItems.size(), 1u);
    EXPECT_EQ(Host.Awards, 0);
}

// In a session whose saves are refused since start-up, a delivery could not be
// kept: the quest item stays with the party, the quest stays open, the
// character is told nothing, and the player reads why in one box.
TEST_F(ChatFormTest, InASessionThatSavesNothingAQuestItemIsNotHandedOver) {
    ASSERT_TRUE(Data.LoadData(nullptr));
    // A reading step that throws a database error at start-up is what turns saving off for the
    // session. The check below makes sure that this state has been reached before the gift is
    // tried.
    Data.ReadAtStartUp(QStringLiteral("the party"),
                       [] { throw SQLite::Exception("database disk image is malformed", SQLITE_CORRUPT); });
    ASSERT_TRUE(Data.SavesRefused());
    TInventoryItem* ring = GiveTo(*Host.Party->Chest, 61, itQuestItem, QStringLiteral("Ring"));
    TQuestItem& fetch = AddQuest(1, qtFetch, QStringLiteral("Find the ring."));
    fetch.QuestItemID = ring->ID;
    Form.Init(Npc, false);
    // Page text and request count are noted now, because the attempt must leave both as they were.
    const QString answer = Form.ResponseText();
    const size_t requests = Server.Requests().size();

    PickInDialog(QStringLiteral("Ring"));
    Form.btnGiveClick();
    // The whole list is compared, so a second box would fail the test as well as a missing one.
    EXPECT_EQ(Host.Messages,
              QStringList{QStringLiteral("The Ring could not be handed over: ") + Data.SessionSaveRefusal()});
    EXPECT_EQ(Form.ResponseText(), answer);
    EXPECT_TRUE(Holds(*Host.Party->Chest, ring));
    EXPECT_FALSE(Holds(*Npc->Possesions, ring));
    EXPECT_FALSE(fetch.Commpleted);
    EXPECT_EQ(Adventure.QuestItems.size(), 1u);
    EXPECT_EQ(Host.Awards, 0);
    EXPECT_TRUE(Data.QuestNotes().empty());
    EXPECT_EQ(Server.Requests().size(), requests) << "the model hears of no delivery";
}

TEST_F(ChatFormTest, DeliveringFromCustody) {
    ASSERT_TRUE(Data.LoadData(nullptr));
    Server.SetFallbackReply(TFakeOpenAiServer::ChatText("Thank you."));
    // An empty list is a valid update that changes nobody, so the knowledge found on Npc later
    // comes from the delivery alone.
    Server.ReplyWhenAsked("dynamically add knowledge", TFakeOpenAiServer::ChatText("[]"));
    TLocation& wilderness = *Adventure.Locations.emplace_back(std::make_unique<TLocation>());
    wilderness.ID = 3;
    wilderness.LocationType = ltWilderness;
    // Returns the plain pointer for the test while the party owns the captive. InCustody is what
    // marks the character as one who can be delivered.
    auto addCaptive = [&](int ID, const QString& Title) {
        auto captive = std::make_unique<TBaseCharacter>();
        captive->ID = ID;
        captive->Title = Title;
        captive->InCustody = true;
        return Host.Party->Add(std::move(captive));
    };
    auto* hero = Host.Party->Add(std::make_unique<TBaseCharacter>());
    hero->HitPoints = 5;
    TBaseCharacter* edric = addCaptive(30, QStringLiteral("Edric"));
    TBaseCharacter* king = addCaptive(31, QStringLiteral("King"));
    TQuestItem& rescue = AddQuest(1, qtTransfer, QStringLiteral("Bring Edric home."));
    // Ties the quest to the captive by ID, as QuestItemID does with an item in a fetch quest.
    rescue.PersonToGetID = edric->ID;
    rescue.NewCampaingKnowledge = QStringLiteral("Edric is home.");
    TQuestItem& final = AddQuest(2, qtTransfer, QStringLiteral("Bring the king home."));
    final.PersonToGetID = king->ID;
    final.EndsGame = true;
    Form.Init(Npc, false);
    EXPECT_TRUE(Form.btnDropOff->isVisibleTo(&Form));
    Form.btnQuestsClick();
    ASSERT_TRUE(WaitUntil([&] { return !Form.Busy(); }));
    // Granting the quests has already refreshed the list, so the delivery is measured from here.
    const int refreshes = Host.QuestRefreshes;

    Form.btnDropOffClick();
    EXPECT_EQ(Form.ResponseText(), QStringLiteral("The Edric has been delivered! Edric is home."));
    // The pointer is still good: the captive has moved from the travelling party to one in the
    // wilderness, and its new owner keeps it alive.
    EXPECT_FALSE(edric->InCustody);
    EXPECT_EQ(std::count(Host.Party->Characters().begin(), Host.Party->Characters().end(), edric), 0);
    // Set down in a party of its own at the chest of the place (the wilderness here).
    ASSERT_EQ(wilderness.Parties.size(), 1u);
    EXPECT_EQ(wilderness.Parties[0]->Characters(), std::vector<TBaseCharacter*>{edric});
    int chestX = -1, chestY = -1;
    wilderness.GetChestLocation(chestX, chestY);
    EXPECT_EQ(std::make_pair(edric->X, edric->Y), std::make_pair(chestX, chestY));
    // The quest's knowledge follows the sentence directly, without a space between them.
    EXPECT_TRUE(Npc->CampaignKnowledge.contains(
        QStringLiteral(" The Edric has been delivered to you by the players.Edric is home.")));
    EXPECT_TRUE(rescue.Commpleted);
    // Unlike a fetch quest, which is taken off the list when done, this one is only marked
    // completed, so the list keeps both quests.
    EXPECT_EQ(Adventure.QuestItems.size(), 2u); // the quest stays listed
    EXPECT_EQ(Host.Awards, 1);
    EXPECT_EQ(hero->AdventurePoints, 1);
    EXPECT_EQ(Host.QuestRefreshes, refreshes + 1);
    EXPECT_EQ(Host.PartyUpdates, 1);
    EXPECT_EQ(Host.Ends, 0);
    // The knowledge update goes out from a background worker, so its request may reach the server
    // after the click has returned.
    ASSERT_TRUE(WaitUntil([&] {
        return Server.LastRequest().LastUserMessage().find("completed:Bring Edric home.") != std::string::npos;
    }));

    // One captive is handed over at each click. Edric is no longer in custody, so this click finds
    // the king, whose quest ends the game.
    Form.btnDropOffClick();
    EXPECT_EQ(Form.ResponseText(), QStringLiteral("The King has been delivered!"));
    EXPECT_EQ(Host.Ends, 1);
    EXPECT_FALSE(king->InCustody);
    EXPECT_EQ(std::count(Host.Party->Characters().begin(), Host.Party->Characters().end(), king), 0);
    ASSERT_EQ(wilderness.Parties.size(), 2u); // kept with the adventure, not lost
    EXPECT_EQ(wilderness.Parties[1]->Characters(), std::vector<TBaseCharacter*>{king});

    // Nobody left in custody for this character.
    Form.btnDropOffClick();
    EXPECT_EQ(Form.ResponseText(), QStringLiteral("No thank you!"));
    EXPECT_EQ(Host.Ends, 1);
}

TEST_F(ChatFormTest, ThePortraitComesFromTheTemplateOrIsMade) {
    ASSERT_TRUE(Data.LoadData(nullptr));
    Host.AutoImages = true;
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    TMonster wolfKind;
    wolfKind.Title = QStringLiteral("Dire Wolf");
    wolfKind.Image = PNGToBase64(picture);
    // Saved first and then loaded again, because the portrait is looked up among the loaded
    // monsters, by the title that matches the character's TemplateTitle.
    Data.SaveMonster(&wolfKind);
    Data.LoadMonsters();
    auto* wolf = new TMonsterCharacter;
    wolf->Title = QStringLiteral("Fang");
    wolf->TemplateTitle = QStringLiteral("Dire Wolf");
    Adventure.Locations[0]->Parties[0]->Add(std::unique_ptr<TBaseCharacter>(wolf));

    // The template's picture: nothing is made.
    Form.Init(wolf, false);
    EXPECT_TRUE(Form.imgMain->isVisibleTo(&Form));
    // The picture area takes 250 with a portrait and shrinks to 50 without one, as the second part
    // of the test shows.
    EXPECT_EQ(Form.grpImage->height(), 250);
    // Time for an unwanted request to go out before the count is checked.
    WaitUntil([] { return false; }, 50);
    EXPECT_EQ(Server.RequestCount(), 0u);

    // No picture anywhere: one is asked for; a reply without picture data shows the description.
    Npc->VisualDescription = QStringLiteral("Tall, with grey braids.");
    Server.SetFallbackReply(TFakeOpenAiServer::ImageB64(""));
    Form.Init(Npc, false);
    EXPECT_FALSE(Form.imgMain->isVisibleTo(&Form));
    EXPECT_EQ(Form.grpImage->height(), 50);
    ASSERT_TRUE(WaitUntil([&] { return Form.layImageDescription->isVisibleTo(&Form); }));
    EXPECT_EQ(Form.layImageDescription->text(), Npc->VisualDescription);
    EXPECT_FALSE(Form.imgMain->isVisibleTo(&Form));
    QImage stored;
    // Nothing may be stored on the character when no picture came; otherwise later conversations
    // would take it for a portrait.
    Npc->GetImage(stored);
    EXPECT_TRUE(stored.isNull());

    // With picture data the portrait shows and is kept on the character.
    Server.SetFallbackReply(TFakeOpenAiServer::ImageB64(PNGToBase64(picture).toStdString()));
    // Asks again by hand in the same conversation. The portrait replaces the description on the
    // page and, read back through GetImage, is also found on the character.
    Form.btnGemerateImageClick();
    ASSERT_TRUE(WaitUntil([&] { return Form.imgMain->isVisibleTo(&Form); }));
    EXPECT_FALSE(Form.layImageDescription->isVisibleTo(&Form));
    Npc->GetImage(stored);
    EXPECT_FALSE(stored.isNull());
}

TEST_F(ChatFormTest, ClosingTheWindowMidRequestReturnsAtOnceAndNothingCompletesLater) {
    ASSERT_TRUE(Data.LoadData(nullptr));
    using namespace std::chrono_literals;
    Server.ReplyWhenAsked("slow", TFakeOpenAiServer::ChatText("Too late.").WithDelay(20s));
    Server.ReplyWhenAsked("dynamically add knowledge",
                          TFakeOpenAiServer::ChatText(R"({"ID":8,"KNOWLEDGE":"Too late."})").WithDelay(20s));
    Server.SetFallbackReply(TFakeOpenAiServer::ImageB64("").WithDelay(20s));
    Host.AutoImages = true;
    TInventoryItem* ring = GiveTo(*Host.Party->Chest, 61, itQuestItem, QStringLiteral("Ring"));
    AddQuest(1, qtFetch, QStringLiteral("Find the ring.")).QuestItemID = ring->ID;

    // A window of its own, created on the heap so that the test can destroy it in the middle of
    // its work; the fixture's form stays idle.
    auto* form = new TfrmChat(Host);
    form->Init(Npc, false);                                 // a portrait under way
    form->AskQuestion(QStringLiteral("A slow one"), false); // a question under way
    form->btnQuestsClick();                                 // and one waiting for it
    PickInDialog(QStringLiteral("Ring"));
    form->btnGiveClick(); // a knowledge update under way
    // Three are under way together: the portrait, the slow question and the knowledge update. The
    // message about the quests waits behind the question, since the agent takes one at a time.
    ASSERT_TRUE(Server.WaitForRequests(3, 5000ms));

    QElapsedTimer timer;
    timer.start();
    delete form;
    // The replies are held for twenty seconds, so a quick return shows that the destructor does
    // not wait for them.
    EXPECT_LT(timer.elapsed(), 2000);
    ASSERT_TRUE(WaitUntil([] { return TBackgroundWork::Instance().RunningWorkers() == 0; }, 5000));
    // A last pause for results that might already be queued in the event loop, after the workers
    // themselves have ended.
    WaitUntil([] { return false; }, 100);
    EXPECT_EQ(Server.RequestCount(), 3u); // the waiting question was never sent
    EXPECT_EQ(Host.Leaves, 0);
    EXPECT_TRUE(Npc->PastConversation.isEmpty());
    EXPECT_TRUE(Sage->CampaignKnowledge.isEmpty());
    EXPECT_TRUE(Host.Messages.isEmpty());
}

TEST_F(ChatFormTest, APortraitOfAnEarlierConversationGoesOnlyToItsCharacterIfStillThere) {
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    Server.SetFallbackReply(
        TFakeOpenAiServer::ImageB64(PNGToBase64(picture).toStdString()).WithDelay(std::chrono::milliseconds(200)));
    // Asks the character and not the window, since the point is where the finished picture was
    // stored.
    auto noImage = [](TBaseCharacter& Character) {
        QImage stored;
        Character.GetImage(stored);
        return stored.isNull();
    };

    Form.Init(Sage, false);
    Form.btnGemerateImageClick();
    Form.Init(Npc, false);
    // The request was made for Sage, so the picture is stored there although the conversation has
    // moved on; the page, now Npc's, must not show it.
    ASSERT_TRUE(WaitUntil([&] { return !noImage(*Sage); }));
    EXPECT_TRUE(noImage(*Npc));
    EXPECT_FALSE(Form.imgMain->isVisibleTo(&Form));

    // The character has left the adventure by the time its picture comes.
    auto* stranger = Adventure.Locations[0]->Parties[0]->Add(std::make_unique<TBaseCharacter>(true));
    stranger->Title = QStringLiteral("Stranger");
    Form.Init(stranger, false);
    Form.btnGemerateImageClick();
    Form.Init(Npc, false);
    // Remove hands back the ownership and reset destroys the character while its picture is still
    // being made. The pointer stranger is dead from here on, and the arriving picture must not be
    // written through it.
    Adventure.Locations[0]->Parties[0]->Remove(stranger).reset();
    ASSERT_TRUE(WaitUntil([] { return TBackgroundWork::Instance().RunningWorkers() == 0; }));
    // The worker's result comes back through the event loop, so the queue gets a moment to run
    // before the checks.
    WaitUntil([] { return false; }, 50);
    EXPECT_TRUE(noImage(*Npc));
    EXPECT_FALSE(Form.imgMain->isVisibleTo(&Form));
}

TEST_F(ChatFormTest, ALineShownWithoutACharacterIsNotSpoken) {
    Host.Voice.Voice = QStringLiteral("Coral");
    // A conversation may start without a character. Although a voice is named, there is nobody to
    // speak as, so the line shows at once and no speech is requested.
    Form.Init(nullptr, false);
    Form.ProcesResponse(QStringLiteral("Hello there."), false);
    EXPECT_EQ(Form.ResponseText(), QStringLiteral("Hello there."));
    EXPECT_EQ(Server.RequestCount(), 0u);
}

} // namespace

// The quest notes cannot be stored: the quest is granted and the item handed
// over all the same, and each time the player is told why the notes are not
// kept.
TEST_F(ChatFormTest, NotesThatCannotBeStoredAreToldWhenGrantedAndWhenDelivered) {
    ASSERT_TRUE(Data.LoadData(nullptr));
    Server.SetFallbackReply(TFakeOpenAiServer::ChatText("Thank you."));
    TInventoryItem* ring = GiveTo(*Host.Party->Chest, 61, itQuestItem, QStringLiteral("Ring"));
    AddQuest(1, qtFetch, QStringLiteral("Find the ring.")).QuestItemID = ring->ID;
    // Dropped after LoadData, so loading succeeds and the later attempts to store a note fail with
    // an error of the database.
    Data.Connection().exec("DROP TABLE QuestItems");
    Form.Init(Npc, false);
    const struct {
        const char* Name;
        std::function<void()> Run;
    } steps[] = {
        {"granted", [&] { EXPECT_FALSE(Form.fxGrantQuest(QString()).isEmpty()); }},
        {"delivered",
         [&] {
             PickInDialog(QStringLiteral("Ring"));
             Form.btnGiveClick();
             ASSERT_TRUE(WaitUntil([&] { return !Form.Busy(); }));
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Name);
        // Cleared before each step, so that the single message expected belongs to this step and
        // shows that the player is told both times.
        Host.Messages.clear();
        step.Run();
        // ASSERT, because the next check reads the first message and would run past an empty list.
        ASSERT_EQ(Host.Messages.size(), 1) << Host.Messages.join('\n').toStdString();
        // Only the beginning is compared: the fixed sentence and the start of the database's own
        // error, whose wording goes on after it.
        EXPECT_TRUE(Host.Messages[0].startsWith(QStringLiteral("The quest notes could not be saved: no such table")))
            << Host.Messages[0].toStdString();
    }
    // The failure to store the note did not undo the delivery: the ring is with the character.
    EXPECT_TRUE(Holds(*Npc->Possesions, ring));
}
