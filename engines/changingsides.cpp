/*
 * Switches a character's alignment after a talk or a gift, with MayChangeSides guarding both
 * friendly changes while turning hostile needs only the monster type.
 */
#include "engines/changingsides.h"

#include "world/basecharacter.h"
#include "world/monstercharacter.h"

namespace {
// The cast gives null for a null pointer too, so every function here accepts one and does nothing.
bool IsMonster(const TBaseCharacter* Character) { return dynamic_cast<const TMonsterCharacter*>(Character); }
} // namespace

bool MayChangeSides(const TBaseCharacter* Character) {
    return IsMonster(Character) && !Character->GameEndsWhenKilled();
}

void BefriendAfterGift(TBaseCharacter* Character) {
    if (MayChangeSides(Character))
        Character->Alignment = altGood;
}

void ConvertToNeutral(TBaseCharacter* Character) {
    if (!MayChangeSides(Character))
        return;
    Character->Alignment = altNeutral;
    // "Grim" becomes "Grim, Wary"; an empty temperament becomes plain "Wary", without a leading
    // comma.
    Character->Temperment =
        Character->Temperment.isEmpty() ? QStringLiteral("Wary") : Character->Temperment + QStringLiteral(", Wary");
}

void TurnHostile(TBaseCharacter* Character) {
    if (IsMonster(Character))
        Character->Alignment = altEvil;
}
