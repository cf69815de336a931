// What a character does itself: attacks and spells in battle, spells outside it,
// picking locks and blasting obstacles. Each attack returns its battle-log line.
#include "world/basecharacter.h"

#include "platform/attributes.h"
#include "platform/random.h"
#include "world/armoritem.h"
#include "world/container.h"
#include "world/gamecontext.h"
#include "world/inventoryitem.h"
#include "world/party.h"
#include "world/spellitem.h"
#include "world/weaponitem.h"

#include <algorithm>

namespace {

void PlaySound(const char* Name) { GameContext()->PlaySoundItem(QString::fromLatin1(Name), false); }

int TinkeringBonus(const TBaseCharacter& Character) {
    if (Character.PrimarySkill == sklTinkering) return 30;
    if (Character.SecondarySkill == sklTinkering) return 15;
    return 0;
}

QString PerishedText(const QString& Title, int HitPoints) {
    return HitPoints <= 0 ? " " + Title + " has perished." : QString();
}

// A spell's damage: its least when the target resists, else a roll over its range.
int SpellDamage(const TSpellItem& Spell, int CastTotal, int ResistTotal) {
    return ResistTotal > CastTotal ? Spell.MinDamage : Roll(Spell.MinDamage, Spell.MaxDamage);
}

// Uses one item of a counted stack in the player's party chest; false when none is left.
bool UseFromStack(TInventoryType Type) {
    TParty* party = GameContext()->MyParty();
    if (!party)
        return false;
    for (const auto& item : party->Chest->InventoryItems) {
        if (item->ItemType == Type && item->HitPoints > 0) {
            --item->HitPoints;
            return true;
        }
    }
    return false;
}

} // namespace

QString TBaseCharacter::Cast(TBaseCharacter* ACharacter, TSpellItem* ASpell) {
    if (HitPoints <= 0 || !ACharacter)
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
    MagicPoints -= ASpell->MagicPoints;
    return text;
}

void TBaseCharacter::PrepForBatttle() { ArmourClass = CalculateArmourClass(); }

bool TBaseCharacter::CanCast() const { return false; }

bool TBaseCharacter::HasRangeAttack() const { return RangeCount > 0; }

bool TBaseCharacter::UnLockChest(TContainerOfInventory* AChest) {
    if (!AChest)
        return false;
    bool usedPick = UseFromStack(itLockPick);
    int chance = AttributeModifier(Dexterity) + (usedPick ? 40 : 5) + TinkeringBonus(*this);
    // The chest itself is left alone: the engines unlock it or note the failed attempt.
    return PercentRoll() <= chance;
}

bool TBaseCharacter::BlowUpObstacle(QString& ALogMessage) {
    ALogMessage.clear();
    if (!UseFromStack(itPowder)) {
        ALogMessage = QStringLiteral("No powder in inventory to use.");
        return false;
    }
    int chance = AttributeModifier(Dexterity) + 45 + TinkeringBonus(*this);
    if (PercentRoll() <= chance)
        return true;
    ALogMessage = QStringLiteral("Attempt failed.");
    int damage = Roll(0, 8);
    if (damage >= 1) {
        PlaySound("meleemiss");
        HitPoints -= damage;
        ALogMessage += " " + Title + " sustained damge of " + QString::number(damage) + " HP.";
        if (HitPoints <= 0)
            ALogMessage += " Player perished.";
    }
    return false;
}
