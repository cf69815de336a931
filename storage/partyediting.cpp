#include "storage/partyediting.h"

#include "storage/datamodule.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/party.h"

namespace {

void EmptyChest(TParty& AParty) {
    if (!AParty.Chest)
        return;
    AParty.Chest->InventoryItems.clear();
    AParty.Chest->Weapons.clear();
    AParty.Chest->Armor.clear();
    AParty.Chest->AuxArmor.clear();
}

} // namespace

void DeletePartyMember(TdmData& AData, TParty& AParty, TBaseCharacter* AMember) {
    const std::unique_ptr<TBaseCharacter> removed = AParty.Remove(AMember);
    AData.DeleteParty();
    for (TBaseCharacter* member : AParty.Characters())
        member->ID = -1;
    AData.SaveParty(&AParty);
    EmptyChest(AParty);
    AParty.Clear();
    AData.LoadParty(&AParty);
}

void EmptyParty(TParty& AParty) {
    AParty.Clear();
    EmptyChest(AParty);
}

void ClearParty(TdmData& AData, TParty& AParty) {
    EmptyParty(AParty);
    AData.DeleteParty();
    AData.SaveParty(&AParty);
}
