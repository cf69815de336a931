// What a battle monster does to the player's party: melee and range attacks and
// spells. Each returns its battle-log line, joined from fixed phrases that carry
// their own blanks.
#include "world/hitpoints.h"
#include "world/monster.h"

#include "platform/attributes.h"
#include "platform/random.h"
#include "world/armoritem.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/gamecontext.h"
#include "world/party.h"
#include "world/weaponitem.h"

#include <algorithm>

namespace {
void PlaySound(const char* Name) { GameContext()->PlaySoundItem(QString::fromLatin1(Name), false); }

TBaseCharacter* PartyMember(int ID) {
    TParty* party = GameContext()->MyParty();
    return party ? party->FindCharacterByID(ID) : nullptr;
}

TFoodSecurity PartyFoodStatus() {
    TParty* party = GameContext()->MyParty();
    // Without a party the status counts as well fed, which gives attackers no hunger bonus.
    return party ? party->FoodStatus : fsWellFeed;
}

// Bonus a malnourished or starving party hands its attackers.
int HungerBonus(TFoodSecurity Food, int Malnourished, int Starving) {
    if (Food == fsMalnourished)
        return Malnourished;
    if (Food == fsStarving)
        return Starving;
    return 0;
}

// The two skill slots do not add up: Defense as primary skill gives 2, even if it is secondary as
// well.
int DefenseSkillBonus(const TBaseCharacter& Target) {
    if (Target.PrimarySkill == sklDefense)
        return 2;
    if (Target.SecondarySkill == sklDefense)
        return 1;
    return 0;
}

// Armour heavier than its wearer can carry makes it easier to hit.
int ArmourPenalty(const TBaseCharacter& Target) {
    // Only the first armour in the possessions counts, and likewise the first weapon in
    // WeaponACModifier.
    if (!Target.Possesions || Target.Possesions->Armor.empty())
        return 0;
    return Target.Possesions->Armor.front()->MinStrength > Target.Strength ? 2 : 0;
}

int WeaponACModifier(const TBaseCharacter& Target) {
    if (!Target.Possesions || Target.Possesions->Weapons.empty())
        return 0;
    return Target.Possesions->Weapons.front()->ACModifier;
}

QString PerishedText(const TBaseCharacter& Target) {
    return !IsAlive(Target.HitPoints) ? QStringLiteral(" ") + Target.Title + QStringLiteral(" has perished.")
                                      : QString();
}
} // namespace

QString TMonster::Attack(int ACharacterID) { return StrikePartyMember(ACharacterID, false); }

QString TMonster::AttackAtRange(int ACharacterID) { return StrikePartyMember(ACharacterID, true); }

// Resolves one blow in a fixed order: attack against defence, damage, hunger, then the log text
// and what the attack used up. AtRange selects the figures, sounds and costs.
QString TMonster::StrikePartyMember(int ACharacterID, bool AtRange) {
    TBaseCharacter* found = PartyMember(ACharacterID);
    if (!found)
        return QStringLiteral("Nothing to attack.");
    TBaseCharacter& target = *found;
    // A target that is already down gives an empty log line, and the attack costs neither range
    // count nor stun.
    if (!IsAlive(target.HitPoints))
        return QString();
    TFoodSecurity food = PartyFoodStatus();

    QString text = Title + QStringLiteral(" attacks ") + target.Title + QStringLiteral(" with ") +
                   (AtRange ? RangeAttack : MeleeAttack);
    // Traced for a melee blow with modifier 2, a starving party, a roll of 12 and StunModifier 5:
    // 2 + 2 + 12 - 5 = 11. Against a defence roll of 4, ArmourClass 6, primary Defense and armour
    // too heavy, 4 + 6 + 2 - 2 = 10, so it hits if the weapon modifier is 0.
    int attack = std::max(AttributeModifier(Dexterity), AttributeModifier(Strength)) +
                 HungerBonus(food, 1, AtRange ? 3 : 2) + Roll(1, 30) - StunModifier;
    int defence = Roll(1, 10) + target.ArmourClass + DefenseSkillBonus(target) - ArmourPenalty(target);
    // The weapon in hand helps to parry melee blows only, not shots.
    if (!AtRange)
        defence += WeaponACModifier(target);
    bool hit = attack > defence || (attack == defence && Dexterity >= target.Dexterity);

    int damage = 0;
    if (hit) {
        PlaySound(AtRange ? "rangehit" : "meleehit");
        damage = AtRange ? Roll(RangeMinDamage, RangeMaxDamage) : Roll(MeleeMinDamage, MeleeMaxDamage);
        // Poison needs a melee hit by a poisonous monster and then a percent roll of 50 or less;
        // Poisoned is only ever set here, not cleared.
        if (!AtRange && Poisonous && PercentRoll() <= 50) {
            text += QStringLiteral(" Poisoned!");
            target.Poisoned = true;
        }
    } else {
        PlaySound(AtRange ? "rangemiss" : "meleemiss");
    }
    // Even a missed blow wears down a party that has not eaten.
    damage += HungerBonus(food, 1, 2);

    target.HitPoints -= damage;
    // Judged by the final damage, not by hit: a missed blow on a starving party still costs 2 hit
    // points, reads as damage and shows the hit picture.
    if (damage <= 0) {
        text += QStringLiteral(" missed. ");
    } else {
        text += QStringLiteral(" damage ") + QString::number(damage);
        target.HasBeenHit = true;
        // Restarts the target's picture sequence, so the hit is shown from its first step.
        target.FCurrentImageIndex = 0;
    }
    text += PerishedText(target);
    // A shot uses up one of RangeCount and leaves the stun as it is; a melee blow works off 5 of
    // the stun, down to 0 at the lowest.
    if (AtRange)
        --RangeCount;
    else
        StunModifier = std::max(0, StunModifier - 5);
    return text;
}

QString TMonster::Cast(int ACharacterID) {
    // A monster with a named range attack shoots rather than casts.
    if (!RangeAttack.isEmpty())
        return AttackAtRange(ACharacterID);
    // Checked only for real casts, since a monster with a named range attack has already left
    // through AttackAtRange.
    if (!IsAlive(HitPoints))
        return Title + QStringLiteral(" perished.");
    TBaseCharacter* found = PartyMember(ACharacterID);
    if (!found)
        return QStringLiteral("Nothing to attack.");
    TBaseCharacter& target = *found;
    QString text = QStringLiteral("Missed ") + RangeAttack + QStringLiteral(" attack on ") + target.Title;
    // With no casts left the line reports a miss, without sound, damage or a further count down.
    if (RangeCount <= 0)
        return text;

    PlaySound("firemagic");
    text = RangeAttack + QStringLiteral(" on ") + target.Title;
    // A negative Dexterity modifier counts as 0 on both sides, so clumsiness neither weakens the
    // spell nor the resistance.
    int attack = Roll(1, 20) + std::max(0, AttributeModifier(Dexterity));
    int resistance = Roll(1, 20) + std::max(0, AttributeModifier(target.Dexterity));
    // Resisting only reduces the spell to its minimum: with damage 2 to 8, an attack of 9 against
    // a resistance of 12 does 2. A tie favours the caster and rolls the full range.
    int damage = resistance > attack ? RangeMinDamage : Roll(RangeMinDamage, RangeMaxDamage);
    text += QStringLiteral(" damage ") + QString::number(damage);
    target.HitPoints -= damage;
    if (damage > 0) {
        target.HasBeenHitByMagic = true;
        target.FCurrentImageIndex = 0;
    }
    text += PerishedText(target);
    --RangeCount;
    return text;
}
