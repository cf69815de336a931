/*
 * Answers title and ID queries by scanning the lists that a catalogue's virtual accessors return,
 * skipping null entries, so an implementer supplies only the lists. Exact titles go through two
 * templates, one stopping at the first match and one collecting them all. The catalogue in force
 * is a single atomic pointer that SetCatalogue replaces and Catalogue reads.
 */
#include "world/cataloguelookup.h"

#include "world/armorauxitem.h"
#include "world/armoritem.h"
#include "world/basecharacter.h"
#include "world/monster.h"
#include "world/spellitem.h"
#include "world/weaponitem.h"

#include <atomic>

namespace {
// Unlike FirstTitled, this does not refuse an empty title: it would collect the entries whose own
// title is empty.
template <typename T>
std::vector<T*> AllTitled(const std::vector<T*>& Entries, const QString& ATitle) {
    std::vector<T*> found;
    for (T* entry : Entries)
        if (entry && entry->Title == ATitle)
            found.push_back(entry);
    return found;
}

template <typename T>
T* FirstTitled(const std::vector<T*>& Entries, const QString& ATitle) {
    if (ATitle.isEmpty())
        return nullptr;
    for (T* entry : Entries)
        if (entry && entry->Title == ATitle)
            return entry;
    return nullptr;
}

// Built on first use, so a lookup made during static initialisation still finds it ready.
TCatalogueLookup& EmptyCatalogue() {
    static TCatalogueLookup lookup;
    return lookup;
}
std::atomic<TCatalogueLookup*> CurrentLookup{nullptr};
} // namespace

TWeaponItem* TCatalogueLookup::GetWeaponByTitle(const QString& ATitle) const {
    return FirstTitled(CommonWeapons(), ATitle);
}
TArmorItem* TCatalogueLookup::GetArmorByTitle(const QString& ATitle) const {
    return FirstTitled(CommonArmor(), ATitle);
}
TArmorAuxItem* TCatalogueLookup::GetAuxArmorByTitle(const QString& ATitle) const {
    return FirstTitled(CommonAuxArmor(), ATitle);
}
TSpellItem* TCatalogueLookup::GetSpellByTitle(const QString& ATitle) const {
    return FirstTitled(CommonSpells(), ATitle);
}
TBaseCharacter* TCatalogueLookup::GetCharacterTemplateByTitle(const QString& ATitle) const {
    return FirstTitled(Characters(), ATitle);
}
std::vector<TWeaponItem*> TCatalogueLookup::WeaponsTitled(const QString& ATitle) const {
    return AllTitled(CommonWeapons(), ATitle);
}
std::vector<TArmorItem*> TCatalogueLookup::ArmorTitled(const QString& ATitle) const {
    return AllTitled(CommonArmor(), ATitle);
}
std::vector<TArmorAuxItem*> TCatalogueLookup::AuxArmorTitled(const QString& ATitle) const {
    return AllTitled(CommonAuxArmor(), ATitle);
}

TMonster* TCatalogueLookup::GetMonsterByTitle(const QString& Title) const {
    // Both sides are lowered, so "Orc" finds "ORC".
    QString wanted = Title.toLower();
    for (TMonster* monster : Monsters())
        if (monster && monster->Title.toLower() == wanted)
            return monster;
    return nullptr;
}

TMonster* TCatalogueLookup::GetMonsterTemplateByTitle(const QString& ATitle) const {
    return FirstTitled(Monsters(), ATitle);
}

TMonster* TCatalogueLookup::GetTemplateMonsterByID(int ID) const {
    for (TMonster* monster : Monsters())
        if (monster && monster->ID == ID)
            return monster;
    return nullptr;
}

TCatalogueLookup* Catalogue() {
    // Loaded once into a local, so the pointer tested is the one returned even if another thread
    // calls SetCatalogue in between.
    TCatalogueLookup* lookup = CurrentLookup.load();
    return lookup ? lookup : &EmptyCatalogue();
}

// Takes no ownership: Lookup must outlive its time as the installed catalogue.
void SetCatalogue(TCatalogueLookup* Lookup) { CurrentLookup.store(Lookup); }
