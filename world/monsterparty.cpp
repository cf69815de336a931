/*
 * Creates the chest with the group and defines the destructor where the owned types are complete,
 * as unique_ptr needs to delete them.
 */
#include "world/monsterparty.h"

#include "world/container.h"
#include "world/monster.h"

TMonsterParty::TMonsterParty() : Chest(std::make_unique<TContainerOfInventory>(false)) {}

TMonsterParty::~TMonsterParty() = default;
