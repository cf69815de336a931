/*
 * Builds catalogue entries for tests and hands out pointers to them. Creating the object makes it
 * the current catalogue, and destroying it puts the previous one back, so nested objects must end
 * in reverse order. The lists own their entries through unique_ptr, so a returned pointer stays
 * valid when its list grows.
 */
#include "tests/support/fakecatalogue.h"

#include <algorithm>

// FPrevious is read before SetCatalogue replaces it.
TFakeCatalogue::TFakeCatalogue() : FPrevious(Catalogue()) { SetCatalogue(this); }

TFakeCatalogue::~TFakeCatalogue() { SetCatalogue(FPrevious); }

namespace {
template <typename T>
T* Add(std::vector<std::unique_ptr<T>>& List, const QString& Title) {
    List.push_back(std::make_unique<T>());
    List.back()->Title = Title;
    return List.back().get();
}
} // namespace

TWeaponItem* TFakeCatalogue::AddWeapon(const QString& Title, TItemSource Source) {
    TWeaponItem* weapon = Add(WeaponList, Title);
    weapon->WeaponSource = Source;
    return weapon;
}

TArmorItem* TFakeCatalogue::AddArmor(const QString& Title, TItemSource Source) {
    TArmorItem* armor = Add(ArmorList, Title);
    armor->ArmorSource = Source;
    return armor;
}

TArmorAuxItem* TFakeCatalogue::AddAuxArmor(const QString& Title, TItemSource Source) {
    TArmorAuxItem* armor = Add(AuxArmorList, Title);
    armor->ArmorSource = Source;
    return armor;
}

TSpellItem* TFakeCatalogue::AddSpell(const QString& Title) { return Add(SpellList, Title); }

TBaseCharacter& TFakeCatalogue::AddCharacterTemplate(const QString& Title) {
    CharacterList.push_back(std::make_unique<TBaseCharacter>(true));
    CharacterList.back()->Title = Title;
    return *CharacterList.back();
}

TMonster* TFakeCatalogue::AddMonster(std::unique_ptr<TMonster> Monster) {
    // The next free ID is one above the highest, starting at 1: with 1 and 7 present it is 8. An
    // ID other than -1 is kept unchecked, even if it repeats.
    if (Monster->ID == -1) {
        int next = 1;
        for (const auto& entry : MonsterList)
            next = std::max(next, entry->ID + 1);
        Monster->ID = next;
    }
    MonsterList.push_back(std::move(Monster));
    return MonsterList.back().get();
}

void TFakeCatalogue::AddStandardMonsters() {
    std::vector<std::unique_ptr<TMonster>> built;
    TMonster::BuildStandardMonsters(built);
    for (auto& monster : built)
        AddMonster(std::move(monster));
}

// The top byte makes the colour opaque, so index 5 fills the picture with 0xFF000005.
QImage TFakeCatalogue::Tagged(unsigned Colour) {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(0xFF000000u | Colour);
    return image;
}

QImage TFakeCatalogue::MonsterImage(int Index) const {
    return HasMonsterPictures ? Tagged(static_cast<unsigned>(Index)) : QImage();
}
