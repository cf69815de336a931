#pragma once
// A catalogue for tests: owns whatever entries a test adds and installs itself as
// the world model's catalogue for its lifetime.
#include "world/armorauxitem.h"
#include "world/armoritem.h"
#include "world/basecharacter.h"
#include "world/cataloguelookup.h"
#include "world/monster.h"
#include "world/spellitem.h"
#include "world/weaponitem.h"

#include <memory>
#include <vector>

class TFakeCatalogue : public TCatalogueLookup {
public:
    TFakeCatalogue();
    ~TFakeCatalogue() override;

    std::vector<std::unique_ptr<TWeaponItem>> WeaponList;
    std::vector<std::unique_ptr<TArmorItem>> ArmorList;
    std::vector<std::unique_ptr<TArmorAuxItem>> AuxArmorList;
    std::vector<std::unique_ptr<TSpellItem>> SpellList;
    std::vector<std::unique_ptr<TBaseCharacter>> CharacterList;
    std::vector<std::unique_ptr<TMonster>> MonsterList;

    TWeaponItem* AddWeapon(const QString& Title, TItemSource Source = itemSourceCommon);
    TArmorItem* AddArmor(const QString& Title, TItemSource Source = itemSourceCommon);
    TArmorAuxItem* AddAuxArmor(const QString& Title, TItemSource Source = itemSourceCommon);
    TSpellItem* AddSpell(const QString& Title);
    TBaseCharacter& AddCharacterTemplate(const QString& Title);
    // Takes the template over; an ID of -1 becomes the next free one, as storing
    // it would.
    TMonster* AddMonster(std::unique_ptr<TMonster> Monster);
    // Fills the monster catalogue with the built-in templates, numbered from 1.
    void AddStandardMonsters();

    std::vector<TWeaponItem*> CommonWeapons() const override { return Pointers(WeaponList); }
    std::vector<TArmorItem*> CommonArmor() const override { return Pointers(ArmorList); }
    std::vector<TArmorAuxItem*> CommonAuxArmor() const override { return Pointers(AuxArmorList); }
    std::vector<TSpellItem*> CommonSpells() const override { return Pointers(SpellList); }
    std::vector<TBaseCharacter*> Characters() const override { return Pointers(CharacterList); }
    std::vector<TMonster*> Monsters() const override { return Pointers(MonsterList); }

    // Small pictures told apart by their colour: a citizen's or a monster
    // picture's colour is its index. Tests switch the monster pictures off to see
    // frames stay empty.
    static QImage Tagged(unsigned Colour);
    QImage CitizenImage(int Index) const override { return Tagged(static_cast<unsigned>(Index)); }
    bool HasMonsterPictures = true;
    QImage MonsterImage(int Index) const override;
    QImage AttackImage() const override { return Tagged(0xA77AC4); }
    QImage AttackMagicImage() const override { return Tagged(0x3A61C0); }

private:
    template <typename T>
    static std::vector<T*> Pointers(const std::vector<std::unique_ptr<T>>& List) {
        std::vector<T*> result;
        for (const auto& entry : List)
            result.push_back(entry.get());
        return result;
    }
    TCatalogueLookup* FPrevious;
};
