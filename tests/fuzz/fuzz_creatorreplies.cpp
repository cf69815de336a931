// The campaign creator's replies: the adventure the model wrote, read as the
// builder reads it, and then the wilderness map the model answered, taken
// through the location step that puts every place (and the shrine) on the map,
// stocks the wilderness and stores the adventure. The first byte chooses the
// party level (bits 0 to 2: a level above 0 adds the shrine) and a dungeon
// crawl (bit 3); the rest is the adventure's JSON and, after the first NUL byte,
// the map reply a fake service on loopback answers every request with.
//
// The step runs on the calling thread: with no application object, its saves
// call straight through instead of waiting for a UI thread.
#include "creation/wildernessbuilder.h"
#include "tests/fuzz/fuzzsupport.h"
#include "world/adventure.h"

#include <chrono>
#include <exception>
#include <string>

namespace {

// The location step, run here rather than in a thread of its own.
class TWildernessStep : public TWildernessBuilderThread {
public:
    using TWildernessBuilderThread::Execute;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size < 1)
        return 0;
    static TFuzzModelService* Service = new TFuzzModelService(true);
    const std::string rest = FuzzBytes(Data + 1, Size - 1);
    const std::size_t split = rest.find('\0');
    const std::string adventureText = rest.substr(0, split);
    const std::string mapReply = split == std::string::npos ? std::string() : rest.substr(split + 1);
    Service->Server.ClearScript();
    Service->Server.ClearRequests();
    // The reply travels as a JSON string, which holds only valid UTF-8: bytes that
    // are not arrive as replacement characters, as they would from a service.
    const QString mapText = QString::fromUtf8(mapReply.data(), static_cast<qsizetype>(mapReply.size()));
    Service->Server.SetFallbackReply(TFakeOpenAiServer::ChatText(mapText.toStdString()));

    TAdventure adventure;
    try {
        adventure.LoadFromJSON(QString::fromUtf8(adventureText.data(), static_cast<qsizetype>(adventureText.size())),
                               true, false);
    } catch (const std::exception&) {
        return 0; // the builder refuses a reply it cannot read
    }
    TWildernessStep step;
    step.Level = Data[0] & 7;
    step.IsDungeonCrawl = (Data[0] & 8) != 0;
    step.MinDungeons = 2;
    step.MinVillages = 2;
    step.MinKeeps = 1;
    step.SetAdventure(&adventure);
    step.SetChatTimeout(std::chrono::milliseconds(2000));
    try {
        step.Execute();
    } catch (const std::exception&) {}
    return 0;
}
