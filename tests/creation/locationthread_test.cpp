// The location builder thread: the builder each kind gets with the template's
// fields, kinds that build nothing, and its build dump.
#include "ai/aiagent.h"
#include "ai/mapprompts.h"
#include "creation/locationthread.h"
#include "tests/creation/creationfixture.h"

using Fake = TFakeOpenAiServer;

namespace {

// Fixture for the thread's tests. The constructor prepares one template and a default server
// reply. Build then runs one thread on a fresh place and leaves the outcome in Place, Result and
// CalledOnUiThread for the test to check.
class LocationThreadTest : public CreationTest {
protected:
    LocationThreadTest() {
        Template.Prompt = "Build it grand.";
        Template.Width = 7;
        Template.Height = 6;
        Template.Trait = "Creative";
        Template.IncludedTiles = R"([{"Item":"Path","Checked":true},{"Item":"Wall","Checked":true}])";
        // A fallback reply answers every request nothing else is scripted for, so a test replaces
        // it when it wants a failing build.
        Server.SetFallbackReply(Fake::ChatText(Reply()));
    }
    static std::string Reply() {
        // The outer vector holds the rows and the inner one the cells, so six rows of seven cells
        // match the template's Height of 6 and Width of 7.
        return nlohmann::json{{"MAP", std::vector<std::vector<int>>(6, std::vector<int>(7, 8))}}.dump();
    }
    // Builds a new place of the kind; true when the completion call came.
    bool Build(TLocationType Kind, const QString& Title = QStringLiteral("Oakvale")) {
        Place = std::make_unique<TLocation>();
        Place->LocationType = Kind;
        Place->SetTitle(Title);
        Place->SetDescription("A quiet place");
        bool done = false;
        TLocationThread* thread = nullptr;
        // The callback reads JSONResult through the captured variable, so the variable is declared
        // first and assigned before start() can lead to a call.
        thread = new TLocationThread([&] {
            done = true;
            Result = thread->JSONResult;
            CalledOnUiThread = QThread::currentThread() == qApp->thread();
        });
        // The thread gets plain pointers to fixture members, set before start(). Both outlive the
        // wait below.
        thread->Prompt = &Template;
        thread->Location = Place.get();
        thread->start();
        // Waiting this way keeps the event loop turning, which a completion delivered to the UI
        // thread needs. A plain sleep would block it until the timeout.
        return QTest::qWaitFor([&] { return done; }, 10000);
    }

    TPromptItem Template;
    std::unique_ptr<TLocation> Place;
    QString Result;
    bool CalledOnUiThread = false;
};

} // namespace

TEST_F(LocationThreadTest, EachKindCallsItsBuilderWithTheTemplatesFields) {
    const std::pair<TLocationType, TMapPlaceKind> kinds[] = {
        {ltTown, TMapPlaceKind::Town},       {ltCastle, TMapPlaceKind::Castle},
        {ltDungeon, TMapPlaceKind::Dungeon}, {ltDungeonFloor, TMapPlaceKind::Dungeon},
        {ltRuin, TMapPlaceKind::Ruin},       {ltShrine, TMapPlaceKind::Shrine}};
    for (const auto& [kind, placeKind] : kinds) {
        SCOPED_TRACE(kind);
        // Requests of the previous kind are dropped, so the count of one below belongs to this
        // kind alone.
        Server.ClearRequests();
        ASSERT_TRUE(Build(kind));
        EXPECT_TRUE(CalledOnUiThread);
        ASSERT_EQ(Server.RequestCount(), 1u);
        // The request is the one the kind's builder makes of the template's fields.
        TMapPromptInput input;
        input.Prompt = Template.Prompt;
        input.Tiles = Template.GetIncludedTiles();
        input.Width = 7;
        input.Height = 6;
        input.Title = "Oakvale";
        input.Description = "A quiet place";
        // The expected text goes through the same prompt functions with the fields set by hand, so
        // this checks which builder and fields the thread uses, not the wording.
        const QString expected = TAiAgent::SanitizeForJSON(JoinPromptLines(MapPromptLines(placeKind, input)), true);
        EXPECT_EQ(Server.LastRequest().LastUserMessage(), expected.toStdString());
        EXPECT_EQ(Server.LastRequest().Json()["messages"][0]["content"],
                  TAiAgent::SanitizeForJSON(MapPlaceTexts(placeKind).Role, false).toStdString());
        EXPECT_EQ(Result.toStdString(), Reply());
        EXPECT_EQ(QList<int>({Place->MapWidth, Place->MapHeight}), QList<int>({7, 6}));
        EXPECT_TRUE(Place->Stocked);
    }
}

TEST_F(LocationThreadTest, WildernessAndUnknownKindsSendNothingAndStillComplete) {
    // The dump needs this folder, so it is made before the builds.
    MakeDebugFolder();
    for (TLocationType kind : {ltWilderness, ltUnknown}) {
        ASSERT_TRUE(Build(kind, "Wilds"));
        EXPECT_TRUE(Result.isEmpty());
        QFile dump(DebugFile("Wilds.JSON"));
        ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
        // An empty result still leaves a file, with nothing in it.
        EXPECT_EQ(dump.size(), 0);
    }
    EXPECT_EQ(Server.RequestCount(), 0u);
}

TEST_F(LocationThreadTest, AFailedBuildCompletesWithAnEmptyOrErrorResult) {
    Server.SetFallbackReply(Fake::ChatText("this is no JSON"));
    ASSERT_TRUE(Build(ltTown));
    // The answer arrived but held no map, so completion is reported while the place stays
    // unstocked.
    EXPECT_FALSE(Place->Stocked);
    Server.SetFallbackReply(Fake::Malformed());
    ASSERT_TRUE(Build(ltCastle));
    EXPECT_EQ(Result, "ERROR");
}

TEST_F(LocationThreadTest, TheDumpStaysInsideTheDebugFolderWhateverTheTitle) {
    ASSERT_TRUE(Build(ltTown, "Oakvale"));
    EXPECT_FALSE(QFile::exists(DebugFile("Oakvale.JSON"))) << "no folder, no dump";

    MakeDebugFolder();
    ASSERT_TRUE(Build(ltTown, "../../escape"));
    EXPECT_TRUE(QFile::exists(DebugFile("escape.JSON")));
    EXPECT_FALSE(QFile::exists(QDir(Folder.path()).filePath("../escape.JSON")));
    QFile dump(DebugFile("escape.JSON"));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    EXPECT_EQ(dump.readAll().trimmed().toStdString(), Reply());

    const std::pair<const char*, const char*> names[] = {
        {"Old Mill", "Old Mill.JSON"},  {"../../escape", "escape.JSON"}, {".hidden", "hidden.JSON"},
        {"a/b\\c:d", "abcd.JSON"},      {"", "Location.JSON"},           {"..", "Location.JSON"},
        {"Kör-ner_1", "Kör-ner_1.JSON"}};
    // Separators, colons and leading dots go, while spaces, hyphens, underscores and umlauts stay.
    // A title with nothing left, such as "..", becomes "Location".
    for (const auto& [title, name] : names)
        EXPECT_EQ(TLocationThread::DumpFileName(QString::fromUtf8(title)), QString::fromUtf8(name)) << title;
}
