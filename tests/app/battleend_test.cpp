// Battles in the main window: the start on the battle engine, a won battle's
// quest, award, deed and loot, a cleared dungeon crawl, and the defeat.
#include "ai/gmeventmanager.h"
#include "app/apptheme.h"
#include "app/welcomeform.h"
#include "engines/battleengine.h"
#include "platform/picturetext.h"
#include "play/awardforms.h"
#include "widgets/waitform.h"
#include "storage/questnote.h"
#include "tests/app/playfixture.h"
#include "tests/support/fakeopenai.h"
#include "world/monster.h"
#include "world/monstercharacter.h"
#include "world/questitem.h"

#include <QPushButton>
#include <QStyle>
#include <SQLiteCpp/Database.h>

namespace {

class BattleEndTest : public PlayTest {
protected:
    TFakeOpenAiServer Server;
    TScopedBaseUrl BaseUrl{Server.BaseUrl()};
    std::unique_ptr<TAdventure> Adventure = MakeAdventure();
    QStringList Dialogs;
    int Loots = 0;
    QString LootTitle;

    void SetUp() override {
        PlayTest::SetUp();
        Data->SetChatKey(QStringLiteral("sk-test"));
        Server.ReplyWhenAsked("Write a short and focused story", TFakeOpenAiServer::ChatText("Legends they became."));
        Prompts.OnDialog = [this](QDialog& Dialog) {
            Dialogs << Dialog.metaObject()->className();
            return int(QDialog::Accepted);
        };
        Main->TransferLoot = [this](TParty* Loot) {
            ++Loots;
            LootTitle = Loot->Characters().empty() ? QString() : Loot->Characters()[0]->Title;
        };
    }
    // A monster character of the adventure in a party of its own in Location.
    TMonsterCharacter* AddMonster(TLocation& Location, int ID, const QString& Title) {
        auto monster = std::make_unique<TMonsterCharacter>();
        monster->ID = ID;
        monster->Title = Title;
        monster->HitPoints = 5;
        TMonsterCharacter* raw = monster.get();
        Location.Parties.push_back(std::make_unique<TParty>());
        Location.Parties.back()->Add(std::move(monster));
        return raw;
    }
    // A quest of the adventure to slay the monster of that ID.
    TQuestItem* AddSlayQuest(int ID, int MonsterID) {
        auto quest = std::make_unique<TQuestItem>(Adventure.get());
        quest->ID = ID;
        quest->QuestType = qtSlay;
        quest->MonsterToDefeatID = MonsterID;
        return Adventure->QuestItems.emplace_back(std::move(quest)).get();
    }
    // The battle's start as an engine posts it, and its won end.
    void Fight(TMonsterCharacter* Monster) {
        Main->Session().MeetInBattle(Monster);
        PostWindowMessage(Main.get(), WM_START_BATTLE);
        Messages();
        ASSERT_EQ(Main->Session().MapMode(), mmBattle);
        Monster->HitPoints = 0;
    }
    int Deeds(TAventutreActionType Type) const {
        return static_cast<int>(std::count_if(Main->Session().GameEvents()->ActionItems.begin(),
                                              Main->Session().GameEvents()->ActionItems.end(),
                                              [Type](const auto& Deed) { return Deed->ActionType == Type; }));
    }
};

} // namespace

TEST_F(BattleEndTest, AWinAgainstASlayQuestMonsterCompletesTheQuestAndReturns) {
    TMonsterCharacter* wolf = AddMonster(*Adventure->GetWildernessMap(), 40, "Grey Wolf");
    TQuestItem* slay = AddSlayQuest(7, 40);
    slay->NewCampaingKnowledge = " The road is safe.";
    auto note = std::make_unique<TQuestNoteItem>();
    note->Title = "Hunt the wolf";
    note->QuestID = 7;
    Data->SaveQuestNotes(Data->AddQuestNote(std::move(note)));
    Main->LoadAdventure(Adventure.get());

    ASSERT_NO_FATAL_FAILURE(Fight(wolf));
    Main->EndBattle(false);
    EXPECT_TRUE(slay->Commpleted);
    EXPECT_EQ(Main->MapForm()->LogText().count("Grey Wolf has been defeated. The road is safe."), 1);
    EXPECT_EQ(Dialogs, QStringList{"TfrmQuestCompleted"});
    Data->LoadQuestNotes();
    ASSERT_EQ(Data->QuestNotes().size(), 1u);
    EXPECT_TRUE(Data->QuestNotes()[0]->Completed);
    EXPECT_EQ(Loots, 1);
    EXPECT_EQ(LootTitle, "Grey Wolf");
    // The deed is kept with the voice "None".
    EXPECT_EQ(Deeds(atMonsterKilled), 1);
    Messages();
    EXPECT_EQ(Main->Session().MapMode(), mmOutDoor);
}

// The completed quest's notes cannot be stored: the player is told once the
// battle's event has returned, and the battle ends as a won battle does.
TEST_F(BattleEndTest, AWinWhoseQuestNotesCannotBeStoredIsToldAndTheBattleEnds) {
    TMonsterCharacter* wolf = AddMonster(*Adventure->GetWildernessMap(), 40, "Grey Wolf");
    AddSlayQuest(7, 40);
    auto note = std::make_unique<TQuestNoteItem>();
    note->QuestID = 7;
    Data->SaveQuestNotes(Data->AddQuestNote(std::move(note)));
    for (const char* change : {"INSERT", "UPDATE"})
        Data->Connection().exec(std::string("CREATE TRIGGER Refuse") + change + " BEFORE " + change +
                                " ON QuestItems BEGIN SELECT RAISE(ABORT, 'the disk refused'); END");
    Main->LoadAdventure(Adventure.get());

    ASSERT_NO_FATAL_FAILURE(Fight(wolf));
    ASSERT_NO_THROW(Main->EndBattle(false));
    Messages();
    // What failed and why, then the remedy for the file.
    ASSERT_EQ(Prompts.Messages.size(), 1);
    EXPECT_TRUE(Prompts.Messages[0].startsWith("The quest notes could not be saved: the disk refused. "))
        << Prompts.Messages[0].toStdString();
    EXPECT_EQ(Loots, 1);
    EXPECT_EQ(Main->Session().MapMode(), mmOutDoor);
}

TEST_F(BattleEndTest, AWinAgainstACharacterNoQuestNamesShowsNoAward) {
    TMonsterCharacter* wolf = AddMonster(*Adventure->GetWildernessMap(), 41, "Grey Wolf");
    Main->LoadAdventure(Adventure.get());
    ASSERT_NO_FATAL_FAILURE(Fight(wolf));
    Main->EndBattle(false);
    EXPECT_TRUE(Dialogs.isEmpty());
    EXPECT_FALSE(Main->MapForm()->LogText().contains("has been defeated."));
    EXPECT_EQ(Deeds(atMonsterKilled), 1);
}

TEST_F(BattleEndTest, TheLastMonsterOfACrawlClearsTheDungeonAndEndsTheAdventure) {
    Adventure->DungeonCrawl = true;
    TLocation* crypt = Adventure->GetLocationByID(3);
    TMonsterCharacter* ghoul = AddMonster(*crypt, 50, "Ghoul");
    Adventure->StartX = 8;
    Adventure->StartY = 8;
    Main->LoadAdventure(Adventure.get());
    FocusMap();
    Release(VK_RETURN);
    ASSERT_EQ(Main->Session().MapMode(), mmInDoor);
    ASSERT_NO_FATAL_FAILURE(Fight(ghoul));
    Main->EndBattle(false);
    EXPECT_TRUE(Dialogs.contains("TfrmDungeonCleared"));
    EXPECT_EQ(Deeds(atDungeonCleared), 1);
    EXPECT_TRUE(Adventure->Completed);
    // The ending builder's completion shows the story (the picture failed).
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Main->WelcomeForm()->lblTitle->text().contains("Congratulations!"); }, 20000));
    EXPECT_EQ(Main->MapForm()->CurrentPage(), Main->WelcomeForm());
    EXPECT_TRUE(Main->WelcomeForm()->lblMessage->text().contains("Legends they became."));
    EXPECT_EQ(Adventure->EndMessage, "Legends they became.");
    EXPECT_TRUE(Adventure->EndImage.isEmpty());
    std::string story;
    for (const auto& request : Server.Requests())
        if (request.LastUserMessage().find("Write a short") == 0)
            story = request.LastUserMessage();
    EXPECT_NE(story.find(" where the ending was : With the last echo of steel fading into silence, the dungeon lies "
                         "still."),
              std::string::npos);
    EXPECT_NE(story.find("And you\u2026 are legends."), std::string::npos);
}

TEST_F(BattleEndTest, TheSecondBattleMessageDoesNotStartTheBattleAgain) {
    TMonsterCharacter* wolf = AddMonster(*Adventure->GetWildernessMap(), 42, "Grey Wolf");
    Main->LoadAdventure(Adventure.get());
    Main->Session().MeetInBattle(wolf);
    PostWindowMessage(Main.get(), WM_START_BATTLE);
    PostWindowMessage(Main.get(), WM_START_BATTLE);
    Messages();
    EXPECT_EQ(Main->Session().MapMode(), mmBattle);
    EXPECT_EQ(Loops().count("Battle"), 1);
    EXPECT_EQ(Main->Session().BattleEngine()->MonsterTitle().isEmpty(), false);
}

TEST_F(BattleEndTest, ACompletedQuestEndsWithItsNarrativeAndAFailedStoryKeepsTheText) {
    Server.ClearScript();
    Server.SetFallbackReply(TFakeOpenAiServer::Error(500, "down"));
    auto quest = std::make_unique<TQuestItem>(Adventure.get());
    quest->ID = 9;
    quest->EndsGame = true;
    quest->Commpleted = true;
    quest->Narrative = "Bring the crown home.";
    Adventure->QuestItems.push_back(std::move(quest));
    Main->LoadAdventure(Adventure.get());
    Main->MyParty()->Characters()[1]->HitPoints = 0;
    Main->EndAdventure();
    EXPECT_TRUE(Adventure->Completed);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Main->WelcomeForm()->lblTitle->text().contains("Congratulations!"); }, 20000));
    const QString expected =
        "The medieval adventure has been completed.  Here is the narrative for the adventure: Bring the crown home."
        "The quest was completed in lands of: Vale of Ash described as A grey vale." +
        Main->MyParty()->Characters()[0]->GetRole(false) + " " + " The following characters perished in the journey " +
        Main->MyParty()->Characters()[1]->GetRole(false) + " ";
    EXPECT_EQ(Adventure->EndMessage, expected);
    // The wait window was closed by the completion.
    EXPECT_EQ(Dialogs.count("TfrmWait"), 1);
    // Under the ending text the page says what the model could not make and,
    // on a line of its own, why.
    const QString page = Main->WelcomeForm()->lblMessage->text();
    EXPECT_TRUE(page.contains("Here is the narrative for the adventure: Bring the crown home.")) << page.toStdString();
    EXPECT_TRUE(page.contains("The ending story and picture could not be made.<br>The model service answered HTTP 500"))
        << page.toStdString();
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath("screenshots");
    QDir().mkpath(folder);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Main->grab().save(QDir(folder).filePath("ending_failed.png")));
}

TEST_F(BattleEndTest, AnAdventureEndWithNothingToTellCanBeWaitedOut) {
    // No quest ends the game and no adversary fell: no ending story is written.
    bool cancelled = false;
    Prompts.OnDialog = [&](QDialog& Dialog) {
        Dialogs << Dialog.metaObject()->className();
        if (auto* wait = qobject_cast<TfrmWait*>(&Dialog)) {
            EXPECT_TRUE(wait->btnCancel->isVisibleTo(wait));
            wait->reject();
            cancelled = wait->Cancelled();
        }
        return int(QDialog::Rejected);
    };
    Main->LoadAdventure(Adventure.get());
    Main->EndAdventure();
    EXPECT_EQ(Dialogs, QStringList{"TfrmWait"});
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(Adventure->Completed);
}

// A lost battle belongs to the adventure it was lost in: the next one opens with
// a log of its own and its own description, not the monster's picture.
TEST_F(BattleEndTest, ADefeatLeavesNothingOfItsBattleForTheNextAdventure) {
    TMonsterCharacter* wolf = AddMonster(*Adventure->GetWildernessMap(), 45, "Grey Wolf");
    ASSERT_FALSE(Data->Monsters().empty());
    TMonster* kind = Data->Monsters()[0];
    wolf->TemplateTitle = kind->Title;
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(QColor(150, 40, 40));
    kind->Image = PNGToBase64(picture);
    Main->LoadAdventure(Adventure.get());
    ASSERT_NO_FATAL_FAILURE(Fight(wolf));
    Main->LogBattleMessage(QStringLiteral("Grey Wolf bites Mira."));
    ASSERT_FALSE(Main->MapForm()->imgMain->isHidden());
    Main->MyParty()->Clear();
    Main->EndBattle(false);
    ASSERT_TRUE(Main->WelcomeForm()->lblTitle->text().contains("You have been defeated :("));

    Main->MyParty()->Add(PartyMember("Sela", 13, 9));
    auto next = MakeAdventure(QStringLiteral("Ember Fen"));
    next->Description = QStringLiteral("A fen of [B]embers[/B].");
    Main->LoadAdventure(next.get());
    ASSERT_EQ(Main->ActiveAdventure(), next.get());
    EXPECT_FALSE(Main->MapForm()->LogText().contains("Grey Wolf")) << Main->MapForm()->LogText().toStdString();
    EXPECT_TRUE(Main->MapForm()->imgMain->isHidden());
    EXPECT_FALSE(Main->MapForm()->lblLocationDescription->isHidden());
    EXPECT_EQ(TfrmMapForm::LabelMarkup(Main->MapForm()->lblLocationDescription), next->Description);
    QCoreApplication::processEvents();
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath("screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(Main->grab().save(QDir(folder).filePath("next_adventure_after_defeat.png")));
}

// Looks at the running program in the wilderness, a town, a dark dungeon and a
// battle, at the smallest screen we aim for and in the program's own colours.
TEST_F(BattleEndTest, Screenshots) {
    const QPalette palette = QApplication::palette();
    const QString style = QApplication::style()->name();
    ApplyDarkTheme(*qApp);
    struct TRestoreTheme {
        QPalette Palette;
        QString Style;
        ~TRestoreTheme() {
            QApplication::setStyle(Style);
            QApplication::setPalette(Palette);
        }
    } restore{palette, style};
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath("screenshots");
    QDir().mkpath(folder);
    auto shoot = [&](const char* Name) {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            Main->CurrentEngine()->Resize();
        }
        EXPECT_TRUE(Main->grab().save(QDir(folder).filePath(QString::fromLatin1(Name) + ".png")));
    };
    TMonsterCharacter* wolf = AddMonster(*Adventure->GetWildernessMap(), 43, "Grey Wolf");
    // Combatants with pictures: a stored monster template that has them, and
    // the first pictured NPC template's for the party.
    for (const TMonster* monster : Data->Monsters())
        if (!monster->Frames.isEmpty()) {
            wolf->TemplateTitle = monster->Title;
            wolf->Frames = monster->Frames;
            break;
        }
    ASSERT_FALSE(wolf->Frames.isEmpty());
    for (const TBaseCharacter* npc : Data->Characters())
        if (!npc->Frames.isEmpty()) {
            for (TBaseCharacter* member : Main->MyParty()->Characters())
                member->Frames = npc->Frames;
            break;
        }
    ASSERT_FALSE(Main->MyParty()->Characters()[0]->Frames.isEmpty());
    Adventure->GetLocationByID(3)->Lighting = 0;
    Adventure->StartX = 5;
    Adventure->StartY = 6;
    Main->LoadAdventure(Adventure.get());
    FocusMap();
    shoot("wilderness");
    // The 12 by 12 wilderness is shown whole in the middle of the screen.
    EXPECT_EQ(Main->MapForm()->GameScreen->ShownFrame().size(), QSize(12 * 32, 12 * 32));
    Release(VK_UP);
    Release(VK_RETURN);
    ASSERT_EQ(Main->Session().MapMode(), mmInDoor);
    shoot("town");
    PostWindowMessage(Main.get(), WM_RETURN_TO_WILDERNESS);
    Messages();
    Main->Session().OutDoorEngine()->PlayerPos = QPoint(8, 8);
    Release(VK_RETURN);
    ASSERT_EQ(Main->Session().MapMode(), mmInDoor);
    shoot("dungeon");
    Main->Session().MeetInBattle(wolf);
    PostWindowMessage(Main.get(), WM_START_BATTLE);
    Messages();
    ASSERT_EQ(Main->Session().MapMode(), mmBattle);
    // The combatants take their places on the battle's first tick.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main->Session().BattleEngine()->TurnCount() >= 1; }, 5000));
    shoot("battle");
}

// The ground under the party decides the battle field: in a town wider than it
// is high, the cells beside the party are read by column and row.
TEST_F(BattleEndTest, ABattleOnATownsOpenGroundIsFoughtInTheOpen) {
    TLocation* town = Adventure->GetLocationByID(2);
    town->MapWidth = 9;
    town->MapHeight = 3;
    town->SetMapTiles(MapText(9, 3, ttGrass));
    TMonsterCharacter* wolf = AddMonster(*town, 44, "Grey Wolf");
    ASSERT_NO_FATAL_FAILURE(OpenInTown(*Adventure));
    Main->Session().IndoorEngine()->PlayerPos = QPoint(6, 1);
    ASSERT_NO_FATAL_FAILURE(Fight(wolf));
    const auto& field = Main->Session().BattleEngine()->MainMap.TheMap;
    for (int y = 0; y < static_cast<int>(field[0].size()); ++y)
        EXPECT_NE(field[0][y].TerrainType, ttWall) << y;
}
