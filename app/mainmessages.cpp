// The main window's side of the play engines: the private window messages that
// switch the map mode, the routing of key releases, resizing and the
// conversation dock.
#include "app/mainform.h"

#include "app/mainchathost.h"
#include "play/chatform.h"
#include "play/chathost.h"

#include "ai/gmeventmanager.h"
#include "engines/battleengine.h"
#include "engines/battlestart.h"
#include "engines/indoorengine.h"
#include "engines/outdoorengine.h"
#include "engines/placeuse.h"
#include "platform/windowmessages.h"
#include "storage/datafault.h"
#include "play/mapform.h"
#include "world/adventure.h"
#include "world/container.h"
#include "world/inventoryitem.h"
#include "world/location.h"
#include "world/monstercharacter.h"
#include "world/party.h"

#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtDebug>

#include <exception>

namespace {

const QString cCrLf = QStringLiteral("\r\n");

// Hands every real key release of the application to the main window once. The
// release is swallowed only while it goes to the game (the map has the focus, or
// the adventure editor is open): elsewhere a button completes a Space press on
// its release and a text box must keep working. Every key event passes the
// key gate first: a screen that just appeared takes no key of a run that began
// before it could be seen.
class TKeyReleaseFilter : public QObject {
public:
    explicit TKeyReleaseFilter(TfrmMain& Main) : FMain(Main) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        const QEvent::Type type = Event->type();
        if (type == QEvent::Paint) {
            FMain.NoteScreenPainted(Watched);
            return false;
        }
        if (type == QEvent::Show) {
            if (Watched->isWidgetType())
                FMain.NoteWindowShown(static_cast<QWidget*>(Watched));
            return false;
        }
        // The window's own delivery of a key comes again for the widget with
        // the focus: keys are judged there.
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !Watched->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(Event);
        const bool acts = FMain.KeyActs(*key);
        if (type == QEvent::KeyPress || key->isAutoRepeat() || !FMain.KeysGoToGame())
            return !acts && FMain.IsKeyGuarded(Watched);
        // Swallowing stops the delivery here, so the release reaches the game once.
        // A key of a run that began before the battle could be seen was meant for the walk:
        // it does not spend a member's turn.
        if (!acts)
            return true;
        const TKeyCode code = KeyCodeFromEvent(*key);
        try {
            if (code != 0)
                FMain.FormKeyUp(code);
        } catch (...) {
            // The key's own steps tell what they cannot do; this is what none
            // of them foresaw, told all the same once the key is handled.
            FMain.ShowAppMessageLater(CaughtFailureReasonWithRemedy());
        }
        return true;
    }

private:
    TfrmMain& FMain;
};

} // namespace

std::unique_ptr<QObject> MakeKeyReleaseFilter(TfrmMain& Main) {
    auto filter = std::make_unique<TKeyReleaseFilter>(Main);
    qApp->installEventFilter(filter.get());
    // A key held as the player turns to another program is released there,
    // unseen: it must not keep a new screen waiting for the keyboard to rest.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, filter.get(),
                     [&Main](Qt::ApplicationState State) {
                         if (State != Qt::ApplicationActive)
                             Main.KeyGate().KeyboardLost();
                     });
    return filter;
}

void TfrmMain::HoldBackKeysUntilSeen(QWidget* Screen) {
    FKeyGuardedScreen = Screen;
    FKeyGate.Close();
    // A screen drawn before the gate closed is painted once more, so its draw is seen.
    Screen->update();
}

void TfrmMain::HoldBackKeysForTheNextWindow(bool Hold) { FHoldBackKeysForNextWindow = Hold; }

void TfrmMain::NoteWindowShown(QWidget* Shown) {
    if (!FHoldBackKeysForNextWindow || !Shown->isWindow())
        return;
    FHoldBackKeysForNextWindow = false;
    HoldBackKeysUntilSeen(Shown);
}

bool TfrmMain::IsKeyGuarded(const QObject* Receiver) const {
    if (!FKeyGuardedScreen || !Receiver || !Receiver->isWidgetType())
        return false;
    const auto* widget = static_cast<const QWidget*>(Receiver);
    return widget == FKeyGuardedScreen || FKeyGuardedScreen->isAncestorOf(widget);
}

void TfrmMain::NoteScreenPainted(const QObject* Painted) {
    if (FKeyGate.AwaitsScreen() && IsKeyGuarded(Painted))
        FKeyGate.ScreenDrawn(InputClock());
}

bool TfrmMain::KeyActs(const QKeyEvent& Key) {
    const qint64 now = InputClock();
    // A screen taken away before it was ever drawn would hold every key back for good.
    if (FKeyGate.AwaitsScreen() && (!FKeyGuardedScreen || !FKeyGuardedScreen->isVisible()))
        FKeyGate.ScreenDrawn(now);
    if (Key.type() == QEvent::KeyPress)
        return FKeyGate.KeyPress(Key.key(), Key.timestamp(), now);
    return FKeyGate.KeyRelease(Key.key(), Key.timestamp(), Key.isAutoRepeat(), now);
}

bool TfrmMain::KeysGoToGame() const { return (FMapForm && FMapForm->GameScreenHasFocus()) || FExportForm != nullptr; }

TPlayEngineSeam* TfrmMain::CurrentEngine() { return FPlayScreenHost->Engine(FSession->MapMode()); }

void TfrmMain::FormKeyUp(TKeyCode Key) {
    if (FMapForm->GameScreenHasFocus()) {
        CurrentEngine()->ProcessKey(Key);
    } else if (FExportForm && ExportFormKeys) {
        ExportFormKeys(Key);
    }
}

void TfrmMain::FormResize() {
    if (!FSession->ActiveAdventure())
        return;
    if (FSession->MapMode() == mmOutDoor && !FSession->OutDoorEngine()->Initialized)
        return;
    CurrentEngine()->Resize();
}

bool TfrmMain::event(QEvent* Event) {
    const QEvent::Type type = Event->type();
    if (type == WM_GIVE_INVENTORY_ITEM) {
        // A hand-over that arrives after the conversation was left has nobody to
        // give to; a test conversation's window is ChatForm only while it is open.
        try {
            if (FChatForm && !FMapForm->ChatPageHidden(FChatForm))
                FChatForm->UnthreadedGiveInventoryItem();
        } catch (const std::exception& e) {
            ShowAppMessage(FailureReason(e));
        }
        return true;
    }
    if (type != WM_RETURN_TO_WILDERNESS && type != WM_ENTER_LOCATION && type != WM_START_BATTLE)
        return QMainWindow::event(Event);
    // A won adventure stays on its congratulation page: nothing resumes behind it.
    if (FSession->ActiveAdventure() && FSession->ActiveAdventure()->Completed)
        return true;
    // No exception may leave the event loop: a failed switch is reported and
    // the game stays where it was.
    try {
        if (type == WM_RETURN_TO_WILDERNESS)
            ReturnToWilderness();
        else if (type == WM_ENTER_LOCATION)
            EnterLocation();
        else
            StartBattleMessage();
    } catch (const std::exception& e) {
        ShowAppMessage(FailureReason(e));
    }
    return true;
}

void TfrmMain::StartBattleMessage() {
    PlaySoundItem(QString(), false);
    if (!FSession->BattleMonster() ||
        !BattleMayStart(FSession->MapMode(), FSession->ActiveAdventure(), *FSession->MyParty()))
        return;
    PauseEngines();
    PlaySoundItem(BattleLoop(FSession->BattleMonster()->IsBoss), true);
    StartBattle(FSession->BattleMonster());
}

void TfrmMain::EnterLocation() {
    TLocation* location = FSession->NextLocation();
    if (!location || !FSession->ActiveAdventure())
        return;
    for (int seal = UnsealWithChest(*location, *FSession->MyParty()); seal > 0; --seal)
        PlaySoundItem(QStringLiteral("Unseal"), false);
    if (location->IsSealed) {
        LogMessage(StillSealedText(*location));
        FSession->LeavePlace();
        return;
    }
    PauseEngines();
    if (FSession->GameEvents())
        FSession->GameEvents()->Propogate();
    if (!location->Stocked) {
        ShowAppMessage(QStringLiteral("You need to repair the campaign using the campaign builder."));
        if (FSession->TurnBackFromUnstockedPlace()) {
            FSession->IndoorEngine()->GameScreen = FMapForm->GameScreen;
            FSession->IndoorEngine()->Resume();
        } else {
            FSession->OutDoorEngine()->GameScreen = FMapForm->GameScreen;
            FSession->OutDoorEngine()->Resume();
        }
        return;
    }
    FSession->IndoorEngine()->MainMap.BuildMapFromLocation(location);
    FSession->IndoorEngine()->GameScreen = FMapForm->GameScreen;
    FSession->IndoorEngine()->Init(location, EntersAsDungeon(FSession->OutDoorEngine()->CurrentTileType, *location),
                                   false);
    // A place without a loop of its own is heard in silence: an empty name stops every sound.
    PlaySoundItem(PlaceLoop(location->LocationType), true);
    FMapForm->SetMapTitle(location->Title());
    FMapForm->SetLocationDescription(QStringLiteral("[B]") + location->Title() + QStringLiteral("[/B]") + cCrLf +
                                     cCrLf + location->Description());
    FSession->PlayIndoors();
    FSession->IndoorEngine()->Resize();
    FSession->IndoorEngine()->UpdateStatusBar();
    NarrateFirstVisit(location, PlaceNarration(*location));
}

void TfrmMain::NarrateFirstVisit(TLocation* Location, const QString& Text) {
    FSession->NarrateFirstVisit(*Location, Text);
}

void TfrmMain::ReturnToWilderness() {
    PlaySoundItem(QString(), false);
    PauseEngines();
    if (!FSession->ActiveAdventure())
        return;
    if (FSession->GameEvents())
        FSession->GameEvents()->Propogate();
    FSession->ActiveAdventure()->RemoveEmptyParties();
    FSession->BuildWildernessMap();
    FSession->OutDoorEngine()->GameScreen = FMapForm->GameScreen;
    FSession->OutDoorEngine()->Resume();
    FMapForm->SetMapTitle(FSession->ActiveAdventure()->Title);
    FSession->PlayInWilderness();
    TLocation* wilderness = FSession->ActiveAdventure()->GetWildernessMap();
    if (wilderness)
        FMapForm->SetLocationDescription(wilderness->Description());
    FSession->OutDoorEngine()->Resize();
    FSession->OutDoorEngine()->UpdateStatusBar();
    PlaySoundItem(QStringLiteral("Outdoor"), true);
    if (wilderness)
        NarrateFirstVisit(wilderness, wilderness->Title() + QStringLiteral(" ") + wilderness->Description());
}

void TfrmMain::RestartClick() {
    if (!FSession->ActiveAdventure())
        return;
    FSession->BuildWildernessMap();
    FSession->OutDoorEngine()->GameScreen = FMapForm->GameScreen;
    FSession->OutDoorEngine()->Init(FSession->ActiveAdventure()->GetWildernessMap(), false);
}

void TfrmMain::btnGoClick() {
    FSession->OutDoorEngine()->Resume();
    LogMessage(QStringLiteral("Campaign Resumed."));
}

void TfrmMain::OnLocationStocked(TLocation* ALocation) {
    FSession->EnterPlace(ALocation);
    EnterLocation();
}

void TfrmMain::BuildChatPage() {
    FChatHost = MakeMainChatHost(*this);
    FChatForm = new TfrmChat(*FChatHost);
    FChatForm->setObjectName(QStringLiteral("frmChat"));
    FMapForm->SetChatPage(FChatForm);
}

void TfrmMain::StartConversation(TBaseCharacter* ABaseCharacter, const QString& AStartingMessage) {
    FChatForm->Init(ABaseCharacter, false);
    FChatForm->ShowOpeningLine(AStartingMessage);
    FMapForm->ShowChat();
    FChatForm->FocusPrompt();
    PauseEngines();
}

void TfrmMain::OnLeaveConversation() {
    FMapForm->HideChat();
    LogMessage(FChatForm->ResponseText());
    if (FSession->NextLocation()) {
        FSession->IndoorEngine()->Resume();
        FSession->IndoorEngine()->MoveCharacters();
    } else {
        FSession->OutDoorEngine()->Resume();
        FSession->OutDoorEngine()->MoveCharacters();
    }
    FMapForm->FocusGameScreen();
}

void TfrmMain::EndConversation() {
    FChatForm->EndConversation();
    FMapForm->HideChat();
}
