// What a character does itself: attacks and spells in battle, spells outside it,
// picking locks and blasting obstacles. Each attack returns its battle-log line.
#include "world/basecharacter.h"

#include "platform/attributes.h"
#include "platform/random.h"
#include "world/armoritem.h"
#include "world/container.h"
#include "world/gamecontext.h"
#include "world/hitpoints.h"
#include "world/inventoryitem.h"
#include "world/monster.h"
#include "world/party.h"
#include "world/spellitem.h"
#include "world/weaponitem.h"

#include <algorithm>

namespace {

// A hungry party fights worse, whichever side the acting character is on.
int FoodPenalty() {
    // Without a party nobody goes hungry, so the penalty is 0.
    TParty* party = GameContext()->MyParty();
    if (!party)
        return 0;
    switch (party->FoodStatus) {
    case fsMalnourished: return 1;
    case fsStarving: return 2;
    default: return 0;
    }
}

void PlaySound(const char* Name) { GameContext()->PlaySoundItem(QString::fromLatin1(Name), false); }

// Feeds the hit roll only; WeaponDamage picks its attribute for itself.
int WeaponModifier(const TBaseCharacter& Character, const TWeaponItem& Weapon) {
    switch (Weapon.ModifierType) {
    case weapModifierDexterity: return AttributeModifier(Character.Dexterity);
    case weapModifierIntelligence: return AttributeModifier(Character.Intelligence);
    default: return AttributeModifier(Character.Strength);
    }
}

// Damage of a weapon blow: the weapon's roll plus the dexterity or strength bonus,
// never below 0.
int WeaponDamage(const TBaseCharacter& Character, const TWeaponItem& Weapon) {
    int bonus = Weapon.ModifierType == weapModifierDexterity ? AttributeModifier(Character.Dexterity)
                                                             : AttributeModifier(Character.Strength);
    return std::max(0, Roll(Weapon.MinDamage, Weapon.MaxDamage) + bonus);
}

// The primary skill is tested first, so a skill held in both places gives 2, not 3.
int SkillBonus(const TBaseCharacter& Character, TSkillSet Skill) {
    if (Character.PrimarySkill == Skill)
        return 2;
    if (Character.SecondarySkill == Skill)
        return 1;
    return 0;
}

// Percentage points, added to the chance that UnLockChest and BlowUpObstacle compare with
// PercentRoll.
int TinkeringBonus(const TBaseCharacter& Character) {
    if (Character.PrimarySkill == sklTinkering)
        return 30;
    if (Character.SecondarySkill == sklTinkering)
        return 15;
    return 0;
}

// The defence roll of a monster, which also wears its stun down by 5.
bool MonsterIsHit(const TBaseCharacter& Character, TMonster& Monster, int AttackTotal) {
    // The stun counts in full for this roll and wears down afterwards, hit or miss. With a roll of
    // 6, AC 4 and stun 8 the defence is 2, and a stun of 3 is left for the next attack.
    int defence = Roll(1, 10) + Monster.AC - Monster.StunModifier;
    if (Monster.StunModifier > 0)
        Monster.StunModifier = std::max(0, Monster.StunModifier - 5);
    // A tie goes to the attacker when its dexterity is at least the monster's.
    return AttackTotal > defence || (AttackTotal == defence && Character.Dexterity >= Monster.Dexterity);
}

QString PerishedText(const QString& Title, int HitPoints) {
    return !IsAlive(HitPoints) ? " " + Title + " has perished." : QString();
}

// A spell's damage: its least when the target resists, else a roll over its range.
int SpellDamage(const TSpellItem& Spell, int CastTotal, int ResistTotal) {
    // Equal totals do not count as resisting, so a tie still rolls the whole range.
    return ResistTotal > CastTotal ? Spell.MinDamage : Roll(Spell.MinDamage, Spell.MaxDamage);
}

// Uses one item of a counted stack in the player's party chest; false when none is left.
bool UseFromStack(TInventoryType Type) {
    TParty* party = GameContext()->MyParty();
    if (!party)
        return false;
    // HitPoints serves as the number of items left in a stack. The first stack of the type that
    // still has one pays, and a stack brought down to 0 stays in the chest and is passed over from
    // then on.
    for (const auto& item : party->Chest->InventoryItems) {
        if (item->ItemType == Type && item->HitPoints > 0) {
            --item->HitPoints;
            return true;
        }
    }
    return false;
}

} // namespace

// Sums the bonuses, lets MonsterIsHit decide, then applies the damage straight to the monster
// while building the log line. A weapon that is not a melee one is ignored for the hit and damage
// rolls, and the blow counts as bare-handed.
QString TBaseCharacter::AttackMonster(TMonster* AMonster) {
    if (!IsAlive(HitPoints) || !AMonster)
        return QString();
    TMonster& monster = *AMonster;
    QString text = Title + " attacks " + monster.Title + " with ";
    TWeaponItem* weapon = Weapon();
    bool melee = weapon && weapon->MeleeWeapon;
    int bonus = 0;
    if (melee) {
        text += weapon->Title;
        bonus = WeaponModifier(*this, *weapon) + weapon->HitModifier;
        if (weapon->HitEffect == weapHitEffectStun)
            bonus += 1;
    } else {
        text += "hand to hand combat.";
    }
    const int food = FoodPenalty();
    // Hunger counts twice: here against the chance to hit, and below against the damage.
    bonus -= food;
    bonus += SkillBonus(*this, sklHandToHand);
    TArmorItem* armour = BodyArmour();
    int armourPenalty = armour && armour->MinStrength > Strength ? 2 : 0;
    // A roll of 17 with weapon bonus 3, hunger 1, primary skill 2 and armour too heavy for the
    // wearer gives 17 + 3 - 1 + 2 - 2 = 19.
    int attack = Roll(1, 30) + bonus - armourPenalty;
    int damage = 0;
    if (MonsterIsHit(*this, monster, attack)) {
        PlaySound("meleehit");
        // A bare-handed hit is worth 1, so any hunger brings it to 0 or less and the log line then
        // reads as missed.
        damage = (melee ? WeaponDamage(*this, *weapon) : 1) - food;
    } else {
        PlaySound("meleemiss");
    }
    if (damage > 0) {
        monster.HitPoints -= damage;
        text += " damage " + QString::number(damage);
        monster.HasBeenHit = true;
        monster.CurrentFrameIndex = 0;
        // A hard blow of a stunning weapon stuns (the weapon need not be a melee one).
        if (weapon && weapon->HitEffect == weapHitEffectStun && damage > weapon->MaxDamage / 2.0) {
            // The half is taken as a fraction: with MaxDamage 7 the threshold is 3.5, so 4 stuns
            // and 3 does not.
            PlaySound("stun");
            monster.Stun();
            text += " Stunned.";
        }
    } else {
        text += " missed. ";
    }
    return text + PerishedText(monster.Title, monster.HitPoints);
}

// Works like AttackMonster but needs a weapon with charges and armour that allows shooting. Those
// refusals return before the roll, so they cost no charge and leave the monster's stun alone; once
// the shot is rolled, a charge goes whether it hits or misses.
QString TBaseCharacter::RangeAttackMonster(TMonster* AMonster) {
    if (!IsAlive(HitPoints))
        return QString();
    if (!AMonster)
        return QStringLiteral("Nothing in range. ");
    TMonster& monster = *AMonster;
    QString text = Title + " attacks " + monster.Title + " with ";
    TWeaponItem* weapon = Weapon();
    if (!weapon)
        return text + " miss - no range weapon.";
    text += weapon->Title;
    const int food = FoodPenalty();
    int bonus = WeaponModifier(*this, *weapon) + weapon->HitModifier - food;
    if (weapon->Charges <= 0)
        return text + "No more rounds. ";
    bonus += SkillBonus(*this, skRangeWeapons);
    int armourPenalty = 0;
    if (TArmorItem* armour = BodyArmour()) {
        armourPenalty = armour->MinStrength > Strength ? 2 : 0;
        if (!armour->AllowRangeAttack)
            return text + " armor prevents range attacks.";
    }
    int attack = Roll(1, 30) + bonus - armourPenalty;
    int damage = 0;
    if (MonsterIsHit(*this, monster, attack)) {
        PlaySound(weapon->CanCast ? "magicattack" : "rangehit");
        // Hunger can take this below 0; the test that follows keeps such a result from adding hit
        // points to the monster.
        damage = WeaponDamage(*this, *weapon) - food;
    } else {
        PlaySound("rangemiss");
    }
    if (damage > 0) {
        monster.HitPoints -= damage;
        text += " damage " + QString::number(damage);
        if (weapon->CanCast)
            monster.HasBeenHitByMagic = true;
        else
            monster.HasBeenHit = true;
        monster.CurrentFrameIndex = 0;
    } else {
        text += " missed. ";
    }
    text += PerishedText(monster.Title, monster.HitPoints);
    // The charges belong to the catalogue weapon, so every holder spends them together.
    --weapon->Charges;
    return text;
}

// A spell does not miss: the two rolls only choose between its least damage and a roll over its
// range. Armour that forbids range attacks stops the cast before any magic points are spent; after
// that they are spent however well the target resists.
QString TBaseCharacter::CastOnMonster(TMonster* AMonster, TSpellItem* ASpell) {
    if (!IsAlive(HitPoints) || !AMonster)
        return QString();
    TMonster& monster = *AMonster;
    if (!ASpell)
        return "Missed attack on " + monster.Title;
    QString text = ASpell->Title + " cast on " + monster.Title;
    // Low intelligence is floored at 0 and does not hurt the cast, but hunger and heavy armour are
    // taken off afterwards and can still make the total bonus negative.
    int castBonus = std::max(0, AttributeModifier(Intelligence));
    int armourPenalty = 0;
    if (TArmorItem* armour = BodyArmour()) {
        armourPenalty = armour->MinStrength > Strength ? 2 : 0;
        if (!armour->AllowRangeAttack)
            return QStringLiteral("Armor prevets casting.");
    }
    int resistBonus = std::max(0, AttributeModifier(monster.Dexterity));
    castBonus -= FoodPenalty();
    int cast = Roll(1, 20) + castBonus - armourPenalty;
    int resist = Roll(1, 20) + resistBonus;
    // A cast roll of 12 with bonus 2, hunger 1 and armour penalty 2 makes 11; a resist of 12 then
    // leaves MinDamage, while 11 rolls the range.
    int damage = SpellDamage(*ASpell, cast, resist);
    text += " damage " + QString::number(damage);
    monster.HitPoints -= damage;
    if (damage > 0) {
        monster.HasBeenHitByMagic = true;
        monster.CurrentFrameIndex = 0;
    }
    text += PerishedText(monster.Title, monster.HitPoints);
    MagicPoints -= ASpell->MagicPoints;
    return text;
}

// The same contest as CastOnMonster, but against a character and without the hunger and armour
// terms, so armour never blocks it.
QString TBaseCharacter::Cast(TBaseCharacter* ACharacter, TSpellItem* ASpell) {
    if (!IsAlive(HitPoints) || !ACharacter)
        return QString();
    TBaseCharacter& target = *ACharacter;
    if (!ASpell)
        return "Missed attack on " + target.Title;
    QString text = ASpell->Title + " cast on " + target.Title;
    int cast = Roll(1, 20) + std::max(0, AttributeModifier(Intelligence));
    int resist = Roll(1, 20) + std::max(0, AttributeModifier(target.Dexterity));
    int damage = SpellDamage(*ASpell, cast, resist);
    text += " damage " + QString::number(damage);
    target.HitPoints -= damage;
    if (damage > 0) {
        target.HasBeenHitByMagic = true;
        target.FCurrentImageIndex = 0;
    }
    text += PerishedText(target.Title, target.HitPoints);
    // Nothing stops this going below 0, so the caller's check of the magic points must come before
    // the call.
    MagicPoints -= ASpell->MagicPoints;
    return text;
}

// Refreshes the stored ArmourClass from the calculated value.
void TBaseCharacter::PrepForBatttle() { ArmourClass = CalculateArmourClass(); }

// False whatever spells or skills the character has; a subclass must override it to answer
// otherwise.
bool TBaseCharacter::CanCast() const { return false; }

// Reads the character's own RangeCount, whereas RangeAttackMonster checks and spends the weapon's
// Charges.
bool TBaseCharacter::HasRangeAttack() const { return RangeCount > 0; }

bool TBaseCharacter::UnLockChest(TContainerOfInventory* AChest) {
    if (!AChest)
        return false;
    // The pick is used up before the roll, so a failed attempt costs one too.
    bool usedPick = UseFromStack(itLockPick);
    // A dexterity modifier of 1, a pick and tinkering as primary skill give 1 + 40 + 30 = 71
    // percent; without the pick it is 36.
    int chance = AttributeModifier(Dexterity) + (usedPick ? 40 : 5) + TinkeringBonus(*this);
    // The chest itself is left alone: the engines unlock it or note the failed attempt.
    return PercentRoll() <= chance;
}

// Returns True with an empty message on success; each False comes with its reason. The powder is
// spent before the roll, so failure costs it as well.
bool TBaseCharacter::BlowUpObstacle(QString& ALogMessage) {
    ALogMessage.clear();
    if (!UseFromStack(itPowder)) {
        ALogMessage = QStringLiteral("No powder in inventory to use.");
        return false;
    }
    // With a dexterity modifier of 1 and tinkering as secondary skill the chance is 1 + 45 + 15 =
    // 61 percent.
    int chance = AttributeModifier(Dexterity) + 45 + TinkeringBonus(*this);
    if (PercentRoll() <= chance)
        return true;
    ALogMessage = QStringLiteral("Attempt failed.");
    // A 0 leaves the character unhurt, with only the failure text; 1 to 8 comes off its hit points
    // and can kill it.
    int damage = Roll(0, 8);
    if (damage >= 1) {
        PlaySound("meleemiss");
        HitPoints -= damage;
        ALogMessage += " " + Title + " sustained damge of " + QString::number(damage) + " HP.";
        if (!IsAlive(HitPoints))
            ALogMessage += " Player perished.";
    }
    return false;
}
