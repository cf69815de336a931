// Start-up in an empty program folder, the settings read at start-up and what
// closing writes.
#include "app/apptheme.h"
#include "app/configurationform.h"
#include "ai/gmeventmanager.h"
#include "engines/battleengine.h"
#include "engines/indoorengine.h"
#include "engines/outdoorengine.h"
#include "app/welcomeform.h"
#include "platform/inifile.h"
#include "play/mapform.h"
#include "storage/questnote.h"
#include "tests/app/appfixture.h"
#include "tests/support/datafilefaults.h"
#include "tests/support/partymember.h"
#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/questitem.h"
#include "world/party.h"

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QComboBox>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <SQLiteCpp/Database.h>

#include <cerrno>
#include <functional>
#include <memory>

TEST_F(AppTest, FirstStartCreatesTheDatabaseAndShowsTheWelcomePage) {
    ApplyDarkTheme(*qApp); // as the program entry does, before the window
    Start();
    EXPECT_TRUE(QFile::exists(ProgramFile(QStringLiteral("Data/TorvelAdventure.db"))));
    EXPECT_TRUE(Data->IsOpen());
    EXPECT_EQ(frmMain, Main.get());
    EXPECT_EQ(Main->windowTitle(), QStringLiteral("    Torvel Adventures"));
    EXPECT_EQ(Main->size(), QSize(1400, 900));
    EXPECT_EQ(Main->MapForm()->CurrentPage(), Main->WelcomeForm());
    EXPECT_FALSE(Main->WelcomeForm()->HasPicture()); // none stored on a first run
    EXPECT_FALSE(Main->MapForm()->docChat->isVisibleTo(Main.get()));
    EXPECT_EQ(Main->StatusPanel(0)->text(), QStringLiteral("Open an adventure to start..."));
    EXPECT_EQ(Main->ActiveAdventure(), nullptr);
    EXPECT_NE(Main->Session().GameEvents(), nullptr);
    EXPECT_NE(Main->MyDroppedOffParty(), nullptr);
    EXPECT_EQ(GameContext()->MyDroppedOffParty(), Main->MyDroppedOffParty());
    EXPECT_EQ(Main->Session().MapMode(), mmOutDoor);
    ASSERT_NE(Main->MyParty(), nullptr);
    EXPECT_TRUE(Main->MyParty()->Characters().empty());
    EXPECT_EQ(Main->Session().PartyLevel(), 0);
    EXPECT_NE(Main->Session().GameMasterVoice(), nullptr);
    EXPECT_FALSE(Data->Monsters().empty());
    EXPECT_FALSE(Data->CommonWeapons().empty());
    EXPECT_FALSE(Data->CommonSpells().empty());
    // Nothing is written at start-up: no key, no settings file.
    EXPECT_FALSE(QFile::exists(IniPath()));
    EXPECT_TRUE(Prompts.Messages.isEmpty());

    Main->show();
    const QImage shot = Main->grab().toImage();
    EXPECT_EQ(shot.size(), QSize(1400, 900));
    shot.save(QStringLiteral("/tmp/torvel_welcome.png"));
}

TEST_F(AppTest, MissingSettingsGiveTheDefaults) {
    Start();
    EXPECT_TRUE(Main->Session().Options().AuGenerateImages);
    EXPECT_TRUE(Main->Session().Options().HighLightBattlePlayer);
    EXPECT_FALSE(Main->Session().Options().RepairBuildings);
    EXPECT_TRUE(Main->Session().Options().SoundLoops);
    EXPECT_TRUE(Main->Session().Options().SoundEffects);
    EXPECT_EQ(Main->Session().Options().GMVoice, QStringLiteral("None"));
    EXPECT_FALSE(Main->Session().Options().AICommandsBattle);
    EXPECT_EQ(Main->MapForm()->imgCharacter->height(), 46);
    EXPECT_TRUE(Data->ChatKey().isEmpty());
    EXPECT_EQ(Data->ModelNames().Cheaper, QStringLiteral("gpt-5-nano"));
}

TEST_F(AppTest, StoredSettingsAreReadAndMalformedOnesFallBack) {
    WriteIni("[Options]\r\nAutoGenerateImages=0\r\nHighlightBattlePlayer=abc\r\nWidth=1000\r\nHeight=700\r\n"
             "RepairBuildings=1\r\nAICommandsBattles=5\r\n"
             "[Sound]\r\nLoops=abc\r\nEffects=0\r\nGMVoice=\r\n[Layout]\r\nimgHeight=120\r\n"
             "[AI]\r\nLow Cost GTP Model=tiny-model\r\n");
    Start();
    EXPECT_FALSE(Main->Session().Options().AuGenerateImages);
    EXPECT_TRUE(Main->Session().Options().HighLightBattlePlayer); // not a number: the default
    EXPECT_EQ(Main->size(), QSize(1000, 700));
    EXPECT_TRUE(Main->Session().Options().RepairBuildings);
    EXPECT_TRUE(Main->Session().Options().AICommandsBattle); // any integer but 0 is true
    EXPECT_TRUE(Main->Session().Options().SoundLoops);       // not a number: the default
    EXPECT_FALSE(Main->Session().Options().SoundEffects);
    EXPECT_EQ(Main->Session().Options().GMVoice, QStringLiteral("None")); // present but empty
    EXPECT_EQ(Main->MapForm()->imgCharacter->height(), 120);
    EXPECT_EQ(Data->ModelNames().Cheaper, QStringLiteral("tiny-model"));
}

TEST_F(AppTest, ClosingWritesOnlyTheWindowSize) {
    const QByteArray before = "; kept as it is\n[Options]\nWidth=1000\nHeight=700\nRepairBuildings=1\n"
                              "[Sound]\nGMVoice=Nova\n";
    WriteIni(before);
    Start();
    Main->show();
    Main->resize(1234, 811);
    ASSERT_EQ(Main->size(), QSize(1234, 811));
    EXPECT_EQ(ReadIni(), before); // nothing written while running
    Stop();
    QByteArray expected = before;
    expected.replace("Width=1000", "Width=1234").replace("Height=700", "Height=811");
    EXPECT_EQ(ReadIni().toStdString(), expected.toStdString());
}

namespace {
QStringList CapturedMessages;
void CaptureMessage(QtMsgType, const QMessageLogContext&, const QString& Text) { CapturedMessages << Text; }
} // namespace

// Without a sound server the program makes no sound player, so nothing about
// sound is printed at start or close; with one, the players start quietly too.
TEST_F(AppTest, StartAndCloseWithoutASoundServerPrintNothingAboutSound) {
    CapturedMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(CaptureMessage);
    Start();
    Main->show();
    QCoreApplication::processEvents();
    Stop();
    qInstallMessageHandler(previous);
    for (const QString& message : CapturedMessages) {
        EXPECT_FALSE(message.contains(QStringLiteral("PulseAudio"), Qt::CaseInsensitive)) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("multimedia"), Qt::CaseInsensitive)) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("Failed to connect"))) << message.toStdString();
    }
}

TEST_F(AppTest, ClosingWhileMaximisedKeepsTheStoredSizeAndOpensMaximised) {
    const QByteArray before = "[Options]\r\nWidth=1000\r\nHeight=700\r\n";
    WriteIni(before);
    Start();
    EXPECT_FALSE(Main->OpensMaximized());
    Main->showMaximized();
    Stop();
    {
        const TIniFile ini(IniPath());
        EXPECT_EQ(ini.ReadInteger("Options", "Width", 0), 1000);
        EXPECT_EQ(ini.ReadInteger("Options", "Height", 0), 700);
        EXPECT_TRUE(ini.ReadBool("Options", "Maximized", false));
    }

    Start();
    EXPECT_TRUE(Main->OpensMaximized());
    EXPECT_EQ(Main->size(), QSize(1000, 700)); // the size it returns to
    Main->showNormal();
    Stop();
    EXPECT_FALSE(TIniFile(IniPath()).ReadBool("Options", "Maximized", true));
}

TEST_F(AppTest, ClosingPausesTheEngines) {
    Start();
    Main->show();
    Main->close();
    for (TPlayEngineSeam* engine : std::initializer_list<TPlayEngineSeam*>{
             Main->Session().OutDoorEngine(), Main->Session().IndoorEngine(), Main->Session().BattleEngine()})
        EXPECT_TRUE(engine->Paused());
}

TEST_F(AppTest, TheStoredWelcomePictureIsShown) {
    Start();
    QImage picture(55, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkRed);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    Data->SaveArtWork(QStringLiteral("Welcome"), QString::fromLatin1(png.toBase64()));
    Stop();

    Start(); // the same program folder: the stored picture is found at start-up
    EXPECT_TRUE(Main->WelcomeForm()->HasPicture());
    Main->WelcomeForm()->Init(QStringLiteral("not a picture"));
    EXPECT_FALSE(Main->WelcomeForm()->HasPicture());
}

TEST_F(AppTest, WelcomeButtonsReachTheirCommands) {
    Start();
    Main->WelcomeForm()->btnNew->click();
    Main->WelcomeForm()->btnOpen->click();
    EXPECT_EQ(Prompts.Messages,
              (QStringList{QStringLiteral("Please enter your OpenAI API Key first using the options."),
                           QStringLiteral("You need to create an adventure first.")}));
    Main->WelcomeForm()->btnOptions->click();
    EXPECT_EQ(Main->MapForm()->CurrentPage(), static_cast<QWidget*>(Main->ConfigurationForm()));
}

TEST_F(AppTest, LogLinesGoOnTopWithoutSizeAndBoldTags) {
    Start();
    Main->LogMessage(QStringLiteral("[B]First[/B]"));
    Main->LogBattleMessage(QStringLiteral("[SIZE=11]Second[/SIZE] [COLOR=#808080]grey[/COLOR]"));
    EXPECT_EQ(Main->MapForm()->LogText(), QStringLiteral("Second [COLOR=#808080]grey[/COLOR]\nFirst"));
}

// The rule itself is tested in the world model; the window works it out on its party.
TEST_F(AppTest, TheMainWindowWorksOutItsPartysLevel) {
    Start();
    TParty& party = *Main->MyParty();
    party.Add(PartyMember("Dead one", 18, 0));
    party.Add(PartyMember("Aldo", 14, 5));
    EXPECT_EQ(Main->CalculatePartyLevel(), 2);
    EXPECT_EQ(party.Characters().size(), 1u);
}

TEST_F(AppTest, TheOpenAdventureItsQuestsAndDeedsReachTheWorldModel) {
    Start();
    EXPECT_TRUE(GameContext()->ActiveQuests().empty()); // no adventure open
    TAdventure adventure;
    auto quest = std::make_unique<TQuestItem>(&adventure);
    quest->ID = 7;
    quest->IDOfNPCGivingTheQuest = 3;
    quest->MonsterToDefeatID = 9;
    quest->EndsGame = true;
    quest->QuestType = qtSlay;
    adventure.QuestItems.push_back(std::move(quest));
    Main->SetActiveAdventure(&adventure);
    EXPECT_EQ(GameContext()->ActiveAdventure(), &adventure);
    GameContext()->SetDeeds(QStringLiteral("The party slew a troll."));
    EXPECT_EQ(Main->Session().GameEvents()->Deeds, QStringLiteral("The party slew a troll."));
    const std::vector<TQuestFacts> quests = GameContext()->ActiveQuests();
    Main->SetActiveAdventure(nullptr);
    ASSERT_EQ(quests.size(), 1u);
    EXPECT_EQ(quests[0].ID, 7);
    EXPECT_EQ(quests[0].IDOfNPCGivingTheQuest, 3);
    EXPECT_EQ(quests[0].MonsterToDefeatID, 9);
    EXPECT_TRUE(quests[0].EndsGame);
    EXPECT_TRUE(quests[0].IsSlayQuest);
}

TEST_F(AppTest, QuestNotesAndThePartyLevelReachTheWorldModel) {
    Start();
    auto note = std::make_unique<TQuestNoteItem>();
    note->QuestID = 5;
    note->Notes = QStringLiteral("Received the amulet");
    Data->AddQuestNote(std::move(note));
    EXPECT_TRUE(GameContext()->QuestItemAlreadyReceived(5));
    EXPECT_FALSE(GameContext()->QuestItemAlreadyReceived(6));
    Main->MyParty()->Add(PartyMember("Aldo", 16, 5)); // level 3
    Main->Session().UpdatePartyLevel();
    EXPECT_EQ(GameContext()->CurrentPartyLevel(), 3);
}

TEST_F(AppTest, SaveLayoutNeedsAnOpenAdventureAndStoresPanelsAndPortraitHeight) {
    Start();
    Main->SaveLayout();
    EXPECT_EQ(Prompts.Messages, QStringList{QStringLiteral("Please load an adventure first.")});
    EXPECT_FALSE(QFile::exists(ProgramFile(QStringLiteral("AdventuresLayout.ini"))));

    TAdventure adventure;
    Main->SetActiveAdventure(&adventure);
    Main->MapForm()->imgCharacter->setFixedHeight(90);
    Main->SaveLayout();
    Main->SetActiveAdventure(nullptr);
    EXPECT_TRUE(QFile::exists(ProgramFile(QStringLiteral("AdventuresLayout.ini"))));
    EXPECT_EQ(Main->IniFile()->ReadInteger("Layout", "imgHeight", 0), 90);
    Stop();
    Start();
    EXPECT_EQ(Main->MapForm()->imgCharacter->height(), 90);
}

TEST_F(AppTest, PartyRefreshListsTheLivingAndShowsTheMemberAsked) {
    Start();
    TParty& party = *Main->MyParty();
    party.Add(PartyMember("Aldo", 14, 5));
    party.Add(PartyMember("Fallen", 14, 0));
    TBaseCharacter* bera = party.Add(PartyMember("Bera", 16, 5));
    Main->UpdateParty();
    EXPECT_EQ(Main->MapForm()->cmbCharacter->count(), 0); // no adventure open: nothing changes
    TAdventure adventure;
    Main->SetActiveAdventure(&adventure);
    Main->UpdateParty();
    ASSERT_EQ(Main->MapForm()->cmbCharacter->count(), 2);
    EXPECT_EQ(Main->MapForm()->cmbCharacter->itemText(1), QStringLiteral("Bera"));
    EXPECT_EQ(Main->MapForm()->cmbCharacter->currentText(), QStringLiteral("Aldo"));
    GameContext()->ShowPartyMember(bera);
    EXPECT_EQ(Main->MapForm()->SelectedCharacter(), bera);
    EXPECT_EQ(Main->MapForm()->cmbCharacter->currentText(), QStringLiteral("Bera"));
    Main->ShowBattleCharacter(nullptr);
    EXPECT_TRUE(Main->MapForm()->cmbCharacter->currentText().isEmpty());
    Main->SetActiveAdventure(nullptr);
}

TEST_F(AppTest, TheStoredPartyIsLoadedAtStartUpWithItsEquipment) {
    Start();
    auto stored = std::make_unique<TParty>();
    TBaseCharacter* member = stored->Add(PartyMember("Aldo", 16, 5));
    member->Possesions->Weapons = {Data->CommonWeapons().at(1)};
    Data->SaveParty(stored.get());
    Stop();

    Start(); // the same program folder
    ASSERT_EQ(Main->MyParty()->Characters().size(), 1u);
    const TBaseCharacter* loaded = Main->MyParty()->Characters()[0];
    EXPECT_EQ(loaded->Title, QStringLiteral("Aldo"));
    ASSERT_EQ(loaded->Possesions->Weapons.size(), 1u);
    EXPECT_EQ(loaded->Possesions->Weapons[0], Data->CommonWeapons().at(1));
    EXPECT_EQ(Main->Session().PartyLevel(), loaded->GetLevel());
    EXPECT_EQ(Main->MyParty()->Chest->InventoryItems.at(0)->ItemType, itGold);
}

// On a first start no welcome picture is stored: the title, the text and the
// buttons close up in the middle of the page, leaving no hole for the picture.
namespace {
QByteArray FileBytes(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void WriteAt(const QString& Path, qint64 Offset, const QByteArray& Bytes) {
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(Offset));
    ASSERT_EQ(f.write(Bytes), Bytes.size());
}
// The file's version row deleted (in the older journal mode first, when asked)
// and the page that holds the party's rows garbled.
void LoseVersionAndSpoilParty(const QString& Db, bool OlderJournalMode) {
    int page = 0;
    int pageSize = 0;
    {
        SQLite::Database db(Db.toStdString(), SQLite::OPEN_READWRITE);
        if (OlderJournalMode)
            db.exec("PRAGMA journal_mode = DELETE");
        db.exec("DELETE FROM DBVersion");
        page = db.execAndGet("SELECT rootpage FROM sqlite_master WHERE name = 'Party'").getInt();
        pageSize = db.execAndGet("PRAGMA page_size").getInt();
    }
    ASSERT_GT(page, 1);
    WriteAt(Db, qint64(page - 1) * pageSize, QByteArray(pageSize, '\x5a'));
}
} // namespace

// What start-up could not read is told once: the file, what is wrong with it
// (damaged only when its contents are), what could not be read and why. The
// file and its write-ahead log are neither written over nor seeded again, also
// when the read that fails is the party's, after the data module's start-up;
// the game still starts; a File > Save then says that nothing is saved into the
// file, and nothing is.
TEST_F(AppTest, AFileStartUpCouldNotReadIsToldOnceAndLeftAsItIs) {
    struct TCase {
        const char* Name;
        std::function<void(const QString& Db)> Spoil;
        const char* State;   // what the message says of the file
        const char* Line;    // a line the message holds
        const char* Refused; // what a save is told
        // What holds while the game runs, given the file (nullptr: nothing).
        std::function<std::shared_ptr<void>(const QString& Db)> During;
    };
    const QString goesOn = QStringLiteral(". The game goes on without what could not be read and saves nothing into "
                                          "the file this session, so that what it holds is not written over:\n");
    // clang-format off
    const TCase cases[] = {
        {"catalogue table dropped",
         [](const QString& Db) { SQLite::Database(Db.toStdString(), SQLite::OPEN_READWRITE).exec("DROP TABLE Spells"); },
         "is damaged", "the spells: no such table: Spells", "was found damaged at start-up", nullptr},
        {"garbled pages", [](const QString& Db) { WriteAt(Db, 8192, QByteArray(QFileInfo(Db).size() - 8192, '\x5a')); },
         "is damaged", "database disk image is malformed", "was found damaged at start-up", nullptr},
        {"not a database at all", [](const QString& Db) { WriteAt(Db, 0, QByteArray(100, 'x')); },
         "is damaged", "the database: file is not a database", "was found damaged at start-up", nullptr},
        // A folder that takes no new file, as a read-only program folder (the
        // engine's log file cannot be made beside the database).
        {"folder takes no new file", [](const QString& Db) { ASSERT_TRUE(QDir().mkpath(Db + "-wal")); },
         "could not be opened for writing: the file or its folder may be read-only",
         "the database: unable to open database file", "could not be opened for writing at start-up", nullptr},
        // A file its user may not write, in a folder the user can write.
        {"file its user may not write", [](const QString&) {},
         "could not be opened for writing: the file or its folder may be read-only",
         "the database: attempt to write a readonly database", "could not be opened for writing at start-up",
         [](const QString& Db) { return std::make_shared<TFileItsUserMayNotWrite>(Db); }},
        {"disk full to the last block", [](const QString&) {},
         "could not be written: the disk is full", "the database: disk I/O error",
         "could not be written at start-up: the disk was full",
         [](const QString&) { return std::make_shared<TSharedMemoryCannotGrow>(ENOSPC); }},
        {"older journal mode, the party's table gone",
         [](const QString& Db) {
             SQLite::Database db(Db.toStdString(), SQLite::OPEN_READWRITE);
             db.exec("PRAGMA journal_mode = DELETE");
             db.exec("DROP TABLE Party");
         },
         "is damaged", "the party: no such table: Party", "was found damaged at start-up", nullptr},
        {"a killed session's log dropped the party's table",
         [](const QString& Db) { LeaveLogOfAKilledSession(Db, "DROP TABLE Party"); },
         "is damaged", "the party: no such table: Party", "was found damaged at start-up", nullptr},
        // Start-up would seed the file again, but learns of the damage first.
        {"version row gone, the party's page garbled",
         [](const QString& Db) { LoseVersionAndSpoilParty(Db, false); },
         "is damaged", "the party: database disk image is malformed", "was found damaged at start-up", nullptr},
        {"older journal mode, version row gone, the party's page garbled",
         [](const QString& Db) { LoseVersionAndSpoilParty(Db, true); },
         "is damaged", "the party: database disk image is malformed", "was found damaged at start-up", nullptr},
    };
    // clang-format on
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(QDir(ProgramFile(QStringLiteral("Data"))).removeRecursively());
        Start();
        const QString db = Data->DatabaseFileName();
        Stop();
        c.Spoil(db);
        const QByteArray found = FileBytes(db);
        const QByteArray foundLog = FileBytes(db + "-wal");
        Prompts.Messages.clear();
        const std::shared_ptr<void> during = c.During ? c.During(db) : nullptr;

        Start();
        Main->OpenOnScreen();
        ASSERT_EQ(Prompts.Messages.size(), 1) << Prompts.Messages.join("\n---\n").toStdString();
        const QString message = Prompts.Messages[0];
        const QString head = QStringLiteral("The game data file %1 ").arg(db);
        EXPECT_TRUE(message.startsWith(head + QString::fromLatin1(c.State))) << message.toStdString();
        EXPECT_EQ(message.contains(QStringLiteral("damaged")), QString::fromLatin1(c.State).contains("damaged"));
        EXPECT_TRUE(message.contains(goesOn)) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.Line))) << message.toStdString();
        EXPECT_EQ(Main->MapForm()->CurrentPage(), Main->WelcomeForm());
        // What the player can do about the file ends both the start-up message and every refusal.
        const QString remedy =
            QString::fromLatin1(c.Refused).contains("for writing")
                ? QStringLiteral("Make the file and its folder writable, or move the file aside together with "
                                 "TorvelAdventure.db-wal and TorvelAdventure.db-shm beside it, and the next start "
                                 "makes a new one.")
            : QString::fromLatin1(c.Refused).contains("disk was full")
                ? QStringLiteral("Free some space on the disk, then start the game again.")
                : QStringLiteral("Move it aside together with TorvelAdventure.db-wal and TorvelAdventure.db-shm "
                                 "beside it; then restore it from a copy, or the next start makes a new one.");
        EXPECT_TRUE(message.endsWith(QLatin1Char('\n') + remedy)) << message.toStdString();
        // A file that could not be opened keeps its adventures out of reach; the
        // player is not sent to make a first one.
        if (!Data->IsOpen()) {
            Prompts.Messages.clear();
            Main->OpenLastAdventure();
            EXPECT_EQ(Prompts.Messages, QStringList{head + QString::fromLatin1(c.State) + ". " + remedy});
        }

        TAdventure adventure;
        Main->SetActiveAdventure(&adventure);
        Prompts.Messages.clear();
        Main->FileSave();
        const QString refused = QStringLiteral(": nothing is saved into the game data file %1, which %2. %3")
                                    .arg(db, QString::fromLatin1(c.Refused), remedy);
        // The adventure and the party are one save, refused once.
        EXPECT_EQ(Prompts.Messages,
                  QStringList{QStringLiteral("The adventure and the party could not be saved") + refused});
        EXPECT_FALSE(Main->MapForm()->LogText().contains(QStringLiteral("Campaign saved.")));
        Main->SetActiveAdventure(nullptr);
        Stop();
        EXPECT_TRUE(FileBytes(db) == found);
        EXPECT_TRUE(FileBytes(db + "-wal") == foundLog);
    }
}

// Closing the main window while a start-up message is up ends the program as
// its entry runs it: at once, with exit code 0.
TEST_F(AppTest, ClosingTheWindowWhileAStartUpMessageIsUpEndsTheProgram) {
    struct TClosingPrompts : TAnsweringPrompts {
        std::function<void()> WhileUp;
        void ShowMessage(QWidget* Parent, const QString& Text) override {
            TAnsweringPrompts::ShowMessage(Parent, Text);
            // The box's own loop, as a message box runs one.
            QEventLoop box;
            QTimer::singleShot(0, &box, WhileUp);
            QTimer::singleShot(5000, &box, [&box] { box.exit(1); });
            box.exec();
        }
    } prompts;
    SetUserPrompts(&prompts);
    Start();
    const QString db = Data->DatabaseFileName();
    Stop();
    WriteAt(db, 0, QByteArray(100, 'x'));
    Start();
    Main->EndProgram = [] { QCoreApplication::exit(0); };
    QElapsedTimer sinceClose;
    prompts.WhileUp = [&] {
        sinceClose.start();
        Main->close();
    };
    // Should the program not end, the loop is ended after a while with another code.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    giveUp.start(5000);

    EXPECT_EQ(Main->RunOnScreen(), 0);
    EXPECT_LT(sinceClose.elapsed(), 1000);
    EXPECT_EQ(prompts.Messages.size(), 1);
    EXPECT_TRUE(prompts.Messages.value(0).contains(QStringLiteral("is damaged")))
        << prompts.Messages.value(0).toStdString();
    Main->EndProgram = nullptr;
    Stop();
    SetUserPrompts(&Prompts);
}

// A whole file kept in the older journal mode is switched to the write-ahead
// log once start-up has read all of it.
TEST_F(AppTest, StartUpSwitchesAWholeFileInTheOlderJournalModeToTheLog) {
    Start();
    const QString db = Data->DatabaseFileName();
    Stop();
    const auto journalMode = [&] {
        SQLite::Database own(db.toStdString(), SQLite::OPEN_READWRITE);
        return std::string(own.execAndGet("PRAGMA journal_mode").getText());
    };
    SQLite::Database(db.toStdString(), SQLite::OPEN_READWRITE).exec("PRAGMA journal_mode = DELETE");
    ASSERT_EQ(journalMode(), "delete");
    Start();
    EXPECT_TRUE(Prompts.Messages.isEmpty());
    EXPECT_EQ(journalMode(), "wal");
}

TEST_F(AppTest, TheWelcomePageWithoutAPictureLeavesNoHole) {
    Start();
    Main->resize(1366, 768);
    Main->show();
    QCoreApplication::processEvents();
    TfrmWelcome& page = *Main->WelcomeForm();
    ASSERT_FALSE(page.HasPicture());
    const int textEnd = page.lblMessage->geometry().bottom();
    const int buttonsTop = page.grpStarted->geometry().top();
    EXPECT_LT(buttonsTop - textEnd, 60);
    // The block is centred: as much room above the title as below the buttons.
    const int above = page.lblTitle->geometry().top();
    const int below = page.height() - page.grpStarted->geometry().bottom();
    EXPECT_LT(std::abs(above - below), 40);
}
