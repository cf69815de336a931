/*
 * Checks the catalogue in a fixed order and stops at the first lack, so the caller gets one
 * message at a time.
 */
#include "world/newadventurecheck.h"

#include "world/cataloguelookup.h"
#include "world/monster.h"

#include <algorithm>

QString MissingForNewAdventure(const TCatalogueLookup& Catalogue, int Level) {
    const auto monsters = Catalogue.Monsters();
    if (monsters.empty())
        return QStringLiteral("You do not have any Monsters defined.");
    if (Catalogue.Characters().empty())
        return QStringLiteral("You do not have any NPC Characters defined.");
    // For Level 3 an adversary of MinLevel 3 is enough, while one of MinLevel 4 does not count.
    if (std::none_of(monsters.begin(), monsters.end(),
                     [Level](const TMonster* Monster) { return Monster->IsAdvesary && Monster->MinLevel <= Level; }))
        return QStringLiteral("You do not have any advesary monsters defined for this level: %1.").arg(Level);
    return QString();
}
