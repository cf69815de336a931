/*
 * Keeps the selected entry of a combo box and one stored colour in step. The constructor lays out
 * the named colours, then "Custom", then "More...", and remembers where the last two stand. A pick
 * by the user goes through Chosen, which hands a colour to SetColour; that stores it and selects
 * the entry that shows it.
 */
#include "creation/colorbox.h"

#include "widgets/userprompts.h"

#include <QPainter>
#include <QPixmap>

namespace {
QIcon Swatch(const QColor& AColour) {
    QPixmap swatch(14, 14);
    swatch.fill(AColour);
    QPainter painter(&swatch);
    painter.setPen(Qt::darkGray);
    painter.drawRect(0, 0, 13, 13);
    return QIcon(swatch);
}
} // namespace

TColorBox::TColorBox(QWidget* AParent) : QComboBox(AParent), FColour(Qt::black) {
    static const struct {
        const char* Name;
        QRgb Colour;
    } cNamed[] = {
        {"Black", 0x000000},  {"Maroon", 0x800000},  {"Green", 0x008000}, {"Olive", 0x808000},
        {"Navy", 0x000080},   {"Purple", 0x800080},  {"Teal", 0x008080},  {"Gray", 0x808080},
        {"Silver", 0xC0C0C0}, {"Red", 0xFF0000},     {"Lime", 0x00FF00},  {"Yellow", 0xFFFF00},
        {"Blue", 0x0000FF},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF},  {"White", 0xFFFFFF},
    };
    for (const auto& named : cNamed)
        addItem(Swatch(QColor(named.Colour)), QString::fromLatin1(named.Name), QColor(named.Colour));
    // Sixteen named entries take positions 0 to 15, so this is 16 and "More..." is 17.
    FCustomIndex = count();
    addItem(Swatch(FColour), QStringLiteral("Custom"), FColour);
    FMoreIndex = count();
    addItem(QStringLiteral("More..."));
    setCurrentIndex(0);
    setMinimumWidth(110);
    connect(this, &QComboBox::activated, this, &TColorBox::Chosen);
}

int TColorBox::IndexOf(const QColor& AColour) const {
    for (int i = 0; i < FCustomIndex; ++i)
        if (itemData(i).value<QColor>().rgb() == AColour.rgb())
            return i;
    return -1;
}

void TColorBox::SetColour(const QColor& AColour) {
    // The alpha is dropped, so a half-transparent red is stored, and found, as plain Red.
    FColour = QColor(AColour.rgb());
    const int named = IndexOf(FColour);
    if (named >= 0) {
        setCurrentIndex(named);
    } else {
        setItemData(FCustomIndex, FColour);
        setItemIcon(FCustomIndex, Swatch(FColour));
        setCurrentIndex(FCustomIndex);
    }
}

void TColorBox::Chosen(int AIndex) {
    if (AIndex != FMoreIndex) {
        SetColour(itemData(AIndex).value<QColor>());
        return;
    }
    const std::optional<QColor> chosen = UserPrompts().ChooseColor(this, FColour, QStringLiteral("Color"));
    // After a cancelled dialog the old colour is set again, which moves the selection off
    // "More...".
    SetColour(chosen ? *chosen : FColour);
}
