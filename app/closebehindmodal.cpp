/*
 * Compares each native X11 event with two atoms looked up once in the constructor, and turns a
 * matching close request into a queued close of the window. Without an X11 connection, or with
 * either atom unresolved, the filter is not installed.
 */
#include "app/closebehindmodal.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

std::uint32_t InternAtom(xcb_connection_t* Connection, const char* Name) {
    // The 1 asks for an existing atom only, so an unknown name gives 0.
    xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(Connection, 1, static_cast<std::uint16_t>(std::strlen(Name)), Name);
    // Waits for the server's answer; xcb allocates the reply and the caller must free it.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(Connection, cookie, nullptr);
    if (!reply)
        return 0;
    const std::uint32_t atom = reply->atom;
    std::free(reply);
    return atom;
}

} // namespace

TCloseBehindModal::TCloseBehindModal(QWidget& Window) : FWindow(&Window) {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    FProtocols = InternAtom(x11->connection(), "WM_PROTOCOLS");
    FDeleteWindow = InternAtom(x11->connection(), "WM_DELETE_WINDOW");
    if (FProtocols && FDeleteWindow)
        qApp->installNativeEventFilter(this);
}

TCloseBehindModal::~TCloseBehindModal() {
    if (qApp)
        qApp->removeNativeEventFilter(this);
}

bool TCloseBehindModal::nativeEventFilter(const QByteArray& EventType, void* Message, qintptr*) {
    if (EventType != "xcb_generic_event_t" || !FWindow || !QApplication::activeModalWidget())
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(Message);
    // The top bit marks events sent by another client, as a window manager's are: 161 & 0x7f gives
    // 33, a client message.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* message = static_cast<const xcb_client_message_event_t*>(Message);
    if (message->format != 32 || message->type != FProtocols || message->data.data32[0] != FDeleteWindow ||
        message->window != static_cast<xcb_window_t>(FWindow->winId()))
        return false;
    // After this event: the close runs the main window's own close, which ends
    // the modal loops as well.
    QMetaObject::invokeMethod(
        FWindow.data(),
        [window = FWindow] {
            // The window may be gone before the queued call runs; the QPointer is then null.
            if (window)
                window->close();
        },
        Qt::QueuedConnection);
    return true;
}
