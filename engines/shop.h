#pragma once
// A shop keeper's trade: what its store sells and at what price, what a purchase
// for one member costs the party and gives it, and the rest a healing or an inn
// stay brings.
#include <QString>

#include <memory>
#include <vector>

class TArmorAuxItem;
class TArmorItem;
class TBaseCharacter;
class TInventoryItem;
class TParty;
class TSpellItem;
class TWeaponItem;

// What one line of the shop sells: the keeper's own item (a copy is handed
// over), an item made for this opening, or a catalogue entry.
struct TShopOffer {
    QString Title;
    int Price = 0;
    TInventoryItem* KeeperItem = nullptr;
    std::unique_ptr<TInventoryItem> Made;
    TWeaponItem* Weapon = nullptr;
    TArmorItem* Armor = nullptr;
    TArmorAuxItem* AuxArmor = nullptr;
    TSpellItem* Spell = nullptr;
};

// The keeper's own goods (quest items aside), then the stock of its kind of
// store. Tavern and stack prices are rolled anew at each call; treasure never
// stands on a shelf.
std::vector<TShopOffer> ShopStock(const TBaseCharacter& Keeper);

// The summed price of the Ticked lines, never past the largest whole number.
int ShopTotalCost(const std::vector<TShopOffer>& Offers, const std::vector<int>& Ticked);

// Refused: nothing changed and Message says why. Otherwise the lines were handed
// over; Rest and AtInn say what rest follows once the shop is closed.
struct TShopPurchase {
    bool Refused = false;
    QString Message;
    bool Rest = false;
    bool AtInn = false;
};

// Buys the Ticked lines of Offers for Member. Each thing is paid for only when
// the member took it; anything bought from a tavern feeds the party.
TShopPurchase BuyFromShop(std::vector<TShopOffer>& Offers, const std::vector<int>& Ticked, TBaseCharacter& Member,
                          TParty& Party, const TBaseCharacter* Keeper);

// The living members regain hit points and casters magic points (10 at an inn,
// 1 or 2 otherwise), and the party tries once a member to cure its poison.
void RestAfterShopping(TParty& Party, bool AtInn);
