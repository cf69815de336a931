#pragma once
// Private messages posted to the main window. Engines and worker threads never
// switch the screen themselves: they set a target on the game context and post one
// of these; the main window acts on it after the current event has returned, so an
// engine is never torn down from inside its own timer or key handler. The messages
// carry no payload and are handled in posting order.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

// Leave the location or battle for the wilderness.
inline constexpr QEvent::Type WM_RETURN_TO_WILDERNESS = static_cast<QEvent::Type>(QEvent::User + 5);
// Enter the game context's next location.
inline constexpr QEvent::Type WM_ENTER_LOCATION = static_cast<QEvent::Type>(QEvent::User + 13);
// Start a battle against the game context's battle monster.
inline constexpr QEvent::Type WM_START_BATTLE = static_cast<QEvent::Type>(QEvent::User + 14);
// Run the conversation's hand-over of an item on the UI thread (posted by a worker).
inline constexpr QEvent::Type WM_GIVE_INVENTORY_ITEM = static_cast<QEvent::Type>(QEvent::User + 50);

// Queues Message for Receiver and returns at once; safe from any thread. The
// receiver sees it in its event() / customEvent() on its own thread. A null
// receiver is ignored.
inline void PostWindowMessage(QObject* Receiver, QEvent::Type Message) {
    if (Receiver)
        QCoreApplication::postEvent(Receiver, new QEvent(Message));
}
