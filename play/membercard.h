#pragma once
// The card of a party member that the transfer dialog, the shop and the level
// awards show beside their lists: picture, title, role, the score line, then the
// spells, armour and weapons the member carries and, where the dialog wants it,
// its description.
#include <QScrollArea>

class QVBoxLayout;
class TBaseCharacter;

class TMemberCard : public QScrollArea {
    Q_OBJECT
public:
    // ArmourCaption: the armour group's caption ("Armor" or "Armour");
    // WithDescription: the member's description closes the card.
    TMemberCard(const QString& ArmourCaption, bool WithDescription, QWidget* Parent = nullptr);

    // Empties the card and, for a member, fills it (nullptr: the card stays empty).
    void ShowMember(TBaseCharacter* ACharacter);
    TBaseCharacter* Member() const { return FMember; }

    // The score line: hit points, armour class, the three attributes and, for a
    // caster, magic points.
    static QString ScoreLine(const TBaseCharacter& ACharacter);

private:
    void AddGroup(const QString& Caption, const QString& Text);

    QString FArmourCaption;
    bool FWithDescription;
    QWidget* FContent = nullptr;
    QVBoxLayout* FLayout = nullptr;
    TBaseCharacter* FMember = nullptr;
};
