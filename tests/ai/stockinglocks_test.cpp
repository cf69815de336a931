// Stocking runs on the creator's worker threads while the UI thread may reload
// or save the catalogues: every catalogue read of stocking happens under the
// data module's lock, and the lock is free while the model is asked.
#include "ai/dungeonmonsters.h"
#include "ai/locationstocking.h"
#include "ai/wildernessstocking.h"
#include "stockingfixture.h"
#include "world/party.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <thread>

using Fake = TFakeOpenAiServer;

namespace {

// True when another thread could take the lock now, i.e. the calling thread
// does not hold it.
bool FreeForAnotherThread(std::recursive_mutex& Lock) {
    bool free = false;
    std::thread([&] {
        if (Lock.try_lock()) {
            free = true;
            Lock.unlock();
        }
    }).join();
    return free;
}

// The test's catalogue, seen through a probe that counts the reads of the
// catalogue lists and those made without the data module's lock.
class TLockProbe : public TCatalogueLookup {
public:
    TLockProbe(const TCatalogueLookup& Source, std::recursive_mutex& Lock)
        : FSource(Source), FLock(Lock), FPrevious(Catalogue()) {
        SetCatalogue(this);
    }
    ~TLockProbe() override { SetCatalogue(FPrevious); }

    std::vector<TWeaponItem*> CommonWeapons() const override { return Read(FSource.CommonWeapons()); }
    std::vector<TArmorItem*> CommonArmor() const override { return Read(FSource.CommonArmor()); }
    std::vector<TArmorAuxItem*> CommonAuxArmor() const override { return Read(FSource.CommonAuxArmor()); }
    std::vector<TSpellItem*> CommonSpells() const override { return Read(FSource.CommonSpells()); }
    std::vector<TMonster*> Monsters() const override { return Read(FSource.Monsters()); }
    std::vector<TBaseCharacter*> Characters() const override { return Read(FSource.Characters()); }
    QImage CitizenImage(int Index) const override { return FSource.CitizenImage(Index); }
    QImage MonsterImage(int Index) const override { return FSource.MonsterImage(Index); }
    const QImage* TileImage(TTerrainType ATerrain) const override { return FSource.TileImage(ATerrain); }

    void Reset() { Reads = Unlocked = 0; }
    mutable int Reads = 0;
    mutable int Unlocked = 0;

private:
    template <typename T>
    std::vector<T*> Read(std::vector<T*> List) const {
        ++Reads;
        if (FreeForAnotherThread(FLock))
            ++Unlocked;
        return List;
    }

    const TCatalogueLookup& FSource;
    std::recursive_mutex& FLock;
    TCatalogueLookup* FPrevious;
};

// A loopback port that takes connections and never answers: a request to it
// hangs until the port is closed.
class TSilentPort {
public:
    TSilentPort() {
        FListener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        EXPECT_EQ(::bind(FListener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(::listen(FListener, 4), 0);
        EXPECT_EQ(::getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &length), 0);
        FPort = ntohs(address.sin_port);
    }
    ~TSilentPort() { Close(); }

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(FPort) + "/v1"; }
    // Waits until a client has connected.
    bool WaitForClient() {
        pollfd ready{FListener, POLLIN, 0};
        if (::poll(&ready, 1, 10000) != 1)
            return false;
        FClient = ::accept(FListener, nullptr, nullptr);
        return FClient >= 0;
    }
    // Drops the connection: the hanging request fails.
    void Close() {
        for (int* s : {&FClient, &FListener})
            if (*s >= 0) {
                ::close(*s);
                *s = -1;
            }
    }

private:
    int FListener = -1;
    int FClient = -1;
    int FPort = 0;
};

} // namespace

class StockingLocksTest : public StockingTest {
protected:
    StockingLocksTest() {
        Context.PartyLevel = 2;
        AddMonsterTemplate("Rat", mrCommon, 1);
        AddMonsterTemplate("Wolf", mrCommon, 1);
        AddNpcTemplate("Barkeep", "Tavern", stTavern);
        AddNpcTemplate("Guard", "Guard Post", stNone);
    }

    TLockProbe Probe{Catalogue, Data.Lock()};
};

TEST_F(StockingLocksTest, EveryEntryPointReadsTheCataloguesUnderTheDataLock) {
    const std::string dungeonMap = MapReply(5, 5, 8, {{"LAIR", 1, 1}, {"LAIR", 3, 3}});
    const struct {
        const char* Name;
        std::function<void()> Stock;
    } cases[] = {
        {"town",
         [&] {
             Server.ReplyNext(Fake::ChatText(MapReply(6, 6, 8, {{"Tavern", 1, 1}, {"Guard Post", 4, 4}})));
             TLocation& town = AddPlace(ltTown, "Millbrook", "");
             auto guard = std::make_unique<TBaseCharacter>(true);
             guard->TemplateTitle = "Guard";
             town.AddCharacter(std::move(guard));
             EXPECT_TRUE(TLocationStocking(town).Stock(&Adventure, 2));
         }},
        {"dungeon",
         [&] {
             Server.ReplyNext(Fake::ChatText(dungeonMap));
             EXPECT_TRUE(TLocationStocking(AddPlace(ltDungeon, "Deep Halls", "")).Stock(&Adventure, 2));
         }},
        {"dungeon monsters",
         [&] {
             TLocation& dungeon = AddPlace(ltDungeon, "Low Halls", "");
             dungeon.MapWidth = 5;
             dungeon.MapHeight = 5;
             dungeon.SetMapTiles(QStringLiteral(" 8").repeated(25));
             EXPECT_EQ(PopulateDungeon(dungeon, QString::fromStdString(dungeonMap), "", &Adventure), 2);
         }},
        {"wilderness", [&] { StockWilderness(*Wilderness, &Adventure, 2); }},
    };
    for (const auto& c : cases) {
        Probe.Reset();
        c.Stock();
        EXPECT_GT(Probe.Reads, 0) << c.Name;
        EXPECT_EQ(Probe.Unlocked, 0) << c.Name << ": of " << Probe.Reads << " reads";
    }
}

TEST_F(StockingLocksTest, TheDataLockIsFreeWhileTheModelIsAsked) {
    TSilentPort silent;
    TScopedBaseUrl hanging(silent.BaseUrl());
    TLocation& dungeon = AddPlace(ltDungeon, "Deep Halls", "");
    bool stocked = true;
    std::thread worker([&] { stocked = TLocationStocking(dungeon).Stock(&Adventure, 2); });
    const bool asked = silent.WaitForClient();
    // The request hangs: a reload on the UI thread must not wait for it.
    const bool free = Data.Lock().try_lock();
    if (free)
        Data.Lock().unlock();
    silent.Close();
    worker.join();
    ASSERT_TRUE(asked);
    EXPECT_TRUE(free);
    EXPECT_FALSE(stocked);
    EXPECT_FALSE(dungeon.Stocked);
}
