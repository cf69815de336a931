// The weapon, armour, auxiliary-armour and spell catalogues.
#include "storage/columnbinding.h"
#include "storage/datamodule.h"
#include "world/armorauxitem.h"
#include "world/armoritem.h"
#include "world/spellitem.h"
#include "world/weaponitem.h"

namespace {

// One entry serves both directions: SaveWeapon takes the value through its Get and
// LoadCommonWeapons puts it back through its Set, so a property added here is saved and loaded
// alike. ID is absent because ReadBoundRow and SaveBoundRow handle it themselves.
const TTableBindings<TWeaponItem>& WeaponColumns() {
    using W = TWeaponItem;
    // Built at the first call and shared by the later ones.
    static const TTableBindings<W> columns{
        TextColumn<W>("Title", &W::Title),
        TextColumn<W>("Description", &W::Description),
        IntColumn<W>("DamageMin", &W::MinDamage),
        IntColumn<W>("DamageMax", &W::MaxDamage),
        BoolColumn<W>("TwoHanded", &W::TwoHandedWeapon),
        EnumColumn<W>("WeaponSource", &W::WeaponSource),
        IntColumn<W>("Charges", &W::Charges),
        IntColumn<W>("MinStrength", &W::MinStrength),
        BoolColumn<W>("CanCast", &W::CanCast),
        IntColumn<W>("HitModifier", &W::HitModifier),
        IntColumn<W>("ACModifier", &W::ACModifier),
        EnumColumn<W>("ModifierType", &W::ModifierType),
        IntColumn<W>("GPMin", &W::GoldMin),
        IntColumn<W>("GPMax", &W::GoldMax),
        EnumColumn<W>("HitEffect", &W::HitEffect),
        BoolColumn<W>("MeleeWeapon", &W::MeleeWeapon),
    };
    return columns;
}

// Body armour and auxiliary armour share their columns; only the order in the
// table differs, which a write by name does not see.
const TTableBindings<TArmorPiece>& ArmorColumns() {
    using A = TArmorPiece;
    // Bound to the base type, so one table fits both TArmorItem and TArmorAuxItem: the loads
    // deduce the object type from the list and the binding type from this table.
    static const TTableBindings<A> columns{
        TextColumn<A>("Title", &A::Title),
        TextColumn<A>("Description", &A::Description),
        IntColumn<A>("AC", &A::AC),
        IntColumn<A>("GPMin", &A::GoldMin),
        IntColumn<A>("GPMax", &A::GoldMax),
        IntColumn<A>("MinStrength", &A::MinStrength),
        BoolColumn<A>("AllowRangeAttack", &A::AllowRangeAttack),
        EnumColumn<A>("ArmorSource", &A::ArmorSource),
    };
    return columns;
}

// Enumerations such as SpellType travel as ordinals, so reordering the enumerators would change
// the meaning of rows already stored.
const TTableBindings<TSpellItem>& SpellColumns() {
    using S = TSpellItem;
    static const TTableBindings<S> columns{
        TextColumn<S>("Title", &S::Title),
        TextColumn<S>("Description", &S::Description),
        IntColumn<S>("DamageMin", &S::MinDamage),
        IntColumn<S>("DamageMax", &S::MaxDamage),
        EnumColumn<S>("SpellType", &S::SpellType),
        IntColumn<S>("GPMin", &S::GoldMin),
        IntColumn<S>("GPMax", &S::GoldMax),
        IntColumn<S>("Rounds", &S::Rounds),
        IntColumn<S>("Level", &S::Level),
        IntColumn<S>("MP", &S::MagicPoints),
        IntColumn<S>("MinIntelligence", &S::MinIntelligence),
    };
    return columns;
}
} // namespace

// Refills the list with new objects, one per row. The earlier ones leave the list but stay owned
// by it, so references to them remain valid yet keep the old values. With no ORDER BY, the rows
// come in whatever order SQLite yields them.
void TdmData::LoadCommonWeapons() {
    std::lock_guard lock(Lock());
    LoadBoundRows(Connection(), "SELECT * FROM Weapons", FCommonWeapons, WeaponColumns());
}

void TdmData::LoadCommonArmor() {
    std::lock_guard lock(Lock());
    LoadBoundRows(Connection(), "SELECT * FROM Armor", FCommonArmor, ArmorColumns());
}

void TdmData::LoadCommonAuxArmor() {
    std::lock_guard lock(Lock());
    LoadBoundRows(Connection(), "SELECT * FROM AuxArmor", FCommonAuxArmor, ArmorColumns());
}

void TdmData::LoadSpells() {
    std::lock_guard lock(Lock());
    LoadBoundRows(Connection(), "SELECT * FROM Spells", FSpells, SpellColumns());
}

// A null weapon is ignored inside SaveBoundRow, and one with ID -1 gets a new row. The object is
// not added to FCommonWeapons here.
void TdmData::SaveWeapon(TWeaponItem* AWeapon) {
    std::lock_guard lock(Lock());
    SaveBoundRow(WriteConnection(), "Weapons", AWeapon, WeaponColumns());
}

void TdmData::SaveArmor(TArmorItem* AArmor) {
    std::lock_guard lock(Lock());
    SaveBoundRow(WriteConnection(), "Armor", AArmor, ArmorColumns());
}

void TdmData::SaveAuxArmor(TArmorAuxItem* AArmor) {
    std::lock_guard lock(Lock());
    SaveBoundRow(WriteConnection(), "AuxArmor", AArmor, ArmorColumns());
}

void TdmData::SaveSpell(TSpellItem* ASpell) {
    std::lock_guard lock(Lock());
    SaveBoundRow(WriteConnection(), "Spells", ASpell, SpellColumns());
}

// The row goes; holders of the object keep it until the next load drops it.
void TdmData::DeleteWeapon(TWeaponItem* AWeapon) {
    // The check has to come here, since the ID is read from the object below.
    if (!AWeapon)
        return;
    std::lock_guard lock(Lock());
    // Only the table changes: FCommonWeapons is left as it is until LoadCommonWeapons runs again.
    DeleteRowByID(WriteConnection(), "Weapons", AWeapon->ID);
}

void TdmData::DeleteArmor(TArmorItem* AArmor) {
    if (!AArmor)
        return;
    std::lock_guard lock(Lock());
    DeleteRowByID(WriteConnection(), "Armor", AArmor->ID);
}

// IDs count per table: auxiliary armour 5 and body armour 5 are different pieces, so the table
// name must match the object's type.
void TdmData::DeleteAuxArmor(TArmorAuxItem* AArmor) {
    if (!AArmor)
        return;
    std::lock_guard lock(Lock());
    DeleteRowByID(WriteConnection(), "AuxArmor", AArmor->ID);
}
