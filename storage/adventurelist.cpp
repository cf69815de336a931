/*
 * Keeps the listed pointers apart from the owned objects, so the held adventure can leave the list
 * at Clear yet stay alive for its window.
 */
#include "storage/adventurelist.h"

#include "world/adventure.h"

TAdventureList::TAdventureList() = default;
TAdventureList::~TAdventureList() = default;

void TAdventureList::Clear() {
    FItems.clear();
    std::erase_if(FOwned, [this](const std::unique_ptr<TAdventure>& AItem) { return AItem.get() != FHeld; });
}

TAdventure* TAdventureList::Add(std::unique_ptr<TAdventure> AItem) {
    TAdventure* item = AItem.get();
    FOwned.push_back(std::move(AItem));
    FItems.push_back(item);
    return item;
}
