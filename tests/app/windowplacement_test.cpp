// The main window on a small display: its size and position are clamped to the
// screen's available area, and what the window needs at least fits 1366 by 768.
#include "app/windowplacement.h"
#include "play/mapform.h"
#include "tests/app/appfixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScrollArea>

TEST(WindowPlacement, TheWindowAndItsFrameStayInsideTheAvailableArea) {
    const QMargins titleBar(1, 30, 1, 1);
    struct TCase {
        const char* Name;
        QSize Wanted;
        QSize Minimum;
        QRect Available;
        QRect Expected;
    };
    const TCase cases[] = {
        // The stored default on a 1366 by 768 display with a 40-pixel task bar.
        {"too large", {1400, 900}, {900, 600}, {0, 0, 1366, 728}, {1, 30, 1364, 697}},
        {"fits: centred", {1000, 600}, {900, 500}, {0, 0, 1366, 728}, {183, 78, 1000, 600}},
        // A panel on the left and at the top of a second display.
        {"offset area", {2000, 2000}, {900, 500}, {1966, 32, 1366, 736}, {1967, 62, 1364, 705}},
        // Smaller than the window can be: the top-left corner stays on the display.
        {"minimum wins", {500, 400}, {1000, 800}, {0, 0, 800, 600}, {1, 30, 1000, 800}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QRect fitted = FitWindowToArea(c.Wanted, c.Minimum, titleBar, c.Available);
        EXPECT_EQ(fitted, c.Expected);
        if (c.Minimum.width() <= c.Available.width()) {
            EXPECT_TRUE(c.Available.contains(fitted.marginsAdded(titleBar)));
        }
    }
}

TEST_F(AppTest, TheMainWindowFitsA1366By768Display) {
    Start();
    Main->show();
    QCoreApplication::processEvents();
    // A title bar of 30 and a task bar of 40 pixels leave 1366 by 698.
    const QSize least = Main->minimumSizeHint().expandedTo(Main->minimumSize());
    EXPECT_LE(least.width(), 1366);
    EXPECT_LE(least.height(), 698);

    const QRect available(0, 0, 1366, 728);
    const QRect fitted = FitWindowToArea(Main->size(), least, QMargins(0, 30, 0, 0), available);
    Main->setGeometry(fitted);
    QCoreApplication::processEvents();
    EXPECT_EQ(Main->size(), fitted.size());
    EXPECT_TRUE(available.contains(fitted.marginsAdded(QMargins(0, 30, 0, 0))));
    EXPECT_TRUE(Main->menuBar()->isVisible());
    EXPECT_GE(Main->menuBar()->mapTo(Main.get(), QPoint(0, 0)).y(), 0);

    // The game screen scrolls when it has to, but its arrow keys stay the player's.
    auto* area = Main->MapForm()->findChild<QScrollArea*>(QStringLiteral("GameScreenArea"));
    ASSERT_NE(area, nullptr);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &down);
    EXPECT_FALSE(down.isAccepted());
}

TEST_F(AppTest, AWindowClosedMaximisedOpensMaximised) {
    WriteIni("[Options]\r\nMaximized=1\r\n");
    Start();
    ShowPlacedWindow(*Main, Main->OpensMaximized());
    QCoreApplication::processEvents();
    EXPECT_TRUE(Main->isMaximized());
}

// What start-up could not read is told once the window is on the screen. A
// message box shown before would make the hidden window in the window system as
// its parent; a window manager then frames it where it stands instead of where
// it was placed, and its title bar opens above the screen.
TEST_F(AppTest, StartUpTroubleIsToldOnceTheWindowIsOnTheScreen) {
    struct TWatchingPrompts : TAnsweringPrompts {
        std::function<void()> OnMessage;
        void ShowMessage(QWidget* Parent, const QString& Text) override {
            OnMessage();
            TAnsweringPrompts::ShowMessage(Parent, Text);
        }
    } prompts;
    bool shownFirst = false;
    prompts.OnMessage = [&] { shownFirst = Main->isVisible() && Main->windowHandle() != nullptr; };
    SetUserPrompts(&prompts);
    ASSERT_TRUE(QDir().mkpath(ProgramFile(QStringLiteral("Data/TorvelAdventure.db"))));

    Start();
    EXPECT_TRUE(prompts.Messages.isEmpty());
    EXPECT_EQ(Main->windowHandle(), nullptr);
    Main->OpenOnScreen();
    ASSERT_EQ(prompts.Messages.size(), 1);
    EXPECT_TRUE(shownFirst);
    Main->OpenOnScreen(); // told once
    EXPECT_EQ(prompts.Messages.size(), 1);
    Stop();
    SetUserPrompts(&Prompts);
}
