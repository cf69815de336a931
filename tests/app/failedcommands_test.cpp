// What the player's commands do when the game data cannot take what they
// would write, or cannot give back what was stored: each tells what it cannot
// do and why, the game stays where it was and goes on, and the file is left as
// it is. The commands are run as the player runs them: the welcome page's
// buttons, the menu items, the battle's end.
#include "app/welcomeform.h"
#include "tests/app/playfixture.h"
#include "world/inventoryitem.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <functional>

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
        QStringLiteral(": nothing is saved into the game data file %1, which was found damaged at start-up. Restore "
                       "it from a copy, or move it aside and the next start makes a new one.")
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
        // The last member falls: the defeat is whole on the screen, and the store
        // that could not be cleared is told once the battle's event has returned.
        {"Defeat", [&] { Main->MyParty()->Characters()[0]->HitPoints = 0; Main->MyParty()->Clear();
                         Main->EndBattle(false); Messages(); },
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
    EXPECT_EQ(TakeMessages(), QStringList{"The party could not be saved: database or disk is full"});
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
