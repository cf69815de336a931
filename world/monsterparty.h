#pragma once
// The monsters of one battle, with the chest that receives their loot.
#include <memory>
#include <vector>

class TContainerOfInventory;
class TMonster;

class TMonsterParty {
public:
    TMonsterParty();
    ~TMonsterParty();
    TMonsterParty(const TMonsterParty&) = delete;
    TMonsterParty& operator=(const TMonsterParty&) = delete;

    // The battle monsters, owned by the group.
    std::vector<std::unique_ptr<TMonster>> Monsters;
    int ID = -1;
    int CampaignID = -1;
    std::unique_ptr<TContainerOfInventory> Chest;
};
