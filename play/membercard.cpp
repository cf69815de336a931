/*
 * Builds the card as a column of labels and group boxes inside a scroll area. Each call of
 * ShowMember makes a new content widget with its own layout and fills it from top to bottom, so
 * nothing of the previous member has to be updated or hidden. Texts pass through LabelMarkupToHtml
 * on their way into a label, which lets titles and descriptions carry label markup. The card
 * copies the texts it shows but keeps the member itself as a bare pointer it does not own.
 */
#include "play/membercard.h"

#include "platform/labelmarkup.h"
#include "world/armorauxitem.h"
#include "world/armoritem.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/spellitem.h"
#include "world/weaponitem.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* WrappedLabel(const QString& Markup) {
    auto* label = new QLabel(LabelMarkupToHtml(Markup));
    label->setWordWrap(true);
    // Set explicitly, so that Qt does not have to guess from the text whether it is HTML.
    label->setTextFormat(Qt::RichText);
    return label;
}

// Null entries are skipped, so a list with gaps still joins without empty titles between the
// commas.
template <typename T>
void AppendTitles(QStringList& Titles, const std::vector<T*>& List) {
    for (const T* entry : List)
        if (entry)
            Titles << entry->Title;
}

} // namespace

TMemberCard::TMemberCard(const QString& ArmourCaption, bool WithDescription, QWidget* Parent)
    : QScrollArea(Parent), FArmourCaption(ArmourCaption), FWithDescription(WithDescription) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // Gives the card its content widget and layout from the start, even while there is no member.
    ShowMember(nullptr);
}

// A caster with 7 of 12 hit points might read "HP:7 | 12, AC: 5, STR:10, INT:9, DEX:11, MP:3 | 8";
// for anyone else the line ends after DEX.
QString TMemberCard::ScoreLine(const TBaseCharacter& ACharacter) {
    QString line = "HP:" + QString::number(ACharacter.HitPoints) + " | " + QString::number(ACharacter.MaxHitPoints) +
                   "," + " AC: " + QString::number(ACharacter.ArmourClass) + ", " +
                   "STR:" + QString::number(ACharacter.Strength) + ", " +
                   "INT:" + QString::number(ACharacter.Intelligence) + ", " +
                   "DEX:" + QString::number(ACharacter.Dexterity);
    if (ACharacter.CanCastSpells())
        line += ", MP:" + QString::number(ACharacter.MagicPoints) + " | " + QString::number(ACharacter.MaxMagicPoints);
    return line;
}

void TMemberCard::AddGroup(const QString& Caption, const QString& Text) {
    auto* group = new QGroupBox(Caption);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(WrappedLabel(Text));
    FLayout->addWidget(group);
}

void TMemberCard::ShowMember(TBaseCharacter* ACharacter) {
    // A fresh content widget frees every label and group of the last member at once.
    FContent = new QWidget;
    FLayout = new QVBoxLayout(FContent);
    // The scroll area takes ownership here and deletes the widget it held before. The layout is
    // already attached, as QScrollArea requires for the content to be shown.
    setWidget(FContent);
    FMember = ACharacter;
    if (!ACharacter) {
        FLayout->addStretch();
        return;
    }
    // A member without pictures gets a card without one.
    if (!ACharacter->Frames.isEmpty() && !ACharacter->Frames.front().isNull()) {
        auto* picture = new QLabel;
        picture->setObjectName(QStringLiteral("imgMember"));
        picture->setFixedSize(32, 32);
        picture->setPixmap(QPixmap::fromImage(
            ACharacter->Frames.front().scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        FLayout->addWidget(picture, 0, Qt::AlignLeft);
    }
    FLayout->addWidget(WrappedLabel("[SIZE=12][B]" + ACharacter->Title + "[/B][/SIZE]"));
    FLayout->addWidget(WrappedLabel("A " + ACharacter->GetRole(false)));
    FLayout->addWidget(WrappedLabel(ScoreLine(*ACharacter)));
    FLayout->addSpacing(15);
    // Without spells the whole group is left out, while the armour and weapon groups appear even
    // when they are empty.
    if (!ACharacter->Spells.empty()) {
        QStringList spells;
        AppendTitles(spells, ACharacter->Spells);
        AddGroup(QStringLiteral("Spells"), spells.join(QStringLiteral(", ")));
    }
    QStringList armour;
    AppendTitles(armour, ACharacter->Possesions->Armor);
    AppendTitles(armour, ACharacter->Possesions->AuxArmor);
    AddGroup(FArmourCaption, armour.join(QStringLiteral(", ")));
    QStringList weapons;
    AppendTitles(weapons, ACharacter->Possesions->Weapons);
    AddGroup(QStringLiteral("Weapons"), weapons.join(QStringLiteral(", ")));
    if (FWithDescription) {
        QLabel* description = WrappedLabel(ACharacter->Description);
        description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The stretch of 1 gives the description the spare height; without a description an empty
        // stretch takes it, and either way the rows above stay packed at the top.
        FLayout->addWidget(description, 1);
    } else {
        FLayout->addStretch();
    }
}
