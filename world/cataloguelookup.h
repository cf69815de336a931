#pragma once
// How the world model reaches the shared catalogues (weapons, armour, auxiliary
// armour, spells, monster templates). The data module owns the catalogue objects
// and implements the list accessors; tests install a small fake. Every lookup rule
// is written once here, over those lists, so the data module and the fakes cannot
// disagree on it.
#include "platform/types.h"

#include <QImage>
#include <QString>
#include <vector>

class TWeaponItem;
class TArmorItem;
class TArmorAuxItem;
class TSpellItem;
class TMonster;
class TBaseCharacter;

class TCatalogueLookup {
public:
    virtual ~TCatalogueLookup() = default;

    // The catalogue entries in catalogue order; the objects stay owned by the
    // implementer and live until the program ends.
    virtual std::vector<TWeaponItem*> CommonWeapons() const { return {}; }
    virtual std::vector<TArmorItem*> CommonArmor() const { return {}; }
    virtual std::vector<TArmorAuxItem*> CommonAuxArmor() const { return {}; }
    virtual std::vector<TSpellItem*> CommonSpells() const { return {}; }
    virtual std::vector<TMonster*> Monsters() const { return {}; }
    // The NPC templates.
    virtual std::vector<TBaseCharacter*> Characters() const { return {}; }

    // Pictures of the data module's picture lists: the citizen or monster picture
    // at that index (a null image when there is none) and the two pictures shown
    // while something is hit by a blow or by magic.
    virtual QImage CitizenImage(int Index) const { return QImage(); }
    virtual QImage MonsterImage(int Index) const { return QImage(); }
    virtual QImage AttackImage() const { return QImage(); }
    virtual QImage AttackMagicImage() const { return QImage(); }
    // The shared picture of a tile kind, which map cells refer to (deep water has
    // one of its own, not the water's); null when there is none. The object must
    // live as long as the catalogue.
    virtual const QImage* TileImage(TTerrainType ATerrain) const { return nullptr; }

    // The first entry whose title equals ATitle exactly (letter case counts); nil
    // for an empty title or no match.
    TWeaponItem* GetWeaponByTitle(const QString& ATitle) const;
    TArmorItem* GetArmorByTitle(const QString& ATitle) const;
    TArmorAuxItem* GetAuxArmorByTitle(const QString& ATitle) const;
    TSpellItem* GetSpellByTitle(const QString& ATitle) const;
    TBaseCharacter* GetCharacterTemplateByTitle(const QString& ATitle) const;
    // Every entry whose title equals ATitle exactly, in catalogue order: stored
    // forms name entries by title, and two entries of one title are both meant.
    std::vector<TWeaponItem*> WeaponsTitled(const QString& ATitle) const;
    std::vector<TArmorItem*> ArmorTitled(const QString& ATitle) const;
    std::vector<TArmorAuxItem*> AuxArmorTitled(const QString& ATitle) const;
    // Monster templates: by title with letter case ignored, by exact title (the
    // link of a monster character to its template), and by ID.
    TMonster* GetMonsterByTitle(const QString& Title) const;
    TMonster* GetMonsterTemplateByTitle(const QString& ATitle) const;
    TMonster* GetTemplateMonsterByID(int ID) const;
};

// The catalogues in force; never null (empty catalogues stand in until the data
// module or a test installs its own).
TCatalogueLookup* Catalogue();
// Installs a catalogue source (nullptr restores the empty one).
void SetCatalogue(TCatalogueLookup* Lookup);
