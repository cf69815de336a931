#pragma once
// The window manager's close of the main window while a modal dialog is open.
// Qt drops a close request for a window that a modal dialog blocks, so the
// player's click on the main window's close button would be lost behind, say,
// the campaign creator. Under X11 this filter catches the request (the
// WM_DELETE_WINDOW client message) and closes the main window itself, which
// ends the program; elsewhere it does nothing.
#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

#include <cstdint>

class TCloseBehindModal : public QAbstractNativeEventFilter {
public:
    // Installs itself on the application; Window is the main window.
    explicit TCloseBehindModal(QWidget& Window);
    ~TCloseBehindModal() override;

    bool nativeEventFilter(const QByteArray& EventType, void* Message, qintptr* Result) override;

private:
    QPointer<QWidget> FWindow;
    std::uint32_t FProtocols = 0;
    std::uint32_t FDeleteWindow = 0;
};
