/*
 * Walks the party once and gives each sentence its own leading space, so they join without
 * separators and the lead-in can be put in front once it is known that there is something to tell.
 */
#include "engines/partybattlestatus.h"

#include "world/basecharacter.h"
#include "world/hitpoints.h"
#include "world/party.h"

QString PartyBattleStatusText(const TParty& Party) {
    QString status;
    for (const TBaseCharacter* member : Party.Characters()) {
        if (IsAlive(member->HitPoints)) {
            if (member->Poisoned)
                status += QStringLiteral(" ") + member->Title + QStringLiteral(" is poisoned.");
            // Separate from the poison test, so a member can get both sentences.
            if (IsBloodied(member->HitPoints, member->MaxHitPoints))
                status += QStringLiteral(" ") + member->Title + QStringLiteral(" is bloodied.");
        } else {
            status += QStringLiteral(" ") + member->Title + QStringLiteral(" has perished.");
        }
    }
    if (!status.isEmpty())
        status = QStringLiteral(" Here is the status of the party:") + status;
    return status;
}
