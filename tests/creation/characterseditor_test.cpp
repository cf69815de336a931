// The NPC template page: its rows and mappings, save, new and delete, export and
// import, the location kinds, the icon frames and the test conversation.
#include "ai/aiagent.h"
#include "creation/characterseditor.h"
#include "creation/gridview.h"
#include "creation/iconeditor.h"
#include "creation/newtemplatedialog.h"
#include "platform/windowmessages.h"
#include "play/chatform.h"
#include "play/claiminventoryform.h"
#include "play/testconversation.h"
#include "widgets/noteform.h"
#include "widgets/propertygrid.h"
#include "tests/creation/creationfixture.h"
#include "tests/creation/screenshot.h"
#include "tests/support/ui/answeringprompts.h"
#include "tests/support/ui/fakechathost.h"
#include "tests/support/waituntil.h"
#include "world/adventure.h"
#include "world/container.h"
#include "world/inventoryitem.h"
#include "world/party.h"
#include "world/questitem.h"
#include "world/basecharacter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <SQLiteCpp/Statement.h>

namespace {

// Each test gets a page with one stored template, Smith, and prompts answered from a script
// instead of by a user.
class CharactersTest : public CreationTest {
protected:
    CharactersTest() {
        // Smith's kind, "Forge", is left out of this list on purpose. The tests check that Save
        // keeps an unlisted kind and that an import adds it.
        const QStringList kinds{"Guard", "Tavern"};
        Data.SetLocationTypes(&kinds, false);
        // This object ends with the constructor. The tests take their Smith from the page through
        // OpenFirst.
        TBaseCharacter smith(true);
        smith.Title = "Smith";
        smith.Description = "Makes swords.";
        smith.StoreType = stArmory;
        smith.PrimarySkill = sklHandToHand;
        smith.SecondarySkill = skRangeWeapons;
        smith.LocationType = "Forge";
        smith.StrMin = 7;
        smith.StrMax = 15;
        smith.TempermentTraits = "Gruff";
        Data.SaveCharacter(&smith);
        // Loaded before Init, which fills the page's list from the catalogue.
        Data.LoadCharacters();
        Page.resize(1200, 700);
        Page.Init();
    }
    // Opens the top row as a double click would and returns the template then being edited, or
    // null when the list is empty.
    TBaseCharacter* OpenFirst() {
        const QList<int> ids = Page.tvCharacters->VisibleIDs();
        if (ids.isEmpty())
            return nullptr;
        Page.tvCharactersCellDblClick(ids.front());
        return Page.SelectedCharacter();
    }
    // Counts the rows in the database itself, so a template that exists only on the page is not
    // included. COUNT(*) gives one result row even for an empty table, so the column can be read
    // after a single step.
    int RowCount() {
        // The connection is shared with the code under test, so the query runs under its lock.
        std::lock_guard guard(Data.Lock());
        SQLite::Statement query(Data.Connection(), "SELECT COUNT(*) FROM NPCS");
        query.executeStep();
        return query.getColumn(0).getInt();
    }
    // Scripts the next answers to the new-template dialog and rejects any other dialog. The texts
    // are captured by copy because the handler runs after this method has returned, and it stays
    // in place until a test sets another.
    void AnswerNew(const QString& Title, const QString& Description) {
        Prompts.OnDialog = [Title, Description](QDialog& Dialog) {
            auto* dialog = qobject_cast<TfrmNewMonster*>(&Dialog);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->edtTitle->setText(Title);
            dialog->memDescription->setPlainText(Description);
            return int(QDialog::Accepted);
        };
    }

    QTemporaryDir Dir;
    TAnsweringPrompts Prompts;
    // Declared between Prompts and Page: it needs the prompts to exist, and the page is destroyed
    // before they are taken away.
    TPromptsInstalled Installed{Prompts};
    TfrmCharacters Page;
};

TEST_F(CharactersTest, RowsShowTheTemplateAndSaveReadsThemBackIntoTheSameRow) {
    TBaseCharacter* smith = OpenFirst();
    ASSERT_NE(smith, nullptr);
    // The page shows captions, not the stored names: stArmory appears as "Smith" and sklHandToHand
    // as "Melee Combat". The fixture sets no melee weapon, and the row then reads "Hands".
    const struct {
        const char* Caption;
        const char* Shown;
    } rows[] = {{"Location", "Forge"},
                {"Store Type", "Smith"},
                {"Primary Skill", "Melee Combat"},
                {"Secondary Skill", "Range Combat"},
                {"Str Min", "7"},
                {"Str Max", "15"},
                {"Melee Weapon", "Hands"}};
    for (const auto& row : rows)
        EXPECT_EQ(Page.propCharacters->Text(row.Caption), row.Shown) << row.Caption;
    // The first and last captions hold the order of the rows at both ends.
    EXPECT_EQ(Page.propCharacters->Captions().first(), "Location");
    EXPECT_EQ(Page.propCharacters->Captions().last(), "Range Count");

    // Each round picks two captions in the grid, saves, and expects the matching values in the
    // catalogue, which is the mapping above read the other way.
    const struct {
        const char* Store;
        TStoreType Type;
        const char* Skill;
        TSkillSet SkillValue;
    } cases[] = {{"Healer", stHealer, "Tinkering", sklTinkering},
                 {"Tinkerer", stTinkerer, "None", sklNone},
                 {"Provisions", stProvisions, "Ranging", sklRanging}};
    for (const auto& c : cases) {
        Page.propCharacters->SetText("Store Type", c.Store);
        Page.propCharacters->SetText("Secondary Skill", c.Skill);
        Page.btnSave->click();
        EXPECT_EQ(Page.SelectedCharacter(), smith) << "the same object stays selected";
        // Three saves in a row must leave one row, so each of them updates and none inserts.
        EXPECT_EQ(RowCount(), 1);
        ASSERT_EQ(Data.Characters().size(), 1u);
        const TBaseCharacter& stored = *Data.Characters().front();
        EXPECT_EQ(stored.StoreType, c.Type) << c.Store;
        EXPECT_EQ(stored.SecondarySkill, c.SkillValue) << c.Skill;
        EXPECT_EQ(stored.LocationType, "Forge") << "a kind outside the list is kept";
    }
    EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Messages.join('\n').toStdString();
}

TEST_F(CharactersTest, NewRefusesEmptyTextsAndIsStoredOnlyBySave) {
    // The first dialog lacks only the title and the second only the description, so each click
    // must add exactly its own message.
    AnswerNew("", "x");
    Page.btnNew->click();
    AnswerNew("x", "");
    Page.btnNew->click();
    EXPECT_EQ(Prompts.Messages, QStringList({"You need to specify a title.", "You need to specify a description."}));

    AnswerNew("Baker", "Bakes bread.");
    Page.btnNew->click();
    TBaseCharacter* baker = Page.SelectedCharacter();
    ASSERT_NE(baker, nullptr);
    // An ID of -1 marks a template without a row. It is open for editing but is not yet in the
    // list, which still counts one.
    EXPECT_EQ(baker->ID, -1);
    EXPECT_EQ(Page.tvCharacters->RowCount(), 1);
    Page.btnSave->click();
    EXPECT_EQ(Page.tvCharacters->RowCount(), 2);
    // Save gives the template its ID, and the next Save relies on it to find the same row.
    EXPECT_NE(baker->ID, -1);
    Page.btnSave->click();
    EXPECT_EQ(RowCount(), 2) << "a second Save updates the same row";
}

TEST_F(CharactersTest, DeleteOfANeverStoredTemplateRemovesNoRow) {
    AnswerNew("Baker", "Bakes bread.");
    Page.btnNew->click();
    // One answer is queued for the one question that Delete asks.
    Prompts.YesNoAnswers = {true};
    Page.btnDelete->click();
    // The Baker has no row, so Smith's must survive. The page still closes the editor and drops
    // the selection.
    EXPECT_EQ(RowCount(), 1);
    EXPECT_TRUE(Page.pnlCharacter->isHidden());
    EXPECT_EQ(Page.SelectedCharacter(), nullptr);

    // The same steps on a stored template do remove its row, from the database and from the list.
    OpenFirst();
    Prompts.YesNoAnswers = {true};
    Page.btnDelete->click();
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(Page.tvCharacters->RowCount(), 0);
}

TEST_F(CharactersTest, ExportThenImportRefusesADuplicateAndAddsTheLocationKind) {
    OpenFirst();
    const QString base = Dir.filePath("smith.JSON");
    Prompts.FileAnswers.push_back(base);
    Page.btnExport->click();
    // The chosen name already ends in .JSON, so the file is called smith.JSON.JSON.
    const QString written = base + ".JSON";
    ASSERT_TRUE(QFile::exists(written)) << "the suffix is appended whatever the name ends with";

    // Titles count as equal without regard to letter case or outer blanks, so "SMITH" and "  Smith
    // " both clash with the stored Smith.
    for (const QString& title : {QStringLiteral("SMITH"), QStringLiteral("  Smith ")}) {
        QFile file(written);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        const QString other = Dir.filePath("other.JSON");
        QFile out(other);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The quotes are part of the search, so only values that are exactly Smith change and
        // longer texts containing the word stay.
        out.write(text.replace("\"Smith\"", "\"" + title + "\"").toUtf8());
        out.close();
        Prompts.Messages.clear();
        Prompts.FileAnswers.push_back(other);
        Page.btnImport->click();
        // The message repeats the title as the file has it, blanks included, and not in the form
        // used for comparing.
        EXPECT_EQ(Prompts.Messages, QStringList("A NPC with the title " + title + " already exists."));
        EXPECT_EQ(RowCount(), 1);
    }

    // Renamed in the catalogue, the file imports as a new template.
    OpenFirst();
    // Saving under another name frees the title Smith, so the untouched export file no longer
    // clashes and adds a second row.
    Page.edtTitle->setText("Old Smith");
    Page.btnSave->click();
    Prompts.Messages.clear();
    Prompts.FileAnswers.push_back(written);
    Page.btnImport->click();
    EXPECT_EQ(Prompts.Messages, QStringList("Smith imported."));
    EXPECT_EQ(RowCount(), 2);
    // The new kind has to reach both the page's own list and the stored one, or it would be lost
    // the next time the page is opened.
    EXPECT_TRUE(Page.Locations().contains("Forge"));
    QStringList stored;
    Data.GetLocationTypes(&stored, false);
    EXPECT_TRUE(stored.contains("Forge"));
    const TBaseCharacter* back = nullptr;
    // Searched by title, so the test does not depend on the order of the catalogue.
    for (const TBaseCharacter* npc : Data.Characters())
        if (npc->Title == "Smith")
            back = npc;
    ASSERT_NE(back, nullptr);
    // The strength range and the traits do not come back from the file: Smith's 7 to 15 and
    // "Gruff" give way to the values of a newly made template. The store type does come back.
    const TBaseCharacter fresh(true);
    EXPECT_EQ(back->StrMin, fresh.StrMin);
    EXPECT_EQ(back->StrMax, fresh.StrMax);
    EXPECT_EQ(back->TempermentTraits, fresh.TempermentTraits);
    EXPECT_EQ(back->StoreType, stArmory);
}

TEST_F(CharactersTest, UnreadableImportsStoreNothingAndShowOneMessage) {
    const QString junk = Dir.filePath("junk.JSON");
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is no template");
    file.close();
    // One file exists but holds no JSON, the other does not exist. Either way the user sees a
    // single message and no row is added.
    for (const QString& name : {junk, Dir.filePath("missing.JSON")}) {
        Prompts.Messages.clear();
        Prompts.FileAnswers.push_back(name);
        Page.btnImport->click();
        EXPECT_EQ(Prompts.Messages.size(), 1) << name.toStdString();
        EXPECT_EQ(RowCount(), 1);
    }
}

TEST_F(CharactersTest, IconFramesAreMadeInOrder) {
    TBaseCharacter* smith = OpenFirst();
    ASSERT_NE(smith, nullptr);
    // Every dialog is cancelled from here on. The first frame is expected all the same, so it is
    // made before the icon editor gives its result.
    Prompts.OnDialog = [](QDialog&) { return int(QDialog::Rejected); };
    // With no frames at all, the second image asks for the first and the third asks for the middle
    // one. Neither may leave an empty frame behind.
    Page.img2DblClick();
    Page.img3DblClick();
    EXPECT_EQ(Prompts.Messages,
              QStringList({"Please create the first image.", "Please create the middle image first."}));
    EXPECT_TRUE(smith->Frames.isEmpty());
    Page.img1DblClick();
    ASSERT_EQ(smith->Frames.size(), 1);
    EXPECT_EQ(smith->Frames[0].size(), QSize(32, 32));
    EXPECT_FALSE(Page.img1->pixmap().isNull());
    // There is one frame now and still no middle one, so the third is refused again: the messages
    // go from two to three and the frame count stays at one.
    Page.img3DblClick();
    EXPECT_EQ(Prompts.Messages.size(), 3);
    EXPECT_EQ(smith->Frames.size(), 1);
}

TEST_F(CharactersTest, TraitsLocationsAndChat) {
    TBaseCharacter* smith = OpenFirst();
    // The same answer serves both note windows below. It adds a line "Loud" to whatever text the
    // window opened with.
    Prompts.OnDialog = [](QDialog& Dialog) {
        if (auto* note = qobject_cast<TfrmNote*>(&Dialog))
            note->memNotes->setPlainText(note->memNotes->toPlainText() + "\nLoud");
        return int(QDialog::Accepted);
    };
    Page.btnTraits->click();
    // The traits are one text, so the added line simply follows the old one.
    EXPECT_EQ(smith->TempermentTraits, "Gruff\nLoud");
    // Here each line is a location kind of its own, and accepting the window stores the list at
    // once, without Save.
    Page.btnLocations->click();
    QStringList stored;
    Data.GetLocationTypes(&stored, false);
    EXPECT_TRUE(stored.contains("Loud"));

    // A conversation needs a party. Without one the page gives a message and does not go on to
    // open a window.
    Context.Party.reset();
    Page.btnChat->click();
    EXPECT_EQ(Prompts.Messages, QStringList("Please create a party first."));
}

// The main window's part in a hand-over by the model: the message goes to the
// window its ChatForm names.
class TMainChatFormStandIn : public QObject {
public:
    // Takes a reference to the pointer and not its value, because the pointer is switched to the
    // test window while that is open and back afterwards.
    explicit TMainChatFormStandIn(TfrmChat*& ChatForm) : FChatForm(ChatForm) {}
    bool event(QEvent* Event) override {
        if (Event->type() != WM_GIVE_INVENTORY_ITEM)
            return QObject::event(Event);
        // The pointer may be null when no chat is open, and the message then counts as handled
        // without doing anything.
        if (FChatForm)
            FChatForm->UnthreadedGiveInventoryItem();
        return true;
    }

private:
    TfrmChat*& FChatForm;
};

// Chat talks with the template itself in a modal window of its own, on the main
// window's host but outside the game's adventure, with the main window's
// ChatForm pointing to it while it is open.
TEST_F(CharactersTest, ChatTalksWithTheTemplateOutsideTheOpenAdventure) {
    TBaseCharacter* smith = OpenFirst();
    ASSERT_NE(smith, nullptr);
    // The game's open adventure has a quest this template's ID would give.
    TAdventure adventure;
    auto& quest = *adventure.QuestItems.emplace_back(std::make_unique<TQuestItem>(&adventure));
    quest.ID = 1;
    quest.Narrative = "Slay the wyrm";
    // Makes Smith the giver of the quest, so a chat that looked into the open adventure would find
    // it. The empty quest notes at the end show that it did not.
    quest.IDOfNPCGivingTheQuest = smith->ID;
    TFakeChatHost host;
    host.Party = Context.Party.get();
    host.Adventure = &adventure;
    TfrmChat docked(host);
    TfrmChat* chatForm = &docked;
    // The locals are captured by reference, which holds because the conversation runs and ends
    // inside the click further down.
    Page.SetTestConversation(
        [&](QWidget* Parent, TBaseCharacter* Character) { RunTestConversation(Parent, host, &chatForm, Character); });
    TMainChatFormStandIn mainWindow(chatForm);
    TAiAgent::SetMessageWindow(&mainWindow);
    const size_t chestBefore = Context.Party->Chest->InventoryItems.size();

    // The question is answered with a call of GiveItem, the report that the item was given is
    // answered with the closing words, and "Summarize" is asked when the player leaves. The three
    // search texts differ, so the order of the script does not matter.
    Server.ReplyWhenAsked("Do you have a map?",
                          TFakeOpenAiServer::ChatFunctionCall("GiveItem", R"({"ItemName":"Magic Map"})"));
    Server.ReplyWhenAsked("You have given the player", TFakeOpenAiServer::ChatText("Use it well."));
    Server.ReplyWhenAsked("Summarize", TFakeOpenAiServer::ChatText("We talked about a map."));
    TfrmChat* shown = nullptr;
    QStringList offered;
    // Serves two windows, one inside the other: the picker opens while the branch for the
    // conversation is still waiting for its answer.
    Prompts.OnDialog = [&](QDialog& Dialog) {
        if (auto* picker = qobject_cast<TfrmClaimInventory*>(&Dialog)) {
            // Keeps the offered lines for a check after the click, since the picker is gone by
            // then.
            for (int i = 0; i < picker->lvItems->topLevelItemCount(); ++i)
                offered << picker->lvItems->topLevelItem(i)->text(0);
            picker->SetTicked(picker->FindLine("Magic Map"), true);
            picker->ApplyChanges();
            return int(QDialog::Accepted);
        }
        shown = Dialog.findChild<TfrmChat*>();
        EXPECT_EQ(Dialog.windowTitle(), "Conversation");
        if (!shown)
            return int(QDialog::Rejected);
        EXPECT_EQ(chatForm, shown);
        EXPECT_TRUE(shown->TestMode());
        EXPECT_EQ(shown->Character(), smith);
        shown->AskQuestion("Do you have a map?", false);
        // The handler takes the place of the window's own event loop, so it has to wait here for
        // the model's answer and for the hand-over that comes before it.
        EXPECT_TRUE(WaitUntil([&] { return shown->ResponseText() == "Use it well."; }))
            << shown->ResponseText().toStdString();
        shown->btnQuestsClick(); // the adventure's quest is out of reach
        shown->btnReturn->click();
        // Leaving first fetches the summary from the model, so the window closes some time after
        // the click.
        EXPECT_TRUE(WaitUntil([&] { return Dialog.result() == QDialog::Accepted; }));
        return Dialog.result();
    };
    Page.btnChat->click();
    // Cleared before the first ASSERT below, which could end the test early and leave the agent
    // pointing to a destroyed window.
    TAiAgent::SetMessageWindow(nullptr);

    ASSERT_NE(shown, nullptr);
    // The main window's own chat has to be back in place once the test window is closed.
    EXPECT_EQ(chatForm, &docked);
    const nlohmann::json first = Server.Requests().front().Json();
    const std::string opening = first["messages"].dump();
    EXPECT_NE(opening.find("You are playing the role the NPC character Smith"), std::string::npos) << opening;
    EXPECT_NE(opening.find("fragments of a lost map"), std::string::npos) << opening;
    EXPECT_EQ(offered, QStringList("Magic Map"));
    // The Magic Map was ticked and taken in the picker, yet the party's chest must not grow from a
    // test conversation.
    EXPECT_EQ(Context.Party->Chest->InventoryItems.size(), chestBefore);
    // The summary goes to the template itself, which is what the page is editing.
    EXPECT_EQ(smith->PastConversation, "We talked about a map.");
    EXPECT_TRUE(Data.QuestNotes().empty());
    // The host must not be told of a leave or an end, as the game's own conversation is not
    // concerned.
    EXPECT_EQ(host.Leaves, 0);
    EXPECT_EQ(host.Ends, 0);
    EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Messages.join('\n').toStdString();
    // Objects given to deleteLater go only when an event loop handles the request. It is pushed
    // through here so that the next line can check that no chat is left under the page.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Page.findChild<TfrmChat*>(), nullptr);
}

// A window closed while its question is under way stays until the answer is
// in: the question's worker still uses the conversation's agent, and the
// answer still reaches the template, a new one too after the page was refreshed.
TEST_F(CharactersTest, AConversationClosedWhileAskingIsFreedOnceAnswered) {
    // The Hermit is never saved, so he has no row and is known only to the page. That makes the
    // refresh below the hard case.
    AnswerNew("Hermit", "Lives alone.");
    Page.btnNewClick();
    ASSERT_NE(Page.SelectedCharacter(), nullptr);
    TFakeChatHost host;
    host.Party = Context.Party.get();
    TfrmChat* chatForm = nullptr;
    Page.SetTestConversation(
        [&](QWidget* Parent, TBaseCharacter* Character) { RunTestConversation(Parent, host, &chatForm, Character); });
    // The delay keeps the question open until the window has been closed and the page refreshed.
    Server.SetFallbackReply(TFakeOpenAiServer::ChatText("Hm.").WithDelay(std::chrono::milliseconds(300)));
    Prompts.OnDialog = [](QDialog& Dialog) {
        if (auto* chat = Dialog.findChild<TfrmChat*>())
            chat->AskQuestion("Hello?", false);
        // Closes the window right after asking, without waiting for the answer.
        return int(QDialog::Rejected);
    };
    Page.btnChat->click();
    EXPECT_EQ(chatForm, nullptr);
    // The closed window lives on as a child of the page. A QPointer turns null by itself when the
    // object is destroyed, so it can be watched without touching freed memory.
    QPointer<TfrmChat> left = Page.findChild<TfrmChat*>();
    ASSERT_FALSE(left.isNull());
    EXPECT_TRUE(left->Busy());
    // Refreshes the page while the worker still runs, which must destroy neither the chat nor the
    // template it talks with.
    Page.Init();
    EXPECT_TRUE(WaitUntil([&] { return left.isNull(); }));
}

TEST_F(CharactersTest, ScreenshotWithATemplateOpen) {
    // Opened first so that the picture shows the filled rows and not just the list.
    OpenFirst();
    SaveScreenshot(Page, "characters");
}

} // namespace
