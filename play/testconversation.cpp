#include "play/testconversation.h"

#include "ai/gamemastervoice.h"
#include "engines/partyupkeep.h"

#include "play/chatform.h"
#include "play/chathost.h"
#include "widgets/userprompts.h"

#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The main window's host seen from a test conversation: the party, the voice,
// the shop and the messages are the game's, but there is no adventure, so the
// conversation reaches none of its quests, places or events. Leaving closes the
// test window instead of the conversation dock.
class TTestChatHost : public TChatHost {
public:
    TTestChatHost(TChatHost& Main, QDialog& Window) : FMain(Main), FWindow(Window) {}

    TParty* MyParty() override { return FMain.MyParty(); }
    TParty* MyDroppedOffParty() override { return nullptr; }
    TAdventure* ActiveAdventure() override { return nullptr; }
    TLocation* NextLocation() override { return nullptr; }
    TGMEventManager* GameEvents() override { return nullptr; }
    TMapMode MapMode() override { return FMain.MapMode(); }
    TPlayEngineSeam* Engine(TMapMode Mode) override { return FMain.Engine(Mode); }
    void SetStatusText(int Index, const QString& Text) override { FMain.SetStatusText(Index, Text); }
    void EndBattle(bool) override {}
    void LoadAdventure(TAdventure*) override {}
    void UpdateParty() override { FMain.UpdateParty(); }
    TFallenMembers BuryTheDead(const QString& Cause) override { return FMain.BuryTheDead(Cause); }

    void ShowAppMessage(const QString& Text) override { FMain.ShowAppMessage(Text); }
    void LogMessage(const QString& Text) override { FMain.LogMessage(Text); }
    void RefreshQuestNotes() override {}
    bool OnBuyItem(TBaseCharacter* Character) override { return FMain.OnBuyItem(Character); }
    TVoiceHost& VoiceHost() override { return FMain.VoiceHost(); }
    std::unique_ptr<TGameMasterVoice> MakeVoice(const QString& ApiKey) override { return FMain.MakeVoice(ApiKey); }
    bool AutoGenerateImages() override { return FMain.AutoGenerateImages(); }
    void OnLeaveConversation() override { FWindow.accept(); }
    void EndAdventure() override {}
    void ShowQuestCompleted(const TQuestNoteItem&) override {}

private:
    TChatHost& FMain;
    QDialog& FWindow;
};

// The modal window around the conversation page; it owns the page's host.
class TTestConversationWindow : public QDialog {
public:
    TTestConversationWindow(QWidget* Parent, TChatHost& MainHost) : QDialog(Parent), FHost(MainHost, *this) {
        setObjectName(QStringLiteral("frmTestConversation"));
        setWindowTitle(QStringLiteral("Conversation"));
        setSizeGripEnabled(true);
        Chat = new TfrmChat(FHost, this);
        Chat->setObjectName(QStringLiteral("frmChat"));
        // Enter in the question box asks; no button of the page is the dialog's default.
        for (QPushButton* button : Chat->findChildren<QPushButton*>())
            button->setAutoDefault(false);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(Chat);
        resize(520, 640);
    }
    // The page goes first: it calls its host until it is gone.
    ~TTestConversationWindow() override { delete Chat; }

    TfrmChat* Chat = nullptr;

private:
    TTestChatHost FHost;
};

// The main window's ChatForm points to the test window for as long as it is open.
class TChatFormSwap {
public:
    TChatFormSwap(TfrmChat** Slot, TfrmChat* Window) : FSlot(Slot) {
        if (FSlot) {
            FRemembered = *FSlot;
            *FSlot = Window;
        }
    }
    ~TChatFormSwap() {
        if (FSlot)
            *FSlot = FRemembered;
    }
    TChatFormSwap(const TChatFormSwap&) = delete;
    TChatFormSwap& operator=(const TChatFormSwap&) = delete;

private:
    TfrmChat** FSlot;
    TfrmChat* FRemembered = nullptr;
};

// A question still under way uses the page's agent from its worker thread, so a
// window closed meanwhile is freed only once the answer is in.
void FreeWhenIdle(TTestConversationWindow* Window) {
    if (!Window->Chat->Busy()) {
        delete Window;
        return;
    }
    Window->hide();
    auto* poll = new QTimer(Window);
    poll->setInterval(200);
    QObject::connect(poll, &QTimer::timeout, Window, [Window] {
        if (!Window->Chat->Busy())
            Window->deleteLater();
    });
    poll->start();
}

} // namespace

void RunTestConversation(QWidget* Parent, TChatHost& Host, TfrmChat** ChatForm, TBaseCharacter* Character) {
    if (!Character)
        return;
    auto* window = new TTestConversationWindow(Parent, Host);
    try {
        window->Chat->SetTestMode(true);
        window->Chat->Init(Character, false);
        TChatFormSwap swap(ChatForm, window->Chat);
        UserPrompts().ExecModal(*window);
    } catch (...) {
        FreeWhenIdle(window);
        throw;
    }
    FreeWhenIdle(window);
}
