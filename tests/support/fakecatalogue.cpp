#include "tests/support/fakecatalogue.h"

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

QImage TFakeCatalogue::Tagged(unsigned Colour) {
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Colour);
    return image;
}
