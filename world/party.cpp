/*
 * Holds the members in two lists: FCharacters gives the party order and may include characters
 * owned elsewhere, while FOwned holds only those the party must delete. Add fills both,
 * AddReference only the first, and Remove and Clear must keep them in step so that no deleted
 * member stays in the order. The poison methods walk FCharacters, so owned and referred members
 * are treated alike.
 */
#include "world/party.h"

#include "platform/random.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/gamecontext.h"
#include "world/hitpoints.h"

#include <algorithm>

TParty::TParty() : Chest(std::make_unique<TContainerOfInventory>(false)) {}

TParty::~TParty() = default;

TBaseCharacter* TParty::Add(std::unique_ptr<TBaseCharacter> Character) {
    if (!Character)
        return nullptr;
    // The plain pointer is taken before the move, which leaves Character empty.
    TBaseCharacter* member = Character.get();
    FOwned.push_back(std::move(Character));
    FCharacters.push_back(member);
    return member;
}

void TParty::AddReference(TBaseCharacter* Character) {
    if (Character)
        FCharacters.push_back(Character);
}

std::unique_ptr<TBaseCharacter> TParty::Remove(TBaseCharacter* Character) {
    // This drops every entry for the character, even if it was referred to twice. The caller of
    // Remove must keep the result, since discarding it deletes an owned member.
    FCharacters.erase(std::remove(FCharacters.begin(), FCharacters.end(), Character), FCharacters.end());
    auto owned =
        std::find_if(FOwned.begin(), FOwned.end(), [Character](const auto& Entry) { return Entry.get() == Character; });
    if (owned == FOwned.end())
        return nullptr;
    std::unique_ptr<TBaseCharacter> result = std::move(*owned);
    FOwned.erase(owned);
    return result;
}

void TParty::Clear() {
    // The plain pointers go first, so none is left pointing at a deleted member.
    FCharacters.clear();
    FOwned.clear();
}

bool TParty::MoveMember(TBaseCharacter* Character, int Step) {
    auto here = std::find(FCharacters.begin(), FCharacters.end(), Character);
    if (here == FCharacters.end())
        return false;
    // The target is worked out as a number because an iterator outside the list may not even be
    // formed. With three members, Step 1 from index 2 gives 3 and is refused. FOwned is not
    // reordered, as its order has no meaning.
    const std::ptrdiff_t other = (here - FCharacters.begin()) + Step;
    if (Step == 0 || other < 0 || other >= static_cast<std::ptrdiff_t>(FCharacters.size()))
        return false;
    std::iter_swap(here, FCharacters.begin() + other);
    return true;
}

bool TParty::Owns(const TBaseCharacter* Character) const {
    return std::any_of(FOwned.begin(), FOwned.end(),
                       [Character](const auto& Entry) { return Entry.get() == Character; });
}

bool TParty::Poisoned() const {
    return std::any_of(FCharacters.begin(), FCharacters.end(),
                       [](const TBaseCharacter* Member) { return Member->Poisoned && IsAlive(Member->HitPoints); });
}

void TParty::CurePoison(QString& ALog, int AChance) {
    if (FCharacters.empty() || AChance < 1)
        return;
    for (TBaseCharacter* member : FCharacters) {
        // The roll comes last, so dice are used only for a living, poisoned member.
        if (member->Poisoned && IsAlive(member->HitPoints) && PercentRoll() <= AChance) {
            member->Poisoned = false;
            ALog += " " + member->Title + " cured";
        }
    }
}

void TParty::CheckForSwampPoison() {
    bool anyPoisoned = false;
    for (TBaseCharacter* member : FCharacters) {
        if (!member->Poisoned && PercentRoll() <= 20) {
            member->Poisoned = true;
            anyPoisoned = true;
        }
    }
    if (anyPoisoned)
        GameContext()->LogMessage(QStringLiteral("Posioned!"));
}

void TParty::ApplyPoison(QString& ALog) {
    for (TBaseCharacter* member : FCharacters) {
        if (!member->Poisoned || !IsAlive(member->HitPoints))
            continue;
        // A roll of 0 spares the member for this turn without a log entry; the poison itself
        // stays.
        int damage = Roll(0, 4);
        if (damage <= 0)
            continue;
        ALog += " " + member->Title + " poison damage: " + QString::number(damage);
        // There is no floor at zero: 2 hit points less 4 leaves -2.
        member->HitPoints -= damage;
        if (!IsAlive(member->HitPoints))
            ALog += " Perished.";
    }
}

TBaseCharacter* TParty::FindCharacterByID(int ID) const {
    // The first match in party order wins, which matters for members not yet stored, as they share
    // the ID -1.
    auto found = std::find_if(FCharacters.begin(), FCharacters.end(),
                              [ID](const TBaseCharacter* Member) { return Member->ID == ID; });
    return found == FCharacters.end() ? nullptr : *found;
}
