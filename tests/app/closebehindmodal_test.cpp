// The window manager's close of the main window behind a modal dialog. Runs on
// an X11 display only (QT_QPA_PLATFORM=xcb); the offscreen test runs skip it.
#include "app/closebehindmodal.h"
#include "tests/app/appfixture.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t Atom(xcb_connection_t* Connection, const char* Name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        Connection, xcb_intern_atom(Connection, 0, static_cast<uint16_t>(std::strlen(Name)), Name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
}

// What the window manager sends when the player clicks the close button.
void SendDeleteWindow(QWidget& Window) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(Window.winId());
    event.type = Atom(connection, "WM_PROTOCOLS");
    event.data.data32[0] = Atom(connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}

} // namespace

TEST_F(AppTest, TheWindowManagersCloseBehindAModalDialogEndsTheProgram) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !x11->connection())
        GTEST_SKIP() << "needs an X11 display";
    Start();
    Main->show();
    TCloseBehindModal closeBehindModal(*Main);
    bool ended = false;
    Main->EndProgram = [&ended] {
        ended = true;
        QCoreApplication::exit(0);
    };
    QDialog modal(Main.get());
    modal.setWindowTitle("Modal");
    QElapsedTimer clock;
    QTimer::singleShot(300, &modal, [&] {
        clock.start();
        SendDeleteWindow(*Main);
    });
    // Should the close be lost, the dialog gives up after a while.
    QTimer::singleShot(5000, &modal, &QDialog::reject);
    modal.exec();
    const qint64 elapsed = clock.elapsed();
    EXPECT_TRUE(ended);
    EXPECT_LT(elapsed, 3000);
}
