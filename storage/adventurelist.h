#pragma once
// The adventures read from the store. Unlike a catalogue, nobody holds an
// adventure by reference but the window that plays it (its engines, places and
// worker threads point into it): a reload frees the earlier adventures, all but
// the one held. Each open reads the adventure anew, so keeping them all would
// grow memory by a whole adventure an open.
#include <memory>
#include <vector>

class TAdventure;

class TAdventureList {
public:
    TAdventureList();
    ~TAdventureList();
    TAdventureList(const TAdventureList&) = delete;
    TAdventureList& operator=(const TAdventureList&) = delete;

    const std::vector<TAdventure*>& Items() const { return FItems; }
    int Count() const { return static_cast<int>(FItems.size()); }

    // Empties the list and frees every adventure but the one held.
    void Clear();
    TAdventure* Add(std::unique_ptr<TAdventure> AItem);

    // The adventure in play (nullptr: none, or one this list does not own). The
    // one held before goes at the next Clear.
    void Hold(const TAdventure* AItem) { FHeld = AItem; }

private:
    std::vector<TAdventure*> FItems;
    std::vector<std::unique_ptr<TAdventure>> FOwned;
    const TAdventure* FHeld = nullptr;
};
