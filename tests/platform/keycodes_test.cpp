#include "platform/keycodes.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

TEST(KeyCodes, QtKeysMapToTheCodesTheEnginesRead) {
    struct Case {
        int QtKey;
        TKeyCode Expected;
    };
    // clang-format off
    const Case cases[] = {
        {Qt::Key_Left, 37},   {Qt::Key_Up, 38},       {Qt::Key_Right, 39},     {Qt::Key_Down, 40},
        {Qt::Key_Space, 32},  {Qt::Key_Return, 13},   {Qt::Key_Enter, 13},     {Qt::Key_Escape, 27},
        {Qt::Key_A, 65},      {Qt::Key_C, 67},        {Qt::Key_Z, 90},         {Qt::Key_0, 48},
        {Qt::Key_9, 57},      {Qt::Key_F1, 0x70},     {Qt::Key_F12, 0x7B},     {Qt::Key_Tab, VK_TAB},
        {Qt::Key_Delete, VK_DELETE}, {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Shift, VK_SHIFT},
        // no key code: never mistaken for a letter
        {Qt::Key_Adiaeresis, 0}, {Qt::Key_VolumeUp, 0}, {Qt::Key_unknown, 0},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(KeyCodeFromQtKey(c.QtKey), c.Expected) << "Qt key 0x" << std::hex << c.QtKey;
}

TEST(KeyCodes, LettersAreCapitalCodesWhateverTheShift) {
    EXPECT_EQ(KeyOfChar('c'), 67);
    EXPECT_EQ(KeyOfChar('C'), 67);
    EXPECT_EQ(KeyOfChar('7'), 55);
    QKeyEvent shifted(QEvent::KeyRelease, Qt::Key_T, Qt::ShiftModifier, "T");
    QKeyEvent plain(QEvent::KeyRelease, Qt::Key_T, Qt::NoModifier, "t");
    EXPECT_EQ(KeyCodeFromEvent(shifted), KeyOfChar('T'));
    EXPECT_EQ(KeyCodeFromEvent(plain), KeyOfChar('T'));
}

TEST(KeyCodes, NumberPadKeysGiveTheKeysTheyStandFor) {
    // Num Lock on: digits. Their codes must not fall on the small letters' codes
    // (97..105), which the engines read as action letters.
    QKeyEvent four(QEvent::KeyRelease, Qt::Key_4, Qt::KeypadModifier, "4");
    EXPECT_EQ(KeyCodeFromEvent(four), '4');
    // Num Lock off: arrows.
    QKeyEvent left(QEvent::KeyRelease, Qt::Key_Left, Qt::KeypadModifier);
    EXPECT_EQ(KeyCodeFromEvent(left), VK_LEFT);
}
