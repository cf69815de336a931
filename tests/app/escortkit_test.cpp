// What the party and the people it escorts carry between runs: an item handed
// between a member and an escort is kept once, whichever save the player uses
// and however often the game is closed and started again.
#include "app/welcomeform.h"
#include "tests/app/playfixture.h"
#include "world/weaponitem.h"

#include <QAction>
#include <QPushButton>

#include <functional>

namespace {

enum class TSave { InTheWilderness, InATown, PartyOnly };

class EscortKitTest : public PlayTest {
protected:
    // Jory's ID in the adventure: the ID of Mira's row in the party store.
    int JoryID = -1;
    TWeaponItem* Weapon(const char* Title) const { return Data->GetWeaponByTitle(QString::fromLatin1(Title)); }
    TBaseCharacter* Named(const char* Title) const {
        for (TBaseCharacter* member : Main->MyParty()->Characters())
            if (member->Title == QLatin1String(Title))
                return member;
        return nullptr;
    }
    // Who holds which weapon, by title: "Mira:Dagger", "chest:Short Sword".
    QStringList Holdings() const {
        QStringList held;
        for (const TBaseCharacter* member : Main->MyParty()->Characters())
            for (const TWeaponItem* weapon : member->Possesions->Weapons)
                held << member->Title + QLatin1Char(':') + weapon->Title;
        for (const TWeaponItem* weapon : Main->MyParty()->Chest->Weapons)
            held << QStringLiteral("chest:") + weapon->Title;
        held.sort();
        return held;
    }
    static void Move(std::vector<TWeaponItem*>& From, std::vector<TWeaponItem*>& To, TWeaponItem* Weapon) {
        const auto at = std::find(From.begin(), From.end(), Weapon);
        ASSERT_NE(at, From.end()) << Weapon->Title.toStdString();
        From.erase(at);
        To.push_back(Weapon);
    }
    void Restart() {
        Stop();
        Start();
        Main->resize(1366, 768);
        Main->show();
        Main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
        Main->OpenOnScreen();
        Main->WelcomeForm()->btnOpen->click();
        ASSERT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Messages.join('\n').toStdString();
        ASSERT_NE(Main->Session().ActiveAdventure(), nullptr);
    }
    void Save(TSave Kind) {
        if (Kind == TSave::InATown) {
            FocusMap();
            Release(VK_RETURN);
            ASSERT_EQ(Main->Session().MapMode(), mmInDoor);
        }
        const char* action = Kind == TSave::PartyOnly ? "actSaveParty" : "actSave";
        Main->findChild<QAction*>(QString::fromLatin1(action))->trigger();
        const QStringList told = std::exchange(Prompts.Messages, {});
        EXPECT_EQ(told,
                  Kind == TSave::InATown ? QStringList{"You can only save when in the wilderness."} : QStringList{});
    }
    // Mira with her Dagger joins the party, which is stored anew; Jory is to
    // have the ID of her row.
    void StoreMira() {
        Main->MyParty()->Add(PartyMember("Mira", 14, 10))->Possesions->Weapons = {Weapon("Dagger")};
        ASSERT_TRUE(Data->IsOpen());
        Data->DeleteParty();
        Main->SaveParty();
        JoryID = Named("Mira")->ID;
        ASSERT_GT(JoryID, 0);
    }
    // Each round hands Mira's Dagger to Jory and his Short Sword to the chest,
    // or back, saves one way, and starts the game again.
    void HandOverRounds(const std::vector<TSave>& Rounds) {
        bool given = false;
        for (const TSave kind : Rounds) {
            TBaseCharacter* mira = Named("Mira");
            TBaseCharacter* escort = Named("Jory");
            ASSERT_NE(escort, nullptr);
            std::vector<TWeaponItem*>& chest = Main->MyParty()->Chest->Weapons;
            if (!given) {
                Move(mira->Possesions->Weapons, escort->Possesions->Weapons, Weapon("Dagger"));
                Move(escort->Possesions->Weapons, chest, Weapon("Short Sword"));
            } else {
                Move(escort->Possesions->Weapons, mira->Possesions->Weapons, Weapon("Dagger"));
                Move(chest, escort->Possesions->Weapons, Weapon("Short Sword"));
            }
            given = !given;
            const QStringList held = Holdings();
            Save(kind);
            Restart();
            EXPECT_EQ(Holdings(), held);
            // Jory is in custody only, in no place as well.
            EXPECT_EQ(Main->Session().ActiveAdventure()->GetCharacterByID(JoryID), nullptr);
        }
    }
};

} // namespace

// Jory, the escort, has the adventure ID that is also Mira's row in the party
// store.
TEST_F(EscortKitTest, AHandOverSurvivesEverySaveAndRestartOnce) {
    struct TCase {
        const char* Name;
        std::vector<TSave> Rounds;
    };
    const TCase cases[] = {
        {"File > Save in the wilderness", {TSave::InTheWilderness, TSave::InTheWilderness, TSave::InTheWilderness}},
        {"File > Save in a town", {TSave::InATown, TSave::InATown, TSave::InATown}},
        {"Save Party", {TSave::PartyOnly, TSave::PartyOnly, TSave::PartyOnly}},
        {"mixed", {TSave::InATown, TSave::InTheWilderness, TSave::PartyOnly, TSave::InATown}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Main->MyParty()->Clear();
        Main->MyParty()->Chest->Weapons.clear();
        StoreMira();
        Main->MyParty()->Add(PartyMember("Brom", 12, 8));
        Main->SaveParty();
        auto adventure = MakeAdventure();
        adventure->StartX = 5;
        adventure->StartY = 5;
        TBaseCharacter* jory = Main->MyParty()->Add(PartyMember("Jory", 10, 6));
        jory->ID = JoryID;
        jory->InCustody = true;
        jory->Possesions->Weapons = {Weapon("Short Sword")};
        Data->DeleteAdventures();
        Store(*adventure);
        Main->MyParty()->Remove(jory);
        Restart();
        ASSERT_EQ(Holdings(), QStringList({"Jory:Short Sword", "Mira:Dagger"}));

        HandOverRounds(c.Rounds);
        Stop();
        Start();
    }
}

// Jory joins after the adventure was last saved, which still has him in the
// town: the party's saves keep his kit, and the open takes him out of the town
// into custody, so the hand-over is kept once before and after File > Save.
TEST_F(EscortKitTest, OneWhoJoinedAfterTheAdventuresLastSaveIsKeptOnce) {
    Main->MyParty()->Clear();
    Main->MyParty()->Chest->Weapons.clear();
    StoreMira();
    auto adventure = MakeAdventure();
    adventure->StartX = 5;
    adventure->StartY = 5;
    auto jory = PartyMember("Jory", 10, 6);
    jory->ID = JoryID;
    jory->X = 3;
    jory->Y = 3;
    jory->Possesions->Weapons = {Weapon("Short Sword")};
    adventure->GetLocationByID(2)->AddCharacter(std::move(jory));
    Data->DeleteAdventures();
    Store(*adventure);
    Restart();

    // He joins as the engines have him do: out of the party he led, into custody.
    TLocation* town = Main->Session().ActiveAdventure()->GetLocationByID(2);
    TBaseCharacter* inTown = Main->Session().ActiveAdventure()->GetCharacterByID(JoryID);
    ASSERT_NE(inTown, nullptr);
    std::unique_ptr<TBaseCharacter> joined = town->PartyLedBy(inTown)->Remove(inTown);
    ASSERT_NE(joined, nullptr);
    joined->InCustody = true;
    Main->MyParty()->Add(std::move(joined));
    ASSERT_EQ(Holdings(), QStringList({"Jory:Short Sword", "Mira:Dagger"}));

    HandOverRounds({TSave::PartyOnly, TSave::InATown, TSave::PartyOnly, TSave::InTheWilderness, TSave::PartyOnly});
}
