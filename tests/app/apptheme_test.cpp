// The dark theme: the edge of every box, field and button stands out from
// both the window and the field inside it, and a repaint looks the same and
// finds its pictures in Qt's picture cache instead of adding new ones (the
// benchmark bench/themepaint.cpp measures the memory).
#include "app/apptheme.h"
#include "tests/support/ui/outlinedpanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleFactory>
#include <QStyleOption>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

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

// Fusion keeps its pictures in Qt's picture cache under keys that hold the
// palette it was given, so a repaint finds them only when Fusion is handed the
// same palettes again. Fusion, below the theme, records them here.
class TPaletteRecordingFusion : public QProxyStyle {
public:
    TPaletteRecordingFusion() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    std::set<qint64> Palettes;

    void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                       const QWidget* Widget) const override {
        Record(Option);
        QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
    }
    void drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                     const QWidget* Widget) const override {
        Record(Option);
        QProxyStyle::drawControl(Element, Option, Painter, Widget);
    }
    void drawComplexControl(ComplexControl Control, const QStyleOptionComplex* Option, QPainter* Painter,
                            const QWidget* Widget) const override {
        Record(Option);
        QProxyStyle::drawComplexControl(Control, Option, Painter, Widget);
    }

private:
    void Record(const QStyleOption* Option) const {
        const_cast<TPaletteRecordingFusion*>(this)->Palettes.insert(Option->palette.cacheKey());
    }
};

TEST(AppTheme, RepaintsLookTheSame) {
    ApplyDarkTheme(*qApp);
    TOutlinedPanel panel;
    const QImage first = panel.grab().toImage();
    for (int paint = 0; paint < 20; ++paint)
        ASSERT_TRUE(panel.grab().toImage() == first) << "paint " << paint;
    // A panel made again, as a dialog opened once more.
    TOutlinedPanel again;
    EXPECT_TRUE(again.grab().toImage() == first);
}

TEST(AppTheme, RepaintsFindThePicturesOfTheFirstPaint) {
    auto* fusion = new TPaletteRecordingFusion;
    ApplyDarkTheme(*qApp, fusion);
    TOutlinedPanel panel;
    panel.grab();
    const std::set<qint64> firstPaint = fusion->Palettes;
    ASSERT_FALSE(firstPaint.empty());
    for (int paint = 0; paint < 5; ++paint)
        panel.grab();
    EXPECT_EQ(fusion->Palettes, firstPaint);
    // Controls made anew come with palettes of their own, as under Fusion alone;
    // the theme's are those of the first panel.
    TOutlinedPanel again;
    std::set<qint64> ownPalettes{again.palette().cacheKey()};
    for (const QWidget* control : again.findChildren<QWidget*>())
        ownPalettes.insert(control->palette().cacheKey());
    fusion->Palettes.clear();
    again.grab();
    for (qint64 palette : fusion->Palettes)
        EXPECT_TRUE(firstPaint.count(palette) || ownPalettes.count(palette)) << palette;
    ApplyDarkTheme(*qApp); // the program's own again, for the tests after this one
}
