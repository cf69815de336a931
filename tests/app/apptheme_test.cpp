// The dark theme: the edge of every box, field and button stands out from
// both the window and the field inside it.
#include "app/apptheme.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The lightest pixel of a control drawn without text: its outline, as nothing
// else of an empty check box, field or button is lighter than the window.
int LightestPixel(QWidget& Control) {
    Control.resize(Control.sizeHint());
    const QImage picture = Control.grab().toImage();
    int lightest = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            lightest = std::max(lightest, picture.pixelColor(x, y).lightness());
    return lightest;
}

} // namespace

TEST(AppTheme, EveryControlHasAnOutlineThatStandsOut) {
    ApplyDarkTheme(*qApp);
    const QPalette palette = QApplication::palette();
    const int field = palette.color(QPalette::Base).lightness();
    const int window = palette.color(QPalette::Window).lightness();
    struct TCase {
        const char* Name;
        std::function<QWidget*()> Make;
    };
    const TCase cases[] = {
        {"check box", [] { return new QCheckBox; }},
        {"checked check box",
         [] {
             auto* box = new QCheckBox;
             box->setChecked(true);
             return box;
         }},
        {"radio button", [] { return new QRadioButton; }},
        {"text field", [] { return new QLineEdit; }},
        {"disabled text field",
         [] {
             auto* edit = new QLineEdit;
             edit->setEnabled(false);
             return edit;
         }},
        {"button", [] { return new QPushButton; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<QWidget> control(c.Make());
        const int outline = LightestPixel(*control);
        EXPECT_GE(outline - field, 50);
        EXPECT_GE(outline - window, 40);
    }
    EXPECT_GE(ControlOutlineColor().lightness() - field, 60);
    // Text on a field and on the window is light on dark.
    EXPECT_GE(palette.color(QPalette::Text).lightness() - field, 150);
    EXPECT_GE(palette.color(QPalette::WindowText).lightness() - window, 150);
    EXPECT_GE(palette.color(QPalette::Disabled, QPalette::Text).lightness() - field, 70);
}
