#include "app/apptheme.h"

#include <QApplication>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <vector>

namespace {

// Fusion draws the edge of a control in the window colour darkened, which on
// this palette is almost the colour of the box inside (a check box's edge all
// but vanished on its field). The edge gets its own, lighter colour.
const QColor cControlOutline(100, 100, 104);

// The palettes outlined controls are drawn with: the palette a control comes
// with, its window colour one that Fusion (which takes the outline as the window
// colour darkened by 140 %) darkens to cControlOutline.
//
// Fusion keeps what it draws in Qt's picture cache under a key that holds the
// palette's cache key, and a palette changed for a paint gets a key of its own.
// Changed afresh at every paint, each picture was drawn and cached anew, never
// found again, until the cache was full. So each palette is changed once and the
// changed one is kept: a repaint finds its pictures. Equal palettes share one,
// so a dialog opened again finds the pictures of the last one.
class TOutlinePalettes {
public:
    QPalette For(const QPalette& Source) {
        auto kept = std::find_if(FKept.begin(), FKept.end(), [&](const TKept& k) { return k.Source == Source; });
        if (kept == FKept.end()) {
            if (FKept.size() == cMostKept)
                FKept.pop_back();
            QPalette outlined(Source);
            outlined.setColor(QPalette::Window, cControlOutline.lighter(140));
            kept = FKept.insert(FKept.begin(), {Source, outlined});
        } else {
            // The palettes in use stay in front, where they are found first.
            std::rotate(FKept.begin(), kept, kept + 1);
            kept = FKept.begin();
        }
        // The colour group is the copy's own and no part of the cache key.
        QPalette outlined = kept->Outlined;
        outlined.setCurrentColorGroup(Source.currentColorGroup());
        return outlined;
    }

private:
    struct TKept {
        QPalette Source;
        QPalette Outlined;
    };
    // Far more than the palettes of the controls on screen: a control whose
    // palette changes all the time cannot make the list grow without end.
    static constexpr size_t cMostKept = 32;
    std::vector<TKept> FKept;
};

class TDarkStyle : public QProxyStyle {
public:
    explicit TDarkStyle(QStyle* Base) : QProxyStyle(Base ? Base : QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                       const QWidget* Widget) const override {
        switch (Element) {
        case PE_IndicatorCheckBox:
        case PE_IndicatorRadioButton:
        case PE_FrameLineEdit:
        case PE_PanelLineEdit:
        case PE_FrameGroupBox:
        case PE_PanelButtonCommand:
            DrawOutlined(Option,
                         [&](const QStyleOption* Copy) { QProxyStyle::drawPrimitive(Element, Copy, Painter, Widget); });
            return;
        default: QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
        }
    }

    void drawComplexControl(ComplexControl Control, const QStyleOptionComplex* Option, QPainter* Painter,
                            const QWidget* Widget) const override {
        if (Control == CC_SpinBox || Control == CC_ComboBox) {
            DrawOutlined(Option, [&](const QStyleOption* Copy) {
                QProxyStyle::drawComplexControl(Control, static_cast<const QStyleOptionComplex*>(Copy), Painter,
                                                Widget);
            });
            return;
        }
        QProxyStyle::drawComplexControl(Control, Option, Painter, Widget);
    }

private:
    // The copy of the option carries the outline palette of its own.
    template <typename TOption, typename TDraw>
    bool DrawCopy(const QStyleOption* Option, const TDraw& Draw) const {
        const auto* Typed = qstyleoption_cast<const TOption*>(Option);
        if (!Typed)
            return false;
        TOption Copy(*Typed);
        Copy.palette = FOutlinePalettes.For(Typed->palette);
        Draw(&Copy);
        return true;
    }

    template <typename TDraw>
    void DrawOutlined(const QStyleOption* Option, const TDraw& Draw) const {
        DrawCopy<QStyleOptionComboBox>(Option, Draw) || DrawCopy<QStyleOptionSpinBox>(Option, Draw) ||
            DrawCopy<QStyleOptionButton>(Option, Draw) || DrawCopy<QStyleOptionViewItem>(Option, Draw) ||
            DrawCopy<QStyleOptionFrame>(Option, Draw) || DrawCopy<QStyleOption>(Option, Draw);
    }

    // Kept while drawing, which is const: what is kept changes nothing drawn.
    // A style draws on the UI thread alone.
    mutable TOutlinePalettes FOutlinePalettes;
};

} // namespace

QColor ControlOutlineColor() { return cControlOutline; }

void ApplyDarkTheme(QApplication& App, QStyle* Base) {
    App.setStyle(new TDarkStyle(Base));
    QPalette p;
    const QColor window(37, 37, 38);
    const QColor base(24, 24, 24);
    const QColor text(220, 220, 220);
    const QColor disabled(120, 120, 120);
    const QColor accent(70, 120, 190);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabled);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(50, 50, 52));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, accent.lighter(140));
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Light, QColor(70, 70, 72));
    p.setColor(QPalette::Midlight, QColor(60, 60, 62));
    p.setColor(QPalette::Mid, QColor(45, 45, 47));
    p.setColor(QPalette::Dark, QColor(20, 20, 20));
    p.setColor(QPalette::Shadow, Qt::black);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    App.setPalette(p);
}
