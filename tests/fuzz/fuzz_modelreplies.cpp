// The model client's readers of a reply body: the first byte chooses a chat
// answer, a function call (whose answer is asked for again) or a picture; the
// rest is the body a fake service on loopback answers with. Picture addresses
// in a reply go to a proxy that refuses every connection, so nothing leaves the
// machine.
#include "ai/aiagent.h"
#include "tests/fuzz/fuzzsupport.h"

#include <chrono>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

namespace {

struct TService : TFuzzModelService {
    TService() {
        const std::string Refused = "http://127.0.0.1:" + std::to_string(TFakeOpenAiServer::RefusedPort());
        setenv("ALL_PROXY", Refused.c_str(), 1);
        setenv("HTTPS_PROXY", Refused.c_str(), 1);
        setenv("https_proxy", Refused.c_str(), 1);
        setenv("http_proxy", Refused.c_str(), 1);
        setenv("NO_PROXY", "127.0.0.1", 1);
        setenv("no_proxy", "127.0.0.1", 1);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size < 1)
        return 0;
    static TService* Service = new TService;
    UseFakeWorld();
    Service->Server.ClearScript();
    Service->Server.ClearRequests();
    Service->Server.SetFallbackReply(TFakeOpenAiServer::Raw(FuzzBytes(Data + 1, Size - 1)));

    TAiAgent Agent(false);
    Agent.SetChatTimeout(std::chrono::milliseconds(2000));
    Agent.SetPictureTimeout(std::chrono::milliseconds(2000));
    try {
        switch (Data[0] % 3) {
        case 0:
            Agent.SetPrompt(QStringLiteral("Hi"));
            Agent.SubmitPrompt();
            break;
        case 1:
            Agent.AddCallBack(QStringLiteral("GiveItem"), QStringLiteral("The item asked for"),
                              QStringLiteral("Gives the player an item"), [](const QString& Input) { return Input; });
            Agent.SetPrompt(QStringLiteral("Give me the sword"));
            Agent.SubmitPrompt();
            break;
        default:
            Agent.SetPrompt(QStringLiteral("A dragon over a lake"));
            Agent.DrawPicture();
            break;
        }
    } catch (const std::exception&) {}
    (void)Agent.Response();
    return 0;
}
