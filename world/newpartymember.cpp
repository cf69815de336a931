/*
 * Builds a member completely before the party sees it, then adds it and puts gold in the shared
 * chest. The catalogue supplies the items and spells as plain pointers, and a title it lacks is
 * simply left out of the kit. The order matters, because the name and the spells depend on what
 * the template gave the member.
 */
#include "world/newpartymember.h"

#include "platform/random.h"
#include "world/basecharacter.h"
#include "world/cataloguelookup.h"
#include "world/container.h"
#include "world/firstnames.h"
#include "world/party.h"
#include "world/partystatus.h"

#include <memory>

namespace {

void AppendCatalogueSpell(TBaseCharacter& Member, const QString& Title) {
    // A reference to the catalogue's spell, given without the learning test.
    if (TSpellItem* spell = Catalogue()->GetSpellByTitle(Title))
        Member.Spells.push_back(spell);
}

void AddStartingGold(TParty& Party) {
    // The chest is a public pointer that may be empty, and the gold needs a container to go into.
    if (!Party.Chest)
        Party.Chest = std::make_unique<TContainerOfInventory>(false);
    AddPartyGold(*Party.Chest, Roll(10, 39));
}

} // namespace

TBaseCharacter* AddNewPartyMember(TParty& AParty, const TBaseCharacter& ATemplate) {
    auto member = std::make_unique<TBaseCharacter>(false);
    member->BuildOutCharacter(&ATemplate);
    member->ClassName = ATemplate.Title;
    member->Title = RandomFirstName(member->IsFemale);
    for (TWeaponItem* dagger : Catalogue()->WeaponsTitled(QStringLiteral("Dagger")))
        member->OnReceiveWeapon(dagger, nullptr);
    for (TArmorItem* cloth : Catalogue()->ArmorTitled(QStringLiteral("Cloth Armor")))
        member->OnReceiveArmor(cloth, nullptr);
    if (member->CanCastSpells()) {
        if (member->HasSorcery())
            AppendCatalogueSpell(*member, QStringLiteral("Teleport"));
        AppendCatalogueSpell(*member, QStringLiteral("Unseal"));
    }
    // The move leaves member empty, so later code must use the pointer that Add returns.
    TBaseCharacter* added = AParty.Add(std::move(member));
    AddStartingGold(AParty);
    return added;
}
