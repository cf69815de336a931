#include "play/mapscreen.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A frame as an engine draws it: the margin colour, with the map painted.
QImage Frame(QSize Size, QRect Map) {
    QImage frame(Size, QImage::Format_ARGB32_Premultiplied);
    frame.fill(cFrameBackground);
    QPainter(&frame).fillRect(Map, QColor(20, 120, 20));
    return frame;
}

TEST(MapScreenTest, TheMapAreaIsWhereTheCameraPutsTheMapWithinTheView) {
    struct Case {
        const char* Name;
        QSize Frame;
        QPoint Map, Camera, View;
        QRect Expected;
    };
    for (const Case& c : {
             Case{"a small map against the right and bottom edges",
                  {320, 320},
                  {5, 5},
                  {-5, -5},
                  {10, 10},
                  QRect(160, 160, 160, 160)},
             Case{
                 "a small map from the top left corner", {640, 480}, {12, 12}, {0, 0}, {20, 15}, QRect(0, 0, 384, 384)},
             Case{"a large map fills the view, not the frame's last part cell",
                  {650, 490},
                  {100, 100},
                  {40, 40},
                  {20, 15},
                  QRect(0, 0, 640, 480)},
             Case{"a view without cells", {20, 20}, {10, 10}, {0, 0}, {0, 0}, QRect()},
         }) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(MapAreaInFrame(c.Frame, c.Map, c.Camera, c.View, 32), c.Expected);
    }
}

TEST(MapScreenTest, ASmallMapIsShownInTheMiddleAndPointsMapBackToTheFrame) {
    TMapScreen screen;
    screen.resize(600, 400);
    // Before any frame a point is its own.
    EXPECT_EQ(screen.FramePosition(QPoint(7, 9)), QPoint(7, 9));
    const QRect map(472, 272, 128, 128);
    screen.SetMapArea(map);
    screen.ShowFrame(Frame(QSize(600, 400), map));
    EXPECT_EQ(screen.ShownFrame().size(), QSize(128, 128));
    EXPECT_EQ(screen.ShownFrame().pixelColor(0, 0), QColor(20, 120, 20));
    EXPECT_EQ(screen.FramePosition(QPoint(300, 200)), QPoint(536, 336));
    EXPECT_EQ(screen.FramePosition(QPoint(236, 136)), QPoint(472, 272));
    // A frame painted over the whole screen keeps the map's place.
    screen.ShowFrame(Frame(QSize(600, 400), QRect(0, 0, 600, 400)));
    EXPECT_EQ(screen.ShownFrame().size(), QSize(128, 128));
    // Without a map area the frame is shown as it is.
    screen.SetMapArea(QRect());
    screen.ShowFrame(Frame(QSize(600, 400), map));
    EXPECT_EQ(screen.ShownFrame().size(), QSize(600, 400));
    EXPECT_EQ(screen.FramePosition(QPoint(5, 5)), QPoint(5, 5));
}

} // namespace
