/*
 * Checks navigation pictures by index: those in the list measure 16 by 16 and differ from picture
 * 2, while an index outside the set gives a null image.
 */
#include "widgets/navigationimages.h"

#include <gtest/gtest.h>

namespace {

TEST(NavigationImages, EveryIndexInUseHasItsOwnPicture) {
    const QImage dot = NavigationImage(2);
    ASSERT_FALSE(dot.isNull());
    for (int index : {0, 1, 4, 15, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 37, 42, 55}) {
        const QImage picture = NavigationImage(index);
        EXPECT_EQ(picture.size(), QSize(16, 16)) << index;
        EXPECT_NE(picture, dot) << index;
    }
    EXPECT_TRUE(NavigationImage(56).isNull());
    EXPECT_TRUE(NavigationImage(-1).isNull());
    EXPECT_FALSE(NavigationIcon(niQuest).isNull());
}

} // namespace
