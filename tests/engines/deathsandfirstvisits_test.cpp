// Two steps of play the windows hand to the session: members who die outside a
// battle (poison, hunger) leave the party, and a place is narrated at its first
// visit, once.
#include "ai/gamemastervoice.h"
#include "ai/gmeventmanager.h"
#include "ai/speechplayer.h"
#include "ai/voicehost.h"
#include "engines/partyupkeep.h"
#include "engines/playsession.h"
#include "platform/soundplayer.h"
#include "tests/support/fakeenginehost.h"
#include "tests/support/fakegamecontext.h"
#include "tests/support/fakeopenai.h"
#include "tests/support/partymember.h"
#include "tests/support/waituntil.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/inventoryitem.h"
#include "world/location.h"
#include "world/party.h"
#include "world/weaponitem.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;

// The player's party is the session's: a dead member's belongings go to its chest.
class TSessionContext : public TFakeGameContext {
public:
    TParty* SessionParty = nullptr;
    TParty* MyParty() override { return SessionParty; }
};

QString Titles(const TParty& Party) {
    QStringList titles;
    for (const TBaseCharacter* member : Party.Characters())
        titles << member->Title;
    return titles.join(QLatin1Char(','));
}

QString ChestContents(const TParty& Party) {
    QStringList things;
    for (const auto& item : Party.Chest->InventoryItems)
        things << item->Title;
    for (const TWeaponItem* weapon : Party.Chest->Weapons)
        things << weapon->Title;
    return things.join(QLatin1Char(','));
}

QStringList Deeds(const TGMEventManager& Events) {
    QStringList deeds;
    for (const auto& action : Events.ActionItems) {
        EXPECT_EQ(action->ActionType, atPlayerKilled);
        deeds << action->ActionText;
    }
    return deeds;
}

// Besides the stored members, what the chest and the deeds held when the party
// was stored.
class TStoringHost : public TFakeEngineHost {
public:
    TGMEventManager* Deeds = nullptr;
    QStringList StateAtSave;
    void SaveParty(TParty* AParty) override {
        TFakeEngineHost::SaveParty(AParty);
        StateAtSave << QStringLiteral("chest %1; deeds %2").arg(ChestContents(*AParty)).arg(Deeds->ActionItems.size());
    }
};

class SessionDeathsTest : public ::testing::Test {
protected:
    TStoringHost Host;
    TPlaySession Session{Host, QString(), nullptr};
    TSessionContext Context;
    TParty& Party = *Session.MyParty();

    SessionDeathsTest() {
        Context.SessionParty = &Party;
        Host.Deeds = Session.GameEvents();
    }
    TBaseCharacter* Member(const QString& Title, int HitPoints) { return Party.Add(PartyMember(Title, 10, HitPoints)); }
};

TEST_F(SessionDeathsTest, TheDeadAreRecordedEmptiedStoredOnceAndThenRemoved) {
    Member("Aldo", 3);
    TBaseCharacter* bera = Member("Bera", 0);
    TBaseCharacter* cedd = Member("Cedd", -4);
    auto torch = std::make_unique<TInventoryItem>();
    torch->ItemType = itTorch;
    torch->Title = QStringLiteral("Torch");
    bera->Possesions->InventoryItems.push_back(std::move(torch));
    TWeaponItem sword;
    sword.Title = QStringLiteral("Sword");
    cedd->Possesions->Weapons.push_back(&sword);

    const TFallenMembers fallen = Session.BuryTheDead(QStringLiteral(" has perished by poison."));

    EXPECT_EQ(Deeds(*Session.GameEvents()),
              (QStringList{"Bera has perished by poison.", "Cedd has perished by poison."}));
    // One store, the dead still in the party with their deeds recorded and
    // their belongings already in the chest.
    EXPECT_EQ(Host.SavedParties, QStringList{"Aldo:3,Bera:0,Cedd:-4"});
    EXPECT_EQ(Host.StateAtSave, QStringList{"chest Torch,Sword; deeds 2"});
    EXPECT_EQ(Titles(Party), "Aldo");
    EXPECT_TRUE(fallen.WasRemoved(bera));
    EXPECT_TRUE(fallen.WasRemoved(cedd));
    EXPECT_FALSE(fallen.WasRemoved(Party.Characters().front()));
    EXPECT_FALSE(fallen.PartyLost);

    // Nobody dead: nothing recorded, stored or removed.
    EXPECT_FALSE(Session.BuryTheDead(QStringLiteral(" has perished by starvation.")).PartyLost);
    EXPECT_EQ(Host.SavedParties.size(), 1);
    EXPECT_EQ(Session.GameEvents()->ActionItems.size(), 2u);

    // The last member dies: the party is lost, after one more store.
    Party.Characters().front()->HitPoints = 0;
    EXPECT_TRUE(Session.BuryTheDead(QStringLiteral(" has perished by starvation.")).PartyLost);
    EXPECT_EQ(Host.SavedParties, (QStringList{"Aldo:3,Bera:0,Cedd:-4", "Aldo:0"}));
    EXPECT_EQ(Deeds(*Session.GameEvents()).last(), "Aldo has perished by starvation.");
    EXPECT_TRUE(Party.Characters().empty());
}

// The main window as the voice sees it: an adventure is open; each speech
// started switches the activity indicator on.
class TVoiceRecorder : public TVoiceHost {
public:
    int Speeches = 0;
    bool HasOpenAdventure() const override { return true; }
    void SetActivityIndicator(bool On) override { Speeches += On ? 1 : 0; }
};

class FirstVisitTest : public ::testing::Test {
protected:
    TFakeOpenAiServer Server;
    TScopedBaseUrl Url{Server.BaseUrl()};
    TFakeEngineHost Host;
    TVoiceRecorder VoiceHost;
    TPlaySession Session{Host, QString(), nullptr};
    TLocation Town;

    ~FirstVisitTest() override {
        // The speech being made is given up before the server goes.
        Session.SetGameMasterVoice(nullptr);
        WaitUntil([] { return false; }, 50);
    }
    void ChooseVoice(const QString& Voice) {
        TPlayOptions options = Session.Options();
        options.GMVoice = Voice;
        Session.SetOptions(options);
    }
    void MakeVoice() {
        Session.SetGameMasterVoice(std::make_unique<TGameMasterVoice>("test-key", &VoiceHost, nullptr));
    }
    // Nothing reaches the model service for a while.
    bool StaysQuiet() const {
        const size_t before = Server.RequestCount();
        WaitUntil([] { return false; }, 150);
        return Server.RequestCount() == before;
    }
};

TEST_F(FirstVisitTest, AFirstVisitIsToldOnceWithAVoiceChosen) {
    const QString text = QStringLiteral("Oakvale This is a very small village described as: Mossy roofs.");
    ChooseVoice(QStringLiteral("onyx"));
    MakeVoice();

    EXPECT_TRUE(Session.NarrateFirstVisit(Town, text));
    EXPECT_TRUE(Town.Described);
    EXPECT_EQ(VoiceHost.Speeches, 1);
    ASSERT_TRUE(Server.WaitForRequests(1, 5s));
    EXPECT_NE(Server.Requests().front().LastUserMessage().find(text.toStdString()), std::string::npos);

    // The second visit is silent.
    EXPECT_FALSE(Session.NarrateFirstVisit(Town, text));
    EXPECT_EQ(VoiceHost.Speeches, 1);
}

// Nothing is told, and the place stays undescribed for the first visit that
// can be told.
TEST_F(FirstVisitTest, NothingIsToldWithoutAVoice) {
    struct TCase {
        const char* Name;
        QString Voice;
        bool VoiceMade;
    };
    const TCase cases[] = {
        {"voice setting None", QStringLiteral("None"), true},
        {"voice setting empty", QString(), true},
        {"no voice made yet", QStringLiteral("onyx"), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ChooseVoice(c.Voice);
        Session.SetGameMasterVoice(nullptr);
        if (c.VoiceMade)
            MakeVoice();
        Town.Described = false;
        EXPECT_FALSE(Session.NarrateFirstVisit(Town, QStringLiteral("Oakvale")));
        EXPECT_FALSE(Town.Described);
        EXPECT_EQ(VoiceHost.Speeches, 0);
        EXPECT_TRUE(StaysQuiet());
    }

    // The first visit made with a voice is told.
    ChooseVoice(QStringLiteral("onyx"));
    MakeVoice();
    EXPECT_TRUE(Session.NarrateFirstVisit(Town, QStringLiteral("Oakvale")));
    EXPECT_TRUE(Town.Described);
    EXPECT_EQ(VoiceHost.Speeches, 1);
}

} // namespace
