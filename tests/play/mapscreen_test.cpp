#include "play/mapscreen.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A frame as an engine draws it: the margin colour, with Drawn painted.
QImage Frame(QSize Size, QRect Drawn) {
    QImage frame(Size, QImage::Format_ARGB32_Premultiplied);
    frame.fill(cFrameBackground);
    QPainter(&frame).fillRect(Drawn, QColor(20, 120, 20));
    return frame;
}

TEST(MapScreenTest, TheDrawnPartLeavesOutTheMarginOnly) {
    const QSize size(300, 200);
    struct Case {
        const char* Name;
        QRect Drawn, Expected;
    };
    for (const Case& c : {
             Case{"a small map against the right and bottom edges", QRect(236, 136, 64, 64), QRect(236, 136, 64, 64)},
             Case{"a small map in the top left corner", QRect(0, 0, 96, 32), QRect(0, 0, 96, 32)},
             Case{"a map that fills the screen", QRect(0, 0, 300, 200), QRect(0, 0, 300, 200)},
             Case{"one drawn pixel", QRect(150, 20, 1, 1), QRect(150, 20, 1, 1)},
             Case{"nothing drawn: the whole frame", QRect(), QRect(0, 0, 300, 200)},
         }) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(DrawnPart(Frame(size, c.Drawn)), c.Expected);
    }
    // Black (a cell out of sight) is map, not margin.
    QImage dark = Frame(size, QRect(10, 10, 64, 64));
    QPainter(&dark).fillRect(QRect(74, 10, 32, 32), Qt::black);
    EXPECT_EQ(DrawnPart(dark), QRect(10, 10, 96, 64));
}

TEST(MapScreenTest, ASmallMapIsShownInTheMiddleAndPointsMapBackToTheFrame) {
    TMapScreen screen;
    screen.resize(600, 400);
    // Before any frame a point is its own.
    EXPECT_EQ(screen.FramePosition(QPoint(7, 9)), QPoint(7, 9));
    screen.ShowFrame(Frame(QSize(600, 400), QRect(472, 272, 128, 128)));
    EXPECT_EQ(screen.pixmap().size(), QSize(128, 128));
    EXPECT_EQ(screen.FramePosition(QPoint(300, 200)), QPoint(536, 336));
    EXPECT_EQ(screen.FramePosition(QPoint(236, 136)), QPoint(472, 272));
    // A full frame is shown as it is.
    screen.ShowFrame(Frame(QSize(600, 400), QRect(0, 0, 600, 400)));
    EXPECT_EQ(screen.pixmap().size(), QSize(600, 400));
    EXPECT_EQ(screen.FramePosition(QPoint(5, 5)), QPoint(5, 5));
}

} // namespace
