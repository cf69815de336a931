/*
 * Checks that posted window messages carry fixed numbers above QEvent::User and reach the
 * receiver's customEvent later, in posting order, even when a worker thread posted them.
 */
#include "platform/windowmessages.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {
class TReceiver : public QObject {
public:
    std::vector<int> Seen;

protected:
    void customEvent(QEvent* Event) override { Seen.push_back(Event->type()); }
};
} // namespace

TEST(WindowMessages, NumbersFollowTheUserBase) {
    EXPECT_EQ(WM_RETURN_TO_WILDERNESS, QEvent::User + 5);
    EXPECT_EQ(WM_ENTER_LOCATION, QEvent::User + 13);
    EXPECT_EQ(WM_START_BATTLE, QEvent::User + 14);
    EXPECT_EQ(WM_GIVE_INVENTORY_ITEM, QEvent::User + 50);
}

TEST(WindowMessages, HandledAfterThePosterReturnsInPostingOrder) {
    TReceiver receiver;
    PostWindowMessage(&receiver, WM_START_BATTLE);
    PostWindowMessage(&receiver, WM_RETURN_TO_WILDERNESS);
    PostWindowMessage(nullptr, WM_ENTER_LOCATION); // ignored
    EXPECT_TRUE(receiver.Seen.empty());
    // Delivers what is queued for this receiver at once, so the test needs no running event loop.
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_EQ(receiver.Seen, (std::vector<int>{WM_START_BATTLE, WM_RETURN_TO_WILDERNESS}));
}

TEST(WindowMessages, AWorkerThreadPostsToTheUiThread) {
    TReceiver receiver;
    std::thread worker([&] { PostWindowMessage(&receiver, WM_GIVE_INVENTORY_ITEM); });
    worker.join();
    EXPECT_TRUE(receiver.Seen.empty());
    // Joining the worker proves only that the message was posted. Delivery belongs to the thread
    // the receiver lives in, so it happens here, when that thread empties its queue.
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_EQ(receiver.Seen, std::vector<int>{WM_GIVE_INVENTORY_ITEM});
}
