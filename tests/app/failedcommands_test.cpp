// What the player's commands do when the game data cannot take what they
// would write, or cannot give back what was stored: each tells what it cannot
// do and why, the game stays where it was and goes on, and the file is left as
// it is. The commands are run as the player runs them: the welcome page's
// buttons, the menu items, the battle's end.
#include "app/guardedapplication.h"
#include "app/mainenginehost.h"
#include "app/welcomeform.h"
#include "engines/enginehost.h"
#include "engines/tickguard.h"
#include "platform/random.h"
#include "storage/datafault.h"
#include "tests/app/playfixture.h"
#include "world/basecharacter.h"
#include "world/inventoryitem.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <functional>
#include <optional>

namespace {

QByteArray Bytes(const QString& Path) {
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FailedCommandsTest : public PlayTest {
protected:
    // Stores the party and the adventure, closes the program, lets Spoil change
    // the file behind its back and starts it again, as the player would.
    void RestartAfter(const std::function<void(SQLite::Database&)>& Spoil) {
        Main->SaveParty();
        Store(*Stored);
        ASSERT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Messages.join('\n').toStdString();
        Db = Data->DatabaseFileName();
        Stop();
        {
            SQLite::Database db(Db.toStdString(), SQLite::OPEN_READWRITE);
            Spoil(db);
        }
        Start();
        Data->SetChatKey(QStringLiteral("sk-test"));
        Main->resize(1366, 768);
        Main->show();
        Main->OpenOnScreen();
    }
    QAction* Action(const char* Name) const {
        auto* action = Main->findChild<QAction*>(QString::fromLatin1(Name));
        EXPECT_NE(action, nullptr) << Name;
        return action;
    }
    QStringList TakeMessages() { return std::exchange(Prompts.Messages, {}); }
    static void AddItem(TContainerOfInventory& Chest, const QString& Title) {
        auto item = std::make_unique<TInventoryItem>();
        item->Title = Title;
        Chest.InventoryItems.push_back(std::move(item));
    }
    QStringList PartyTitles() const {
        QStringList titles;
        for (const TBaseCharacter* member : Main->MyParty()->Characters())
            titles << member->Title;
        return titles;
    }

    std::unique_ptr<TAdventure> Stored = MakeAdventure();
    QString Db;
};

} // namespace

TEST_F(FailedCommandsTest, InASessionWhoseSavesAreRefusedEachCommandTellsWhyAndTheGameGoesOn) {
    RestartAfter([](SQLite::Database& Db) { Db.exec("DROP TABLE Spells"); });
    const QStringList startUp = TakeMessages();
    ASSERT_EQ(startUp.size(), 1);
    ASSERT_TRUE(startUp[0].contains(QStringLiteral("saves nothing into the file this session")));
    ASSERT_EQ(Main->MyParty()->Characters().size(), 2u) << "the party itself was read";
    const QByteArray found = Bytes(Db);
    const QString refused =
        QStringLiteral(": nothing is saved into the game data file %1, which was found damaged at start-up. Move it "
                       "aside together with TorvelAdventure.db-wal and TorvelAdventure.db-shm beside it; then "
                       "restore it from a copy, or the next start makes a new one.")
            .arg(Db);

    struct TCommand {
        const char* Name;
        std::function<void()> Run;
        QStringList Told;   // each message begins so, in order
        int Dialogs;        // modal dialogs the command opened
        bool OnWelcomePage; // where the game is afterwards
    };
    // clang-format off
    const TCommand commands[] = {
        // The build would store every step: the player is not made to wait for it.
        {"New Adventure", [&] { Main->WelcomeForm()->btnNew->click(); },
         {"A new adventure cannot be made" + refused}, 0, true},
        // The import would delete the stored adventures: no file is even asked for.
        {"Import Adventure", [&] { Action("actImportAdventure")->trigger(); },
         {"The adventure cannot be imported" + refused}, 0, true},
        {"Save Party", [&] { Action("actSaveParty")->trigger(); }, {"The party could not be saved" + refused}, 0, true},
        {"Edit Party", [&] { Action("actEditParty")->trigger(); }, {"The party could not be saved" + refused}, 1, true},
        // Reading needs no write: the stored adventure opens and is played.
        {"Open the Last Adventure", [&] { Main->WelcomeForm()->btnOpen->click(); }, {}, 0, false},
        // The adventure and the party are one save: refused whole, told once.
        {"Save", [&] { Action("actSave")->trigger(); },
         {"The adventure and the party could not be saved" + refused}, 0, false},
        // The last members fall of poison with things in the chest: the defeat is
        // whole on the screen, and the stores that could not be made (the burial's,
        // the defeat's) are one failure, told once the event has returned.
        {"Defeat", [&] { for (TBaseCharacter* member : Main->MyParty()->Characters()) member->HitPoints = 0;
                         AddItem(*Main->MyParty()->Chest, QStringLiteral("Torch"));
                         Main->UpdateParty(); Messages(); },
         {"The party could not be saved" + refused}, 0, true},
    };
    // clang-format on
    for (const TCommand& command : commands) {
        SCOPED_TRACE(command.Name);
        const int dialogs = Prompts.DialogCount;
        ASSERT_NO_THROW(command.Run());
        const QStringList told = TakeMessages();
        ASSERT_EQ(told.size(), command.Told.size()) << told.join('\n').toStdString();
        for (int i = 0; i < told.size(); ++i)
            EXPECT_EQ(told[i], command.Told[i]);
        EXPECT_EQ(Prompts.DialogCount - dialogs, command.Dialogs);
        EXPECT_EQ(Main->MapForm()->CurrentPage() == Main->WelcomeForm(), command.OnWelcomePage);
        EXPECT_TRUE(Main->isVisible());
    }
    // The defeat left nothing of the fallen party on the sheet or in the game.
    EXPECT_TRUE(Main->MyParty()->Characters().empty());
    EXPECT_TRUE(Main->MyParty()->Chest->InventoryItems.empty());
    EXPECT_EQ(Main->MapForm()->cmbCharacter->count(), 0);
    EXPECT_EQ(Main->StatusPanel(0)->text(), QStringLiteral("Open an adventure to start..."));
    EXPECT_TRUE(Prompts.Questions.isEmpty()) << "the import asked for no file";
    Stop();
    EXPECT_TRUE(Bytes(Db) == found) << "nothing was written into the file";
}

TEST_F(FailedCommandsTest, AStoredAdventureThatCannotBeReadIsRefusedAndTheOtherCommandsStillWork) {
    RestartAfter(
        [](SQLite::Database& Db) { Db.exec("UPDATE Adventures SET AdventureJSON = substr(AdventureJSON, 1, 300)"); });
    ASSERT_TRUE(TakeMessages().isEmpty());
    const auto storedText = [&] {
        return Data->Connection().execAndGet("SELECT AdventureJSON FROM Adventures").getString();
    };
    const std::string cutShort = storedText();
    const size_t members = Main->MyParty()->Characters().size();

    for (int attempt = 0; attempt < 2; ++attempt) {
        Main->WelcomeForm()->btnOpen->click();
        const QStringList told = TakeMessages();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].startsWith(QStringLiteral("The last adventure could not be read: JSON")))
            << told[0].toStdString();
        EXPECT_EQ(Main->MapForm()->CurrentPage(), Main->WelcomeForm());
        EXPECT_EQ(Main->ActiveAdventure(), nullptr);
        EXPECT_EQ(Main->MyParty()->Characters().size(), members);
    }
    EXPECT_EQ(storedText(), cutShort) << "the stored row is left as it is";

    // A new adventure can still be made: the creator opens.
    const int dialogs = Prompts.DialogCount;
    Main->WelcomeForm()->btnNew->click();
    EXPECT_EQ(Prompts.DialogCount, dialogs + 1);
    EXPECT_TRUE(TakeMessages().isEmpty());

    // And an adventure can still be imported, in place of the one that cannot be read.
    auto imported = MakeAdventure(QStringLiteral("Fresh Start"));
    const QString file = ProgramFile(QStringLiteral("fresh.json"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(imported->SaveToJSON(false, true).toUtf8());
    }
    Prompts.FileAnswers.push_back(file);
    Prompts.YesNoAnswers.push_back(true);
    Action("actImportAdventure")->trigger();
    EXPECT_TRUE(TakeMessages().isEmpty());
    ASSERT_NE(Main->ActiveAdventure(), nullptr);
    EXPECT_EQ(Main->ActiveAdventure()->Title, QStringLiteral("Fresh Start"));
    EXPECT_NE(Main->MapForm()->CurrentPage(), Main->WelcomeForm());
    Main->SetActiveAdventure(nullptr);
}

// A stored adventure the game cannot play, or cannot start, is refused whole,
// with its reason, however often it is opened: the welcome page stays with its
// buttons, the party and the members it left behind are as they were, no
// adventure is open for a save to write over the row, and the row is as it
// was. Mira is left in Oakvale by the texts that get as far as the places.
TEST_F(FailedCommandsTest, AStoredAdventureTheGameCannotPlayIsRefusedWholeAndChangesNothing) {
    Store(*Stored);
    const QString places = QStringLiteral(
        R"({"ID":1,"location type":1,"map width":%1,"map height":%1,"map tiles":""},)"
        R"({"ID":2,"location type":2,"title":"Oakvale","NPCs":[{"Title":"Mira","Original Party Member":true}]})");
    const QString custody = QStringLiteral(R"("characters in custody":[{"Title":"Pip","In Custody":true,"HP":3}])");
    struct TCase {
        const char* Name;
        std::optional<QString> Text; // nullopt: NULL
        QString Reason;
    };
    const TCase cases[] = {
        {"an array", QStringLiteral("[1,2,3]"), "the text is not a JSON object"},
        {"a number", QStringLiteral("42"), "the text is not a JSON object"},
        {"an empty object", QStringLiteral("{}"), "the adventure has no wilderness place"},
        {"an empty text", QString(""), "the text is empty"},
        {"NULL", std::nullopt, "the text is empty"},
        {"places as a number", QStringLiteral(R"({"locations": 5})"), R"("locations" is not a list)"},
        {"a place's NPCs not a list",
         QStringLiteral(R"({"locations":[%1,{"ID":3,"title":"Mill","NPCs":"none"}],%2})").arg(places.arg(8), custody),
         R"("NPCs" is not a list in the place "Mill")"},
        {"no wilderness place", QStringLiteral(R"({"locations":[{"ID":2,"location type":2}]})"),
         "the adventure has no wilderness place"},
        {"a wilderness too large to build",
         QStringLiteral(R"({"locations":[%1],%2})").arg(places.arg(2000000000), custody),
         "map size 2000000000 by 2000000000 is larger than 1024 tiles a side"},
    };
    const auto row = [&] {
        return Data->Connection()
            .execAndGet("SELECT quote(AdventureJSON) || '|' || quote(LocationID) || '|' || quote(MapX) || '|' || "
                        "quote(MapY) || '|' || Completed FROM Adventures")
            .getString();
    };
    const std::vector<TBaseCharacter*> members = Main->MyParty()->Characters();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        {
            SQLite::Statement update(Data->Connection(), "UPDATE Adventures SET AdventureJSON = ?");
            if (c.Text)
                update.bind(1, c.Text->toStdString());
            else
                update.bind(1);
            update.exec();
        }
        const std::string before = row();
        for (int attempt = 0; attempt < 2; ++attempt) {
            Main->WelcomeForm()->btnOpen->click();
            EXPECT_EQ(TakeMessages(), QStringList{"The last adventure could not be read: " + c.Reason});
            EXPECT_EQ(Main->ActiveAdventure(), nullptr);
            EXPECT_EQ(Main->MapForm()->CurrentPage(), Main->WelcomeForm());
            EXPECT_TRUE(Main->WelcomeForm()->btnOpen->isVisible());
            EXPECT_TRUE(Main->WelcomeForm()->btnNew->isVisible());
            EXPECT_EQ(Main->MyParty()->Characters(), members);
            EXPECT_TRUE(Main->MyDroppedOffParty()->Characters().empty());
        }
        Action("actSave")->trigger();
        EXPECT_EQ(TakeMessages(), QStringList{"Please load an adventure first."});
        EXPECT_EQ(row(), before);
    }

    // Both ways to another adventure still answer: New Adventure opens the creator, ...
    const int dialogs = Prompts.DialogCount;
    Data->SetChatKey(QStringLiteral("sk-test"));
    Main->WelcomeForm()->btnNew->click();
    EXPECT_EQ(Prompts.DialogCount, dialogs + 1);
    EXPECT_TRUE(TakeMessages().isEmpty());
    // ... and the import asks for its file.
    Action("actImportAdventure")->trigger();
    EXPECT_EQ(Prompts.Questions.size(), 1);
    EXPECT_TRUE(TakeMessages().isEmpty());
}

// A party start-up could not read is not "no party": opening and importing
// name the file's fault and what to do about it.
TEST_F(FailedCommandsTest, WithThePartyUnreadOpeningAndImportingNameTheFilesFault) {
    RestartAfter([](SQLite::Database& Db) { Db.exec("DROP TABLE Party"); });
    ASSERT_EQ(TakeMessages().size(), 1);
    ASSERT_TRUE(Main->MyParty()->Characters().empty());
    const QString told = QStringLiteral("The party could not be read. ") + DataFileState(TDataFault::dfDamaged, Db) +
                         QStringLiteral(". ") + DataFileRemedy(TDataFault::dfDamaged, Db);
    Main->WelcomeForm()->btnOpen->click();
    EXPECT_EQ(TakeMessages(), QStringList{told});
    Action("actImportAdventure")->trigger();
    EXPECT_EQ(TakeMessages(), QStringList{told});
    EXPECT_TRUE(Prompts.Questions.isEmpty());
}

// The last members starve on a step in the wilderness while the disk is full:
// the defeat page shows a party that is gone (no member on the sheet, no gold,
// nothing on the status bar, the party not walked on), and the party that
// could not be cleared from the file is told once the key is handled.
TEST_F(FailedCommandsTest, ADefeatOnAFullDiskClearsTheScreenAndTellsTheFailedSave) {
    Main->LoadAdventure(Stored.get());
    ASSERT_NO_FATAL_FAILURE(FocusMap());
    const int pages = Data->Connection().execAndGet("PRAGMA page_count").getInt();
    Data->Connection().exec("PRAGMA max_page_count = " + std::to_string(pages));
    TParty& party = *Main->MyParty();
    party.FoodStatus = fsStarving;
    party.Chest->InventoryItems.clear();
    for (TBaseCharacter* member : party.Characters())
        member->HitPoints = 1;
    party.Characters()[0]->Description = QString(200000, 'p'); // each save needs new pages
    for (int step = 0; step < 14; ++step)
        Release(step % 2 ? VK_LEFT : VK_RIGHT);
    ASSERT_EQ(party.Characters().size(), 2u);
    const QPoint before = Pos();
    Release(VK_RIGHT);

    EXPECT_EQ(Main->MapForm()->CurrentPage(), Main->WelcomeForm());
    EXPECT_TRUE(party.Characters().empty());
    EXPECT_TRUE(party.Chest->InventoryItems.empty());
    EXPECT_EQ(Main->MapForm()->cmbCharacter->count(), 0);
    for (int panel = 0; panel < 5; ++panel)
        EXPECT_EQ(Main->StatusPanel(panel)->text().toStdString(), panel ? "" : "Open an adventure to start...")
            << "panel " << panel;
    EXPECT_EQ(Pos(), before);
    EXPECT_EQ(
        TakeMessages(),
        QStringList{
            "The party could not be saved: database or disk is full. Free some space on the disk, then try again."});
}

// The stored text brings the person the party escorts into the party as it is
// read; an adventure refused after the read (here: already won) leaves the
// party as it was, however often it is opened.
TEST_F(FailedCommandsTest, AnAdventureRefusedAfterItsReadAddsNobodyToTheParty) {
    auto escorted = std::make_unique<TBaseCharacter>(true);
    escorted->Title = QStringLiteral("Pip");
    escorted->HitPoints = 3;
    escorted->InCustody = true;
    Main->MyParty()->Add(std::move(escorted));
    Stored->Completed = true;
    RestartAfter([](SQLite::Database&) {});
    ASSERT_TRUE(TakeMessages().isEmpty());
    ASSERT_EQ(Main->MyParty()->Characters().size(), 2u);
    for (int attempt = 0; attempt < 2; ++attempt) {
        Main->WelcomeForm()->btnOpen->click();
        EXPECT_EQ(TakeMessages(), QStringList{"You have completed this adventure. Time to create a new one!"});
        EXPECT_EQ(Main->MyParty()->Characters().size(), 2u);
    }
}

namespace {

// Whatever event it is given, its handling fails as nothing in the game foresaw.
class TFailingReceiver : public QObject {
public:
    explicit TFailingReceiver(std::function<void()> AFail) : Fail(std::move(AFail)) {}

protected:
    bool event(QEvent*) override {
        Fail();
        return true;
    }

private:
    std::function<void()> Fail;
};

} // namespace

// What no command, key, timer tick or event handler foresaw (a dialog that breaks
// as it opens, or a failure that is not even a standard exception) is told once
// the event has returned, and the game goes on where it was.
TEST_F(FailedCommandsTest, AFailureNothingForesawIsToldAndTheGameGoesOn) {
    Stored->StartX = 2;
    Stored->StartY = 2;
    auto chest = std::make_unique<TContainerOfInventory>(true);
    chest->X = 3;
    chest->Y = 2;
    AddItem(*chest, QStringLiteral("Torch"));
    Stored->GetWildernessMap()->Chests.push_back(std::move(chest));
    Main->LoadAdventure(Stored.get());
    ASSERT_NO_FATAL_FAILURE(FocusMap());
    const QPoint start = Pos();
    auto& application = dynamic_cast<TGuardedApplication&>(*QCoreApplication::instance());
    const std::unique_ptr<TEngineHost> engineHost = MakeMainEngineHost(*Main);
    QAction* transfer = nullptr;
    for (QAction* action : Main->findChildren<QAction*>())
        if (action->text() == QStringLiteral("Transfer Inventory"))
            transfer = action;
    ASSERT_NE(transfer, nullptr);

    using TFail = std::function<void()>;
    const struct {
        const char* Kind;
        TFail Fail;
        QString Told; // the end of the one message
    } failures[] = {
        {"standard", [] { throw std::runtime_error("the dialog broke"); }, "the dialog broke"},
        {"not standard", [] { throw 42; }, "An unexpected failure occurred."},
    };
    const auto dialogFails = [this](const TFail& Fail) {
        Prompts.OnDialog = [Fail](QDialog&) -> int {
            Fail();
            return QDialog::Rejected;
        };
    };
    const struct {
        const char* Name;
        std::function<void(const TFail&)> Run;
    } paths[] = {
        {"File menu command",
         [&](const TFail& Fail) {
             dialogFails(Fail);
             Action("actValidateChat")->trigger();
         }},
        {"Inventory menu command",
         [&](const TFail& Fail) {
             dialogFails(Fail);
             transfer->trigger();
         }},
        {"key",
         [&](const TFail& Fail) {
             Main->TransferFromChest = [Fail](TContainerOfInventory*) { Fail(); };
             FocusMap();
             Release(KeyOfChar('G'));
             Release(VK_RIGHT);
         }},
        {"engine's timer tick", [&](const TFail& Fail) { TTickGuard().Run(engineHost.get(), Fail); }},
        {"event of the application",
         [&](const TFail& Fail) {
             application.TellFailure = [this](const QString& Text) { Main->ShowAppMessageLater(Text); };
             TFailingReceiver receiver(Fail);
             QEvent event(QEvent::User);
             QCoreApplication::sendEvent(&receiver, &event);
             application.TellFailure = nullptr;
         }},
    };
    for (const auto& path : paths)
        for (const auto& failure : failures) {
            SCOPED_TRACE(std::string(path.Name) + ", " + failure.Kind);
            EXPECT_NO_THROW(path.Run(failure.Fail));
            Messages();
            const QStringList told = TakeMessages();
            EXPECT_EQ(told.size(), 1) << told.join('\n').toStdString();
            EXPECT_TRUE(told.size() == 1 && told[0].endsWith(failure.Told)) << told.join('\n').toStdString();
            EXPECT_EQ(Main->ActiveAdventure(), Stored.get());
            EXPECT_EQ(Pos(), start);
        }
    Prompts.OnDialog = nullptr;
    Main->SetActiveAdventure(nullptr);
}

// The stored party (cleared for a new adventure's new party) or the stored
// adventures (replaced by an import) cannot be deleted: the player is told what
// could not be done, and the game stays on the welcome page with the party as
// it was.
TEST_F(FailedCommandsTest, AStoreThatCannotBeDeletedIsToldAndNothingElseHappens) {
    Main->SaveParty();
    Store(*Stored);
    Data->SetChatKey(QStringLiteral("sk-test"));
    for (const char* table : {"Party", "Adventures"})
        Data->Connection().exec(std::string("CREATE TRIGGER Refuse") + table + " BEFORE DELETE ON " + table +
                                " BEGIN SELECT RAISE(ABORT, 'the disk refused'); END");
    const QString file = ProgramFile(QStringLiteral("fresh.json"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(MakeAdventure(QStringLiteral("Fresh Start"))->SaveToJSON(false, true).toUtf8());
    }
    const struct {
        const char* Name;
        std::function<void()> Prepare;
        std::function<void()> Run;
        QString Told;
    } commands[] = {
        {"Import Adventure", [] {},
         [&] {
             Prompts.FileAnswers.push_back(file);
             Prompts.YesNoAnswers.push_back(true);
             Action("actImportAdventure")->trigger();
         },
         "The stored adventures could not be deleted: the disk refused. "},
        // A player with no party left builds one for the new adventure.
        {"New Adventure", [&] { Main->MyParty()->Clear(); }, [&] { Main->WelcomeForm()->btnNew->click(); },
         "The stored party could not be cleared: the disk refused. "},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.Name);
        command.Prepare();
        const QStringList party = PartyTitles();
        const int dialogs = Prompts.DialogCount;
        ASSERT_NO_THROW(command.Run());
        // What failed and why, then the remedy for the file.
        const QStringList told = TakeMessages();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].startsWith(command.Told)) << told[0].toStdString();
        EXPECT_EQ(Prompts.DialogCount, dialogs) << "no party editor, no creator";
        EXPECT_EQ(PartyTitles(), party);
        EXPECT_EQ(Main->ActiveAdventure(), nullptr);
        EXPECT_EQ(Main->MapForm()->CurrentPage(), Main->WelcomeForm());
    }
}

// An imported file brings its play (the people the party escorts, the party's
// food) into the party as it is read; a file whose read fails after that leaves
// the party as it was, however often it is tried.
TEST_F(FailedCommandsTest, AnImportWhoseReadFailsLeavesThePartyAsItWas) {
    auto escorted = std::make_unique<TBaseCharacter>(true);
    escorted->Title = QStringLiteral("Pip");
    escorted->InCustody = true;
    Main->MyParty()->Add(std::move(escorted));
    Main->MyParty()->FoodStatus = fsStarving;
    const QString written = Stored->SaveToJSON(false, false);
    const auto gone = Main->MyParty()->Remove(Main->MyParty()->Characters().back());
    Main->MyParty()->FoodStatus = fsWellFeed;
    const qsizetype escorts = written.indexOf(QStringLiteral("\"characters in custody\""));
    ASSERT_GT(escorts, 0);
    QString play = written.mid(escorts).trimmed();
    ASSERT_TRUE(play.endsWith(QLatin1Char('}')));
    play.chop(1);
    // The play first, then places cut off in their middle.
    const QString broken =
        QStringLiteral("{\"food status\": 4, ") + play + QStringLiteral(", \"locations\": [{\"title\": \"Wil");
    const QString file = ProgramFile(QStringLiteral("broken.json"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(broken.toUtf8());
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        Prompts.FileAnswers.push_back(file);
        Prompts.YesNoAnswers.push_back(true);
        Action("actImportAdventure")->trigger();
        const QStringList told = TakeMessages();
        ASSERT_EQ(told.size(), 2) << told.join('\n').toStdString();
        EXPECT_TRUE(told[0].startsWith(QStringLiteral("The adventure could not be read: "))) << told[0].toStdString();
        EXPECT_EQ(PartyTitles(), (QStringList{"Mira", "Brom"}));
        EXPECT_EQ(Main->MyParty()->FoodStatus, fsWellFeed);
        EXPECT_EQ(Main->ActiveAdventure(), nullptr);
    }
}

// The last members die of poison on a step of the walk: the defeat page has
// cleared the status bar, and the step, which found the party gone, neither
// counts down to the next meal nor moves.
TEST_F(FailedCommandsTest, APartyLostToPoisonTakesNoFurtherStep) {
    TRandomScope random;
    Main->LoadAdventure(Stored.get());
    ASSERT_NO_FATAL_FAILURE(FocusMap());
    for (TBaseCharacter* member : Main->MyParty()->Characters()) {
        member->Poisoned = true;
        member->HitPoints = 1;
    }
    for (int step = 0; step < 3; ++step)
        Release(step % 2 ? VK_LEFT : VK_RIGHT);
    ASSERT_EQ(Main->MyParty()->Characters().size(), 2u);
    const QPoint before = Pos();
    random.Source().Script({4, 4}); // the poison's damage to each
    Release(VK_RIGHT);
    EXPECT_FALSE(random.Source().HasScript());
    EXPECT_TRUE(Main->MyParty()->Characters().empty());
    EXPECT_EQ(Main->MapForm()->CurrentPage(), Main->WelcomeForm());
    for (int panel = 0; panel < 5; ++panel)
        EXPECT_EQ(Main->StatusPanel(panel)->text().toStdString(), panel ? "" : "Open an adventure to start...")
            << "panel " << panel;
    EXPECT_EQ(Pos(), before);
}

// No store is open (start-up could not open the game data file): the defeat
// still takes the fallen party's chest with it.
TEST_F(FailedCommandsTest, ADefeatWithNoStoreOpenLeavesNothingOfTheParty) {
    RestartAfter([](SQLite::Database&) {});
    Stop();
    {
        QFile damaged(Db);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(QByteArray(4096, 'x'));
    }
    Start();
    TakeMessages();
    ASSERT_FALSE(Data->IsOpen());
    Main->MyParty()->Add(PartyMember("Sela", 13, 9));
    Main->LoadAdventure(Stored.get());
    AddItem(*Main->MyParty()->Chest, QStringLiteral("Torch"));
    Main->MyParty()->Characters()[0]->HitPoints = 0;
    Main->UpdateParty();
    Messages();
    EXPECT_EQ(Main->MapForm()->CurrentPage(), Main->WelcomeForm());
    EXPECT_TRUE(Main->MyParty()->Characters().empty());
    EXPECT_TRUE(Main->MyParty()->Chest->InventoryItems.empty());
    Main->SetActiveAdventure(nullptr);
}

// Saves are refused this session: each death of the walk stores the party and
// meets the same refusal, which is told once, not in a box for every death.
TEST_F(FailedCommandsTest, TheDeathsOfAWalkTellTheRefusedSaveOnce) {
    Main->MyParty()->Add(PartyMember("Sela", 13, 9));
    RestartAfter([](SQLite::Database& Db) { Db.exec("DROP TABLE Spells"); });
    ASSERT_EQ(TakeMessages().size(), 1u) << "start-up's";
    Main->WelcomeForm()->btnOpen->click();
    ASSERT_NE(Main->ActiveAdventure(), nullptr);
    ASSERT_EQ(PartyTitles(), (QStringList{"Mira", "Brom", "Sela"}));
    QStringList told;
    for (int death = 0; death < 3; ++death) {
        Main->MyParty()->Characters()[0]->HitPoints = 0;
        Main->UpdateParty();
        Messages();
        told << TakeMessages();
    }
    EXPECT_TRUE(Main->MyParty()->Characters().empty());
    ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("The party could not be saved: nothing is saved into")));
    Main->SetActiveAdventure(nullptr);
}
