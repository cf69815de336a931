#include "app/apptheme.h"

#include <QApplication>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// Fusion draws the edge of a control in the window colour darkened, which on
// this palette is almost the colour of the box inside (a check box's edge all
// but vanished on its field). The edge gets its own, lighter colour.
const QColor cControlOutline(100, 100, 104);

class TDarkStyle : public QProxyStyle {
public:
    TDarkStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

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
    // Fusion takes the outline as the window colour darkened by 140 %: the copy
    // of the option carries a window colour that darkens to cControlOutline.
    template <typename TOption, typename TDraw>
    static bool DrawCopy(const QStyleOption* Option, const TDraw& Draw) {
        const auto* Typed = qstyleoption_cast<const TOption*>(Option);
        if (!Typed)
            return false;
        TOption Copy(*Typed);
        Copy.palette.setColor(QPalette::Window, cControlOutline.lighter(140));
        Draw(&Copy);
        return true;
    }

    template <typename TDraw>
    static void DrawOutlined(const QStyleOption* Option, const TDraw& Draw) {
        DrawCopy<QStyleOptionComboBox>(Option, Draw) || DrawCopy<QStyleOptionSpinBox>(Option, Draw) ||
            DrawCopy<QStyleOptionButton>(Option, Draw) || DrawCopy<QStyleOptionViewItem>(Option, Draw) ||
            DrawCopy<QStyleOptionFrame>(Option, Draw) || DrawCopy<QStyleOption>(Option, Draw);
    }
};

} // namespace

QColor ControlOutlineColor() { return cControlOutline; }

void ApplyDarkTheme(QApplication& App) {
    App.setStyle(new TDarkStyle);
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
