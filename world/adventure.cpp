/*
 * Walks, searches and numbers the objects of one campaign: its characters, item containers, places
 * and quests. Character and item searches run through two visitor walks, in which a visit that
 * returns false ends the walk, so the first match in list order wins. The numbering gathers the
 * IDs in use and counts in 64 bits until a value is known to fit an int. Pointers handed out are
 * borrowed from the adventure or, for the containers of the player's party, from that party. Each
 * lookup scans the lists afresh, so there is no index to keep in step with them.
 */
#include "world/adventure.h"

#include "platform/random.h"
#include "world/container.h"
#include "world/gamecontext.h"
#include "world/inventoryitem.h"
#include "world/party.h"

#include <limits>
#include <set>

TAdventure::TAdventure() = default;
TAdventure::~TAdventure() = default;

void TAdventure::ForEachCharacter(const std::function<bool(TBaseCharacter*)>& Visit) const {
    // The return leaves all three loops at once. The places and their parties are walked live, so
    // Visit must not add or remove any.
    for (const auto& location : Locations)
        for (const auto& party : location->Parties)
            for (TBaseCharacter* character : party->Characters())
                if (!Visit(character))
                    return;
}

// --- IDs

namespace {
constexpr qint64 LargestID = std::numeric_limits<int>::max();

std::set<int> CharacterIDs(const TAdventure& Adventure) {
    std::set<int> used;
    Adventure.ForEachCharacter([&used](TBaseCharacter* Character) {
        used.insert(Character->ID);
        return true;
    });
    return used;
}
} // namespace

int LowestFreeID(const std::set<int>& Taken, int From) {
    // With 0, 1 and 3 taken and From 0, the result is 2. The count ends at the largest int, so the
    // cast back cannot overflow.
    qint64 id = From;
    while (id < LargestID && Taken.count(static_cast<int>(id)) > 0)
        ++id;
    return static_cast<int>(id);
}

int IDAfter(qint64 Greatest, const std::set<int>& Taken, int From) {
    // Taken matters only when Greatest has no successor: 12 gives 13 even if lower IDs are free.
    return Greatest < LargestID ? static_cast<int>(Greatest + 1) : LowestFreeID(Taken, From);
}

int TAdventure::GetNextID() const {
    // Starting at -1 lets a character still at -1 lift the result to 0, while IDs below -1 change
    // nothing. IDs 3, -1 and 7 take it to 4, leave it there, then take it to 8.
    qint64 result = -1;
    ForEachCharacter([&result](TBaseCharacter* Character) {
        if (Character->ID >= result)
            result = qint64(Character->ID) + 1;
        return true;
    });
    // Past the largest ID the count cannot go on: the lowest ID no character
    // holds is given instead.
    return result > LargestID ? LowestFreeID(CharacterIDs(*this), 0) : static_cast<int>(result);
}

void TAdventure::GiveCharactersIDs() {
    // This walk leaves counter one past the greatest ID, and the next one raises it before use:
    // with 4 as the greatest, the unnumbered characters get 6, 7 and so on. With nobody numbered,
    // the first gets 1.
    qint64 counter = 0;
    ForEachCharacter([&counter](TBaseCharacter* Character) {
        if (Character->ID >= 0 && qint64(Character->ID) + 1 > counter)
            counter = qint64(Character->ID) + 1;
        return true;
    });
    ForEachCharacter([this, &counter](TBaseCharacter* Character) {
        // Other negative IDs are left as they are. Once the count is used up, the IDs in use are
        // gathered anew for each character, so that one just given is not given again.
        if (Character->ID == -1)
            Character->ID = counter < LargestID ? static_cast<int>(++counter) : LowestFreeID(CharacterIDs(*this), 0);
        return true;
    });
}

bool TAdventure::CheckForIDCollision(int CharID) const { return GetCharacterByID(CharID) != nullptr; }

int TAdventure::GetNextPlaceID() const {
    // Characters and places share one range of numbers, so both go into the set. Characters up to
    // 7 and places up to 12 give 13.
    std::set<int> taken = CharacterIDs(*this);
    qint64 greatest = 0;
    for (const int id : taken)
        greatest = std::max<qint64>(greatest, id);
    for (const auto& location : Locations) {
        taken.insert(location->ID);
        greatest = std::max<qint64>(greatest, location->ID);
    }
    return IDAfter(greatest, taken, 1);
}

// --- lookups

TBaseCharacter* TAdventure::GetCharacterByID(int ID) const {
    TBaseCharacter* found = nullptr;
    ForEachCharacter([&](TBaseCharacter* Character) {
        if (Character->ID == ID)
            found = Character;
        return found == nullptr;
    });
    return found;
}

namespace {
TInventoryItem* ItemIn(const TContainerOfInventory& Container, int ID) {
    for (const auto& item : Container.InventoryItems)
        if (item->ID == ID)
            return item.get();
    return nullptr;
}
} // namespace

void TAdventure::ForEachItemContainer(const std::function<bool(TContainerOfInventory*)>& Visit) const {
    // ForEachCharacter does not report an early stop, so goOn carries it out of the lambda;
    // without it the chests would still be visited after Visit had ended the walk.
    bool goOn = true;
    ForEachCharacter([&](TBaseCharacter* Character) {
        goOn = Visit(Character->Possesions.get());
        return goOn;
    });
    if (!goOn)
        return;
    for (const auto& location : Locations)
        for (const auto& chest : location->Chests)
            if (!Visit(chest.get()))
                return;
    // Only a finished adventure is played, and only then may a quest item already
    // be in the player's hands.
    TParty* party = GameContext()->MyParty();
    if (!WasBuilt || !party || party->Characters().empty())
        return;
    if (!Visit(party->Chest.get()))
        return;
    for (TBaseCharacter* member : party->Characters())
        if (!Visit(member->Possesions.get()))
            return;
}

TContainerOfInventory* TAdventure::GetItemContainerByID(int ID) const {
    TContainerOfInventory* found = nullptr;
    ForEachItemContainer([&](TContainerOfInventory* Container) {
        if (ItemIn(*Container, ID))
            found = Container;
        return found == nullptr;
    });
    return found;
}

TInventoryItem* TAdventure::GetItemByID(int ID) const {
    // Going through the container keeps both lookups in agreement on which item wins if an ID
    // occurs twice.
    TContainerOfInventory* container = GetItemContainerByID(ID);
    return container ? ItemIn(*container, ID) : nullptr;
}

TLocation* TAdventure::GetLocationByID(int AID) const {
    for (const auto& location : Locations)
        if (location->ID == AID)
            return location.get();
    return nullptr;
}

TLocation* TAdventure::GetLocationAtXY(int X, int Y, const TLocation* Besides) const {
    for (const auto& location : Locations)
        if (location.get() != Besides && location->XPos == X && location->YPos == Y)
            return location.get();
    return nullptr;
}

TLocation* TAdventure::GetWildernessMap() const {
    for (const auto& location : Locations)
        if (location->LocationType == ltWilderness)
            return location.get();
    return nullptr;
}

TLocation* TAdventure::EnsureWildernessMap() {
    if (TLocation* wilderness = GetWildernessMap())
        return wilderness;
    // The list holds pointers, so this reference stays good when the list grows later. Adding at
    // the end leaves the order of the other places unchanged.
    TLocation& wilderness = *Locations.emplace_back(std::make_unique<TLocation>());
    wilderness.LocationType = ltWilderness;
    wilderness.SetTitle(QStringLiteral("Wilderness"));
    wilderness.SetDescription(QStringLiteral("Wilderness"));
    return &wilderness;
}

void TAdventure::RemoveEmptyParties() {
    // Only the adventure's own list is cleared; parties inside the places stay. Erasing destroys
    // the party, so a pointer to it must not be used afterwards.
    std::erase_if(Parties, [](const std::unique_ptr<TParty>& Party) { return Party->Characters().empty(); });
}

int TAdventure::GetTownIndex(const TLocation* ATown) const {
    // Towns count from 1 in list order: in town, dungeon, town the last gets 2. A place that is
    // not a town of the list runs the loop to its end and gets the number of all towns.
    int count = 0;
    for (const auto& location : Locations) {
        if (location->LocationType != ltTown)
            continue;
        ++count;
        if (location.get() == ATown)
            break;
    }
    return count;
}

int TAdventure::GetLocationCount(TLocationType ALocationType) const {
    int count = 0;
    for (const auto& location : Locations)
        if (location->LocationType == ALocationType)
            ++count;
    return count;
}

int TAdventure::GetStoreCount(TStoreType AStoreType) const {
    int count = 0;
    for (const auto& location : Locations)
        if (location->LocationType == ltTown)
            for (const auto& party : location->Parties)
                for (const TBaseCharacter* character : party->Characters())
                    if (character->StoreType == AStoreType)
                        ++count;
    return count;
}

TQuestItem* TAdventure::GetQuestItemByItemID(int ItemID) const {
    for (const auto& quest : QuestItems)
        if (quest->QuestItemID == ItemID)
            return quest.get();
    return nullptr;
}

// --- wilderness

void TAdventure::HideCharacter(TBaseCharacter* AMonster) const {
    if (!AMonster || AMonster->X < 0 || AMonster->Y < 0)
        return;
    const TLocation* wilderness = GetWildernessMap();
    if (!wilderness)
        return;
    const QStringList codes = wilderness->MapCodes();
    const int W = wilderness->MapWidth, H = wilderness->MapHeight;
    const int count = static_cast<int>(codes.size());
    auto isForest = [&](int X, int Y) {
        // The codes lie row by row: on a map 10 wide, (3, 2) is at 23. The range check covers a
        // code list shorter than width times height.
        const qint64 k = static_cast<qint64>(Y) * W + X;
        return k >= 0 && k < count && codes[k] == QLatin1String("1");
    };
    for (int draw = 0; draw < 100; ++draw) {
        int x = Random(W), y = Random(H);
        if (!isForest(x, y))
            continue;
        int forests = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int nx = x + dx, ny = y + dy;
                // The edges are checked before the code is read, since an nx equal to W would land
                // on the first cell of the next row.
                if ((dx || dy) && nx >= 0 && ny >= 0 && nx < W && ny < H && isForest(nx, ny))
                    ++forests;
            }
        // At least four of the eight neighbours must be forest, so a corner, which has only three,
        // is never chosen.
        if (forests > 3) {
            AMonster->X = x;
            AMonster->Y = y;
            return;
        }
    }
}
