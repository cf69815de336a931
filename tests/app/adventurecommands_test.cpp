// The main window's adventure commands end to end: File "Import Adventure" with
// the files the adventure editor writes, the catalogue checks of the import, the
// books of the Help menu, and the game master's narration of a first visit.
#include "ai/bookwriter.h"
#include "ai/chatdoc.h"
#include "ai/gamemastervoice.h"
#include "ai/speechplayer.h"
#include "app/welcomeform.h"
#include "world/adventurefile.h"
#include "play/chatform.h"
#include "play/pdfviewer.h"
#include "tests/app/playfixture.h"
#include "tests/support/fakeopenai.h"
#include "world/monstercharacter.h"

#include <QAction>
#include <QGroupBox>
#include <QPushButton>
#include <QTextDocument>

namespace {

// Drives the main window as a player would, through its named actions, with scripted answers for
// the file dialog and the prompts, then compares the messages, the open adventure, the party and
// the store. The import tests write a file into the program folder, queue the answers, trigger the
// action and look at what changed. One adventure is stored before each of them, so an import that
// clears the store and one that leaves it can be told apart. The narration tests put a fake server
// and a silent player behind the game master's voice, so that requests and plays can be counted in
// order.
class AdventureCommandsTest : public PlayTest {
protected:
    // Owned by the fixture for the whole test, because LoadAdventure is given a plain pointer to
    // it. Its title is the one StoredTitles() must still return after an import that failed.
    std::unique_ptr<TAdventure> Stored = MakeAdventure(QStringLiteral("Old Road"));

    void SetUp() override {
        PlayTest::SetUp();
        Store(*Stored);
    }
    void TearDown() override {
        // The factory is set through a free function and so does not end with the fixture.
        // Clearing it here keeps a viewer installed by one test from being used in the next.
        SetBookViewerFactory(nullptr);
        PlayTest::TearDown();
    }

    // Truncate matters because two cases share the name "empty.json": without it an earlier,
    // longer text could leave its tail behind. The bytes are written as given, so line ends and a
    // byte-order mark reach the import unchanged. The file is closed, and with that flushed, as
    // the function returns, before the caller uses the path.
    QString WriteFile(const QString& Name, const QByteArray& Bytes) {
        QFile file(ProgramFile(Name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(Bytes);
        return file.fileName();
    }
    // Looks the action up by object name anywhere below the window. ASSERT_NE needs a function
    // that returns void, and it ends only this helper: after a missing action the calling test
    // goes on, with the failure recorded.
    void Trigger(const char* Action) {
        auto* action = Main->findChild<QAction*>(QString::fromLatin1(Action));
        ASSERT_NE(action, nullptr) << Action;
        action->trigger();
    }
    // File "Import Adventure", the file chosen and the warning answered.
    void Import(const QString& FileName, bool Continue = true) {
        // Both answers are queued before the trigger, because the dialog and the warning are met
        // while the action runs. An import refused earlier would leave them in the queue, so the
        // refusal test calls Trigger directly.
        Prompts.FileAnswers.push_back(FileName);
        Prompts.YesNoAnswers.push_back(Continue);
        Trigger("actImportAdventure");
    }
    // Loads the adventures again before reading the titles, so the result shows what the store
    // holds and not what was in memory before.
    QStringList StoredTitles() {
        Data->LoadAdventures();
        QStringList titles;
        for (const TAdventure* adventure : Data->Adventures())
            titles << adventure->Title;
        return titles;
    }
    // The adventure as the editor exports it.
    static QString ExportedJSON(const TAdventure& Adventure) { return Adventure.SaveToJSON(false, true); }
    // A monster of a template the catalogue lacks, in a party of the wilderness.
    static void AddUnknownMonster(TAdventure& Adventure, const QString& Template) {
        // Ownership moves twice: the monster into the party, then the party into the wilderness
        // map. In the end the adventure owns both.
        auto monster = std::make_unique<TMonsterCharacter>();
        monster->ID = 60;
        monster->Title = QStringLiteral("Thing");
        monster->TemplateTitle = Template;
        monster->HitPoints = 4;
        auto party = std::make_unique<TParty>();
        party->Add(std::move(monster));
        Adventure.GetWildernessMap()->Parties.push_back(std::move(party));
    }
};

TEST_F(AdventureCommandsTest, AnAdvFileWithAPasswordImportsOpensAndIsStoredAtTheFirstSave) {
    auto source = MakeAdventure(QStringLiteral("Ember Coast"));
    Import(WriteFile("coast.adv", AdventureFileBytes("s3cret", ExportedJSON(*source))));

    // Asserted first, so that an import that went wrong prints its own message instead of stopping
    // later at a null adventure.
    ASSERT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Messages.join('|').toStdString();
    // The count guards the two index accesses below. The order is part of the check: the file is
    // chosen first, and only then comes the warning.
    ASSERT_EQ(Prompts.Questions.size(), 2);
    EXPECT_EQ(Prompts.Questions[0].Kind, "Open");
    EXPECT_EQ(Prompts.Questions[1].Prompt,
              "Loading a new adventure will delete any current one your are playing.  Continue?");
    TAdventure* open = Main->ActiveAdventure();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->Title, "Ember Coast");
    EXPECT_EQ(open->Locations.size(), 4u);
    EXPECT_TRUE(open->PasswordMatches("s3cret"));
    // Only one character differs from the right password, so a check that merely asks whether some
    // password was given would be caught here.
    EXPECT_FALSE(open->PasswordMatches("secret"));
    EXPECT_EQ(Main->Session().MapMode(), mmOutDoor);
    EXPECT_EQ(Main->MapForm()->grpMap->title(), "Ember Coast");
    EXPECT_EQ(Pos(), QPoint(5, 6)); // one cell south of the town
    // The stored adventures went; the import itself stores nothing.
    EXPECT_TRUE(StoredTitles().isEmpty());

    Trigger("actSave");
    EXPECT_EQ(StoredTitles(), QStringList{"Ember Coast"});
    // StoredTitles() has just reloaded the list, so front() is the adventure as it came back from
    // the store and not the one that is open.
    const TAdventure* stored = Data->Adventures().front();
    EXPECT_FALSE(stored->PasswordHash.isEmpty());
    // The stored field must not carry the password in readable form, yet it must still match the
    // password after the way through the store.
    EXPECT_FALSE(stored->PasswordHash.contains("s3cret"));
    EXPECT_TRUE(stored->PasswordMatches("s3cret"));
    // The play state was applied once: the party is the party of before.
    EXPECT_EQ(Main->MyParty()->Characters().size(), 2u);
}

// The same adventure goes in through three kinds of file and must come out the same each time,
// whatever the letter case of the extension. None of them carries a password, so HasPassword()
// must be false for all three.
TEST_F(AdventureCommandsTest, AnAdvFileWithoutAPasswordAndAJSONFileImportWithoutOne) {
    struct Case {
        const char* Name;
        QString File;
        QByteArray Bytes;
    };
    auto source = MakeAdventure(QStringLiteral("Ember Coast"));
    const QString json = ExportedJSON(*source);
    const std::vector<Case> cases{
        {"adv, empty first line", "coast.Adv", AdventureFileBytes(QString(), json)},
        {"JSON with a byte-order mark", "coast.JSON", JSONFileBytes(json)},
        {"JSON of another extension, plain UTF-8", "coast.txt", json.toUtf8()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The prompts gather messages for the whole test, so they are cleared for each case;
        // otherwise one failure would be reported again under the names of the later cases.
        Prompts.Messages.clear();
        Import(WriteFile(c.File, c.Bytes));
        EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Messages.join('|').toStdString();
        TAdventure* open = Main->ActiveAdventure();
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->Title, "Ember Coast");
        EXPECT_FALSE(open->HasPassword());
        EXPECT_EQ(Main->Session().MapMode(), mmOutDoor);
        // Close it again, as another import needs.
        Main->SetActiveAdventure(nullptr);
    }
}

// Whatever is wrong with the file, the outcome must be the same: no adventure open, "Old Road"
// still stored, and the party, the members left behind and the food status as before. The cases
// share one window, so anything a case left changed would also show in those after it.
TEST_F(AdventureCommandsTest, AFileThatFailsLeavesTheStoredAdventures) {
    struct Case {
        const char* Name;
        QString File;
        QByteArray Bytes;     // nothing written when null
        QString FirstMessage; // its start; empty: no message at all
        int Messages = 2;     // the first and "Please fix the errors in the adventure."
    };
    auto unknown = MakeAdventure(QStringLiteral("Ember Coast"));
    AddUnknownMonster(*unknown, QStringLiteral("Nonesuch"));
    // The file's play goes into the party as it is read: a person to escort
    // and the rations.
    QString unknownJSON = ExportedJSON(*unknown);
    // Drops the closing brace of the exported object, so that two more members can be appended;
    // the appended text brings its own brace. This relies on the export ending in that brace with
    // nothing after it.
    unknownJSON.chop(1);
    unknownJSON += QStringLiteral(R"(,"food status":4,"characters in custody":[{"Title":"Pip","ID":-1,)"
                                  R"("In Custody":true,"HP":3}]})");
    // A text that reads but cannot be played. Mira, left in Oakvale, leaves
    // the party as the text is read, before the fault is met.
    const QString leftBehind = QStringLiteral(
        R"({"ID":2,"location type":2,"title":"Oakvale","NPCs":[{"Title":"Mira","Original Party Member":true}]})");
    const std::vector<Case> cases{
        {"an array", "array.json", "[1,2,3]", "The adventure could not be read: the text is not a JSON object"},
        {"no wilderness place", "empty.json", "{}",
         "The adventure could not be read: the adventure has no wilderness place"},
        {"places as a number", "five.json", R"({"locations": 5})",
         R"(The adventure could not be read: "locations" is not a list)"},
        {"a place's NPCs not a list", "npcs.json",
         QStringLiteral(R"({"locations":[{"ID":1,"location type":1},%1,{"ID":3,"title":"Mill","NPCs":7}]})")
             .arg(leftBehind)
             .toUtf8(),
         R"(The adventure could not be read: "NPCs" is not a list in the place "Mill")"},
        // Read and checked, it fails only as it opens: the stored adventures stay.
        {"a wilderness too large to build", "huge.json",
         R"({"locations":[{"ID":1,"location type":1,"map width":2000000000,"map height":9}]})",
         "The adventure could not be read: map size 2000000000 by 9 is larger than 1024 tiles a side", 1},
        {"the warning answered No", "coast.adv",
         AdventureFileBytes("", ExportedJSON(*MakeAdventure(QStringLiteral("Ember Coast")))), QString()},
        {"not JSON", "broken.JSON", "{ \"Title\": ", "The adventure could not be read: "},
        {"an empty file", "empty.json", "", "The adventure could not be read: "},
        {"adv whose text is not Base64", "broken.adv", "!!!\r\n@@@ %%%\r\n", "The adventure could not be read: "},
        {"a file that is gone", "gone.adv", QByteArray(), "The adventure could not be read: "},
        {"a monster the catalogue lacks", "unknown.json", unknownJSON.toUtf8(),
         "You are missing a monster type of: Nonesuch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Prompts.Messages.clear();
        // A default-made QByteArray is null, while one made from "" is empty but not null. So "an
        // empty file" writes a file of zero bytes, and "a file that is gone" gets only a path at
        // which nothing was written.
        const QString file = c.Bytes.isNull() ? ProgramFile(c.File) : WriteFile(c.File, c.Bytes);
        // The empty message also marks the case in which the warning is answered No. It queues
        // false as the answer, and then no message may appear at all.
        Import(file, !c.FirstMessage.isEmpty());
        if (c.FirstMessage.isEmpty()) {
            EXPECT_TRUE(Prompts.Messages.isEmpty());
        } else {
            // The count must be asserted before Messages[0] and Messages[1] are read. It is 2 for
            // a fault found while reading or checking, and 1 for the huge wilderness, which fails
            // only as it opens.
            ASSERT_EQ(Prompts.Messages.size(), c.Messages) << Prompts.Messages.join('|').toStdString();
            // Only the start is compared, because some cases fix just the prefix: for "not JSON"
            // the parser's own reason follows it and is left open.
            EXPECT_TRUE(Prompts.Messages[0].startsWith(c.FirstMessage)) << Prompts.Messages[0].toStdString();
            if (c.Messages == 2) {
                EXPECT_EQ(Prompts.Messages[1], "Please fix the errors in the adventure.");
            }
            EXPECT_EQ(Main->MapForm()->CurrentPage(), Main->WelcomeForm());
        }
        EXPECT_EQ(Main->ActiveAdventure(), nullptr);
        EXPECT_EQ(StoredTitles(), QStringList{"Old Road"});
        // Pip, had he stayed from the unknown-monster file, would make this 3; Mira, taken out by
        // the text that leaves her in Oakvale, would make it 1.
        EXPECT_EQ(Main->MyParty()->Characters().size(), 2u) << "nobody joined from a file given up";
        EXPECT_EQ(Main->MyParty()->Characters()[0]->Title, "Mira") << "nobody left the party";
        EXPECT_TRUE(Main->MyDroppedOffParty()->Characters().empty());
        EXPECT_EQ(Main->MyParty()->FoodStatus, fsWellFeed);
    }
}

TEST_F(AdventureCommandsTest, TheImportRefusesWhileAnAdventureIsOpenOrWithoutAParty) {
    Main->LoadAdventure(Stored.get());
    Trigger("actImportAdventure");
    EXPECT_EQ(Prompts.Messages, QStringList{"Adventures can not be imported when an adventure is already open."});
    // Closed first, so that the second refusal can come only from the empty party and not from the
    // open adventure.
    Main->SetActiveAdventure(nullptr);
    Prompts.Messages.clear();
    Main->MyParty()->Clear();
    Trigger("actImportAdventure");
    EXPECT_EQ(Prompts.Messages, QStringList{"Please build a party first."});
    // Both refusals come before the file dialog, so nothing was asked and no answer had to be
    // queued.
    EXPECT_TRUE(Prompts.Questions.isEmpty());
}

TEST_F(AdventureCommandsTest, ValidateAdventureNamesTheFirstThingTheCataloguesLack) {
    // front() on an empty list is undefined, so an empty catalogue has to stop the test here and
    // not in the lines that pick the known items.
    ASSERT_FALSE(Data->Monsters().empty());
    ASSERT_FALSE(Data->Characters().empty());
    ASSERT_FALSE(Data->CommonWeapons().empty());
    ASSERT_FALSE(Data->CommonArmor().empty());
    ASSERT_FALSE(Data->CommonAuxArmor().empty());
    const QString knownMonster = Data->Monsters().front()->Title;
    // A character may have a template title or only its own title. The lookup takes whichever is
    // there, so the valid cases name something the catalogue really holds.
    const QString knownNPC = Data->Characters().front()->TemplateTitle.isEmpty()
                                 ? Data->Characters().front()->Title
                                 : Data->Characters().front()->TemplateTitle;
    // The item lists hold plain pointers, so these three must outlive the adventures built in the
    // loop below. The known items from the catalogue are put into the lists in the same way.
    TWeaponItem glassSword;
    glassSword.Title = QStringLiteral("Glass Sword");
    TArmorItem paperMail;
    paperMail.Title = QStringLiteral("Paper Mail");
    TArmorAuxItem reedShield;
    reedShield.Title = QStringLiteral("Reed Shield");

    // Says whose container receives the items of a case. With wNone the item lists of the case
    // stay unused, and only the two templates are checked.
    enum TWhere { wNone, wMonster, wNPC, wChest };
    struct Case {
        const char* Name;
        QString MonsterTemplate, NPCTemplate;
        TWhere ItemsOn;
        std::vector<TWeaponItem*> Weapons;
        std::vector<TArmorItem*> Armor;
        std::vector<TArmorAuxItem*> AuxArmor;
        QString Message; // empty: valid
    };
    TWeaponItem* knownWeapon = Data->CommonWeapons().front();
    TArmorItem* knownArmor = Data->CommonArmor().front();
    TArmorAuxItem* knownAux = Data->CommonAuxArmor().front();
    const std::vector<Case> cases{
        {"everything there", knownMonster, knownNPC, wMonster, {knownWeapon}, {knownArmor}, {knownAux}, ""},
        {"a monster template", "Nonesuch", knownNPC, wNone, {}, {}, {}, "You are missing a monster type of: Nonesuch"},
        {"an NPC template", knownMonster, "Nobody", wNone, {}, {}, {}, "You are missing a character type of: Nobody"},
        {"a monster's weapon",
         knownMonster,
         knownNPC,
         wMonster,
         {&glassSword},
         {},
         {},
         "You are missing a weapon of type: Glass Sword"},
        {"an NPC's armour",
         knownMonster,
         knownNPC,
         wNPC,
         {knownWeapon},
         {&paperMail},
         {},
         "You are missing armor of type: Paper Mail"},
        {"an NPC's auxiliary armour",
         knownMonster,
         knownNPC,
         wNPC,
         {},
         {knownArmor},
         {&reedShield},
         "You are missing auxiliary armor of type: Reed Shield"},
        {"a chest's weapon",
         knownMonster,
         knownNPC,
         wChest,
         {&glassSword},
         {},
         {},
         "You are missing a weapon of type: Glass Sword"},
        {"a chest's armour",
         knownMonster,
         knownNPC,
         wChest,
         {},
         {&paperMail},
         {},
         "You are missing armor of type: Paper Mail"},
        {"a chest's auxiliary armour",
         knownMonster,
         knownNPC,
         wChest,
         {},
         {},
         {&reedShield},
         "You are missing auxiliary armor of type: Reed Shield"},
        // Weapons are looked at before armour, and the character before its gear.
        {"the first fault only",
         "Nonesuch",
         knownNPC,
         wMonster,
         {&glassSword},
         {&paperMail},
         {},
         "You are missing a monster type of: Nonesuch"},
        {"weapons before armour",
         knownMonster,
         knownNPC,
         wChest,
         {&glassSword},
         {&paperMail},
         {},
         "You are missing a weapon of type: Glass Sword"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new adventure for each case, so that the faults of one do not pile up in the next and
        // hide its message.
        auto adventure = MakeAdventure();
        TLocation& town = *adventure->GetLocationByID(2);
        auto monster = std::make_unique<TMonsterCharacter>();
        monster->TemplateTitle = c.MonsterTemplate;
        auto npc = std::make_unique<TBaseCharacter>(true);
        npc->TemplateTitle = c.NPCTemplate;
        town.Chests.push_back(std::make_unique<TContainerOfInventory>(true));
        // Chosen while the monster and the NPC are still held here; moving their unique_ptrs into
        // the party later leaves the objects, and so this pointer, in place. The chest is added in
        // every case and stays empty unless the case picks it.
        TContainerOfInventory* items = c.ItemsOn == wMonster ? monster->Possesions.get()
                                       : c.ItemsOn == wNPC   ? npc->Possesions.get()
                                       : c.ItemsOn == wChest ? town.Chests.back().get()
                                                             : nullptr;
        if (items) {
            items->Weapons = c.Weapons;
            items->Armor = c.Armor;
            items->AuxArmor = c.AuxArmor;
        }
        town.Parties.push_back(std::make_unique<TParty>());
        town.Parties.back()->Add(std::move(monster));
        town.Parties.back()->Add(std::move(npc));
        Prompts.Messages.clear();
        // The result and the message must agree: true goes with no message, false with exactly
        // one. Comparing the whole list also catches a check that goes on and names a second
        // fault.
        EXPECT_EQ(Main->ValidateAdventure(adventure.get()), c.Message.isEmpty());
        EXPECT_EQ(Prompts.Messages, c.Message.isEmpty() ? QStringList() : QStringList{c.Message});
    }
    // Locations in order: the wilderness's fault is named before the town's.
    auto adventure = MakeAdventure();
    AddUnknownMonster(*adventure, QStringLiteral("First"));
    auto later = std::make_unique<TMonsterCharacter>();
    later->TemplateTitle = QStringLiteral("Second");
    adventure->GetLocationByID(2)->Parties.push_back(std::make_unique<TParty>());
    adventure->GetLocationByID(2)->Parties.back()->Add(std::move(later));
    Prompts.Messages.clear();
    EXPECT_FALSE(Main->ValidateAdventure(adventure.get()));
    EXPECT_EQ(Prompts.Messages, QStringList{"You are missing a monster type of: First"});
    // Without an adventure the answer is a plain false, so a caller may pass on a null pointer
    // without testing it first.
    EXPECT_FALSE(Main->ValidateAdventure(nullptr));
}

TEST_F(AdventureCommandsTest, TheHelpMenuOpensTheBooksInTheViewer) {
    QTextDocument document;
    LayOutBook(document, QStringLiteral("# Playing\n\nWalk with the arrow keys.\n\n# Fighting\n\nStrike first.\n"));
    ASSERT_TRUE(WriteBookPdf(document, QStringLiteral("Book of Play"), ProgramFile("Book of Play.PDF")));
    InstallPdfViewer();
    // Counts only visible viewers among the top-level windows, so one that was closed but not yet
    // destroyed does not count.
    auto viewers = [] {
        QList<TfrmPDFViewer*> shown;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* viewer = qobject_cast<TfrmPDFViewer*>(window); viewer && viewer->isVisible())
                shown << viewer;
        return shown;
    };

    Trigger("actBookOfPlay");
    EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Messages.join('|').toStdString();
    QList<TfrmPDFViewer*> shown = viewers();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0]->windowTitle(), "PDF Viewer");
    // Two is the number of top-level headings in the text, which is far too short to run over a
    // page by its length.
    EXPECT_EQ(shown[0]->PageCount(), 2);

    // A book that is not there opens nothing and says nothing.
    Trigger("actBookOfLore");
    EXPECT_TRUE(Prompts.Messages.isEmpty());
    EXPECT_EQ(viewers().size(), 1);

    // One that cannot be read says so, and the cursor is the player's again.
    WriteFile("Book of Lore.PDF", "not a PDF at all");
    Trigger("actBookOfLore");
    EXPECT_EQ(Prompts.Messages.size(), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(viewers().size(), 1);
}

// Plays nothing; counts what it was given.
class TSilentSpeech : public TSpeechPlayer {
public:
    int Plays = 0;
    void Play(const QString&) override { ++Plays; }
    void Stop() override {}
    bool IsPlaying() const override { return false; }
    // The handler is dropped and never called, and IsPlaying() is false throughout, so to its user
    // this player is idle from the start.
    void SetFinishedHandler(std::function<void()>) override {}
};

// Gives the play fixture a game master's voice whose chat and speech requests both end at a local
// fake server. The session takes over the voice, and the voice takes over the player.
class NarrationTest : public PlayTest {
protected:
    TFakeOpenAiServer Server;
    // Declared after Server because it is built from the server's address. Members are destroyed
    // in reverse order, so the address is put back while the server still exists.
    TScopedBaseUrl BaseUrl{Server.BaseUrl()};
    // Not owned. SetUp takes the pointer before the player is moved into the voice, so it is good
    // only as long as the session keeps that voice.
    TSilentSpeech* Speech = nullptr;

    void SetUp() override {
        PlayTest::SetUp();
        Data->SetChatKey(QStringLiteral("sk-test"));
        // Replies are chosen by the place a request asks about, so they do not depend on the order
        // of the visits. What matches neither name gets the speech reply set as the fallback.
        Server.ReplyWhenAsked("Oakvale", TFakeOpenAiServer::ChatText("Smoke rises over Oakvale."));
        Server.ReplyWhenAsked("Wilds", TFakeOpenAiServer::ChatText("Wind combs the grass."));
        Server.SetFallbackReply(TFakeOpenAiServer::Speech("MP3"));
        // The options are copied, changed in one field and set again, so all the others keep the
        // values the fixture gave them.
        TPlayOptions options = Main->Session().Options();
        options.GMVoice = QStringLiteral("Nova");
        Main->Session().SetOptions(options);
        auto speech = std::make_unique<TSilentSpeech>();
        Speech = speech.get();
        Main->Session().SetGameMasterVoice(
            std::make_unique<TGameMasterVoice>("sk-test", &Main->VoiceHost(), std::move(speech)));
    }
    // Returns copies of the matching requests, so a list taken earlier stays as it was while the
    // server records more. The path must match exactly.
    std::vector<TRecordedRequest> RequestsTo(const std::string& Path) const {
        std::vector<TRecordedRequest> found;
        for (const TRecordedRequest& request : Server.Requests())
            if (request.Path == Path)
                found.push_back(request);
        return found;
    }
};

TEST_F(NarrationTest, AnOpeningLineShowsAtOnceAndIsNeitherSpokenNorAnAnswer) {
    auto adventure = MakeAdventure();
    adventure->Described = true; // no narration of the opening to wait for
    Main->LoadAdventure(adventure.get());
    TBaseCharacter smith(true);
    smith.Title = QStringLiteral("Hilda");
    Main->StartConversation(&smith, QStringLiteral("Well met, traveller."));
    EXPECT_EQ(Main->ChatForm()->ResponseText(), "Well met, traveller.");
    EXPECT_TRUE(Main->ChatForm()->btnGive->isHidden());
    // That something does not happen can only be shown by waiting: 300 ms give a late request time
    // to arrive before the list is checked.
    QTest::qWait(300);
    EXPECT_TRUE(RequestsTo("/v1/audio/speech").empty());
    EXPECT_EQ(Main->ChatForm()->ResponseText(), "Well met, traveller.");
}

TEST_F(NarrationTest, TheOpeningAndEveryPlaceAreNarratedOnlyOnTheFirstVisit) {
    auto adventure = MakeAdventure();
    // 5,5 is the town's own cell, so the Enter key further down goes straight in without a step
    // first.
    adventure->StartX = 5;
    adventure->StartY = 5;
    Main->LoadAdventure(adventure.get());
    // The opening: the adventure's description spoken as it stands.
    EXPECT_TRUE(adventure->Described);
    // The request leaves in the background, so it has to be waited for before the recorded
    // requests are counted.
    ASSERT_TRUE(Server.WaitForRequests(1, std::chrono::seconds(10)));
    ASSERT_EQ(RequestsTo("/v1/audio/speech").size(), 1u);
    EXPECT_NE(RequestsTo("/v1/audio/speech")[0].Body.find("A grey vale."), std::string::npos);
    EXPECT_TRUE(RequestsTo("/v1/chat/completions").empty());

    FocusMap();
    Release(VK_RETURN);
    ASSERT_EQ(Main->Session().MapMode(), mmInDoor);
    TLocation* town = adventure->GetLocationByID(2);
    EXPECT_TRUE(town->Described);
    // The town's scene is rewritten by the model, then spoken and played.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Speech->Plays == 1; }, 10000));
    const auto chats = RequestsTo("/v1/chat/completions");
    ASSERT_EQ(chats.size(), 1u);
    EXPECT_NE(chats[0].Body.find("Oakvale This is a very small village described as: Oakvale lies here."),
              std::string::npos);
    const auto speeches = RequestsTo("/v1/audio/speech");
    ASSERT_EQ(speeches.size(), 2u);
    EXPECT_NE(speeches[1].Body.find("Smoke rises over Oakvale."), std::string::npos);
    // The option was set as "Nova"; the request carries the voice's name in lower case.
    EXPECT_NE(speeches[1].Body.find("\"nova\""), std::string::npos);

    // Back in the wilderness, whose first visit is narrated in turn.
    PostWindowMessage(Main.get(), WM_RETURN_TO_WILDERNESS);
    // The line above only queues the message. The change of map mode happens while Messages()
    // delivers it, so the check must come after this.
    Messages();
    ASSERT_EQ(Main->Session().MapMode(), mmOutDoor);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Speech->Plays == 2; }, 10000));
    ASSERT_EQ(RequestsTo("/v1/chat/completions").size(), 2u);
    // The wilderness gives its title and description only; the sentence on size that the town's
    // text has between the two is absent.
    EXPECT_NE(RequestsTo("/v1/chat/completions")[1].Body.find("Wilds Wilds lies here."), std::string::npos);

    // In and out again: the second visits are silent.
    Main->Session().OutDoorEngine()->PlayerPos = QPoint(5, 5);
    Release(VK_RETURN);
    ASSERT_EQ(Main->Session().MapMode(), mmInDoor);
    PostWindowMessage(Main.get(), WM_RETURN_TO_WILDERNESS);
    Messages();
    ASSERT_EQ(Main->Session().MapMode(), mmOutDoor);
    QTest::qWait(200);
    // Five in all: one speech for the opening, then one chat and one speech each for the town and
    // the wilderness, 1 + 2 + 2. The second visits add none.
    EXPECT_EQ(Server.RequestCount(), 5u);
    EXPECT_EQ(Speech->Plays, 2);
}

} // namespace
