/*
 * Builds a shop's list of offers, prices the ticked ones and carries out the purchase and the rest
 * after it. ShopStock puts the keeper's own items before the store's stock, and the indices in
 * Ticked refer to that list. Tavern and stack prices are rolled while the list is built, so
 * ShopTotalCost and BuyFromShop must be given the same list the player saw. BuyFromShop makes its
 * refusals before it changes anything, then charges for the lines the member accepted. Its Rest
 * and AtInn flags tell the caller whether RestAfterShopping is due and in which form.
 */
#include "engines/shop.h"

#include "platform/random.h"
#include "world/armorauxitem.h"
#include "world/armoritem.h"
#include "world/basecharacter.h"
#include "world/cataloguelookup.h"
#include "world/container.h"
#include "world/gamecontext.h"
#include "world/hitpoints.h"
#include "world/inventoryitem.h"
#include "world/party.h"
#include "world/partystatus.h"
#include "world/spellitem.h"
#include "world/weaponitem.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>

namespace {

// Treasure turns up in chests and hoards, never on a shop's shelf.
bool TreasureOnly(const TWeaponItem& Weapon) { return Weapon.WeaponSource == itemSourceTreasure; }
// Serves both TArmorItem and TArmorAuxItem entries when AddCatalogueStock is instantiated for
// them.
bool TreasureOnly(const TArmorPiece& Armour) { return Armour.ArmorSource == itemSourceTreasure; }

// Price goes into both the offer and the item's GoldCoins, so a rolled price is the same in both.
// Amount is kept in HitPoints, which for stacks holds the count: "20 Rations" carries 20.
void AddMade(std::vector<TShopOffer>& Stock, const QString& Title, int Price, TInventoryType Kind, int Amount,
             const QString& Description) {
    TShopOffer offer;
    offer.Title = Title;
    offer.Price = Price;
    offer.Made = std::make_unique<TInventoryItem>();
    offer.Made->Title = Title;
    offer.Made->ItemType = Kind;
    offer.Made->HitPoints = Amount;
    offer.Made->GoldCoins = Price;
    offer.Made->Description = Description;
    Stock.push_back(std::move(offer));
}

// The catalogue's entries of one kind that shops sell, at their sale value.
template <typename T>
void AddCatalogueStock(std::vector<TShopOffer>& Stock, const std::vector<T*>& Entries, T* TShopOffer::*Slot) {
    for (T* entry : Entries) {
        if (!entry || TreasureOnly(*entry))
            continue;
        TShopOffer offer;
        offer.Title = entry->Title;
        // Slot selects which pointer of the offer is filled, and HandOver later picks the matching
        // receive call by testing these pointers. The entry is only pointed to, so it must outlive
        // the offer.
        offer.*Slot = entry;
        offer.Price = entry->GetSaleValue();
        Stock.push_back(std::move(offer));
    }
}

// Appends to what is already in Stock; a store type without a case adds nothing, leaving just the
// keeper's own items.
void AddStoreStock(std::vector<TShopOffer>& Stock, TStoreType Store) {
    switch (Store) {
    case stHealer:
        // BuyFromShop recognises a healing by the word "Healing" in the title, so renaming either
        // of these two lines would lose the cure and the rest.
        AddMade(Stock, "Healing", 18, itProvisions, 15, " A healing to restore your health.");
        AddMade(Stock, "Great Healing", 50, itProvisions, 100, " A foundational healing to restore your health.");
        break;
    case stTavern:
        AddMade(Stock, "Ale and Bread", Roll(3, 6), itProvisions, 5, " A staple of food and drink.");
        AddMade(Stock, "Mead", Roll(3, 6), itProvisions, 5, " A sweet, fermented drink made from honey.");
        AddMade(Stock, "Cheese", Roll(5, 8), itProvisions, 6, " A staple food item.");
        AddMade(Stock, "Stews and Pottage", Roll(5, 8), itProvisions, 7,
                " Hearty vegetable or meat-based stews, often made with simple ingredients like root vegetables and "
                "beans.");
        AddMade(Stock, "Roasted Meats", Roll(10, 16), itProvisions, 15, "Delicouse roast chicken, pork, or beef");
        AddMade(Stock, "Pies", Roll(6, 10), itProvisions, 10,
                "Savory pies with fillings like meat, vegetables, or fish");
        // The words "Inn Stay" are likewise what BuyFromShop looks for to feed the party and set
        // Rest and AtInn.
        AddMade(Stock, "Inn Stay", Roll(20, 49), itProvisions, 0,
                " Overnight stay at the inn with Ale and Meats for the party.");
        break;
    case stProvisions:
        AddMade(Stock, "20 Rations", Roll(20, 29), itRation, 20, StackDescription(itRation));
        AddMade(Stock, "5 Torches", Roll(5, 14), itTorch, 5, StackDescription(itTorch));
        break;
    case stTinkerer:
        AddMade(Stock, "7 Torches", Roll(5, 14), itTorch, 7, StackDescription(itTorch));
        AddMade(Stock, "5 Lock Picks", Roll(5, 14), itLockPick, 5, StackDescription(itLockPick));
        AddMade(Stock, "3 Powder", Roll(5, 14), itPowder, 3, StackDescription(itPowder));
        break;
    case stMagic:
        for (TSpellItem* spell : Catalogue()->CommonSpells()) {
            // The catalogue's healing and dispelling spells are left off the shelf.
            if (!spell || spell->SpellType == stHeal || spell->SpellType == stDispel)
                continue;
            TShopOffer offer;
            offer.Title = spell->Title;
            offer.Spell = spell;
            offer.Price = spell->GoldCoins();
            Stock.push_back(std::move(offer));
        }
        break;
    case stArmory:
        AddCatalogueStock(Stock, Catalogue()->CommonWeapons(), &TShopOffer::Weapon);
        AddCatalogueStock(Stock, Catalogue()->CommonArmor(), &TShopOffer::Armor);
        AddCatalogueStock(Stock, Catalogue()->CommonAuxArmor(), &TShopOffer::AuxArmor);
        break;
    default: break;
    }
}

// Hands the goods of one line to the member; true when it took them.
bool HandOver(TShopOffer& Offer, TBaseCharacter& Member, TContainerOfInventory* Chest) {
    // The sources are tried in a fixed order and the first one set decides. The offers built above
    // fill just one of them each.
    if (Offer.KeeperItem) {
        // The keeper keeps its own item; the member gets one like it.
        auto copy = std::make_unique<TInventoryItem>(*Offer.KeeperItem);
        // The copy must not go on carrying the ID of the item the keeper still holds.
        copy->ID = -1;
        return Member.OnReceiveInventory(copy, Chest);
    }
    if (Offer.Made)
        return Member.OnReceiveInventory(Offer.Made, Chest);
    if (Offer.Weapon)
        return Member.OnReceiveWeapon(Offer.Weapon, Chest);
    if (Offer.Armor)
        return Member.OnReceiveArmor(Offer.Armor, Chest);
    if (Offer.AuxArmor)
        return Member.OnReceiveAuxArmor(Offer.AuxArmor, Chest);
    if (Offer.Spell)
        return Member.OnReceiveSpell(Offer.Spell, Chest);
    // An offer with no goods counts as not taken, so BuyFromShop does not charge for it.
    return false;
}

} // namespace

// The offers point at the keeper's items without owning them, so the list must not be used after
// those items are gone.
std::vector<TShopOffer> ShopStock(const TBaseCharacter& Keeper) {
    std::vector<TShopOffer> stock;
    for (const auto& item : Keeper.Possesions->InventoryItems) {
        if (!item || item->ItemType == itQuestItem)
            continue;
        TShopOffer offer;
        offer.Title = item->Title;
        offer.KeeperItem = item.get();
        offer.Price = item->GoldCoins;
        stock.push_back(std::move(offer));
    }
    AddStoreStock(stock, Keeper.StoreType);
    return stock;
}

int ShopTotalCost(const std::vector<TShopOffer>& Offers, const std::vector<int>& Ticked) {
    // Summed in 64 bits so that large prices cannot wrap: two lines of 2,000,000,000 make
    // 4,000,000,000, which is returned as 2,147,483,647. Indices outside the list are skipped, and
    // an index ticked twice counts twice.
    qint64 total = 0;
    for (int i : Ticked)
        if (i >= 0 && i < int(Offers.size()))
            total += Offers[i].Price;
    return int(std::min<qint64>(total, INT_MAX));
}

TShopPurchase BuyFromShop(std::vector<TShopOffer>& Offers, const std::vector<int>& Ticked, TBaseCharacter& Member,
                          TParty& Party, const TBaseCharacter* Keeper) {
    // The party must be able to pay for all ticked lines, even if the member later declines some.
    // With 60 gold, "Healing" at 18 and "Great Healing" at 50 come to 68, so the whole purchase is
    // refused.
    TShopPurchase outcome;
    // A party without a gold item has no gold to pay with.
    if (PartyGold(Party) < ShopTotalCost(Offers, Ticked)) {
        outcome.Refused = true;
        outcome.Message = QStringLiteral("You do not have enough funds.");
        return outcome;
    }
    // These pointers reach into Offers, which must not grow or shrink until the loop below is
    // done.
    std::vector<TShopOffer*> lines;
    for (int i : Ticked)
        if (i >= 0 && i < int(Offers.size()))
            lines.push_back(&Offers[i]);
    // Checked before the first hand-over, so one spell ticked for a member without sorcery refuses
    // the other lines too.
    if (!Member.HasSorcery() &&
        std::any_of(lines.begin(), lines.end(), [](const TShopOffer* Offer) { return Offer->Spell != nullptr; })) {
        outcome.Refused = true;
        outcome.Message = QStringLiteral("Only Wizards can purchase spells.");
        return outcome;
    }

    bool accepted = false;
    int charge = 0;
    for (TShopOffer* offer : lines) {
        // The title decides here, whatever the source of the offer: a keeper's own item with
        // "Healing" in its name counts as a healing as well.
        const bool healing = offer->Title.contains(QLatin1String("Healing"));
        const bool innStay = offer->Title.contains(QLatin1String("Inn Stay"));
        if (healing)
            Member.Poisoned = false;
        if (innStay)
            Party.FoodStatus = fsWellFeed;
        // Each thing is paid for only when the member took it, and only a
        // healing or a stay taken gives a rest.
        if (!HandOver(*offer, Member, Party.Chest.get()))
            continue;
        accepted = true;
        // Only accepted lines add up: if "Great Healing" at 50 is taken and "Healing" at 18 is
        // not, the charge is 50.
        charge += offer->Price;
        outcome.Rest = outcome.Rest || healing || innStay;
        outcome.AtInn = outcome.AtInn || innStay;
    }
    // The gold is taken once, after the loop. With nothing ticked or nothing accepted it stays
    // untouched, and the outcome is still not marked as refused.
    if (accepted) {
        AddPartyGold(*Party.Chest, -charge);
        if (Keeper && Keeper->StoreType == stTavern)
            Party.FoodStatus = fsWellFeed;
    }
    return outcome;
}

// Call it when a purchase set Rest, passing on its AtInn.
void RestAfterShopping(TParty& Party, bool AtInn) {
    for (TBaseCharacter* member : Party.Characters()) {
        // The dead are passed over, so a rest never revives anyone.
        if (!IsAlive(member->HitPoints))
            continue;
        // Capped at the member's maximum: 14 of 20 hit points plus 10 at an inn gives 20, not 24.
        // Away from an inn, each member's hit points and magic points get rolls of their own.
        member->HitPoints = std::min(member->HitPoints + (AtInn ? 10 : Roll(1, 3)), member->MaxHitPoints);
        if (member->CanCastSpells())
            member->MagicPoints = std::min(member->MagicPoints + (AtInn ? 10 : Roll(1, 3)), member->MaxMagicPoints);
    }
    // The member count only limits the number of tries; each try is for the party as a whole, and
    // the loop ends early once nobody is poisoned. Each try's text is logged separately.
    for (std::size_t i = 0; i < Party.Characters().size(); ++i) {
        if (!Party.Poisoned())
            break;
        QString log;
        Party.CurePoison(log, 50);
        GameContext()->LogMessage(log);
    }
}
