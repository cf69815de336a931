/*
 * Gives the two fakes their text records. A cast becomes one line in Calls, while a burial runs
 * the real death code and hands it SaveParty as the store.
 */
#include "tests/support/ui/fakeplayscreenhost.h"

#include "engines/partydeaths.h"
#include "world/basecharacter.h"
#include "world/monster.h"
#include "world/party.h"
#include "world/spellitem.h"

namespace {
QString TitleOf(const TSpellItem* Spell) { return Spell ? Spell->Title : QStringLiteral("-"); }
QString TitleOf(const TBaseCharacter* Character) { return Character ? Character->Title : QStringLiteral("-"); }
QString TitleOf(const TMonster* Monster) { return Monster ? Monster->Title : QStringLiteral("-"); }
} // namespace

void TRecordingEngine::CastSpell(TSpellItem* Spell, TBaseCharacter* Caster, TBaseCharacter* Target) {
    Calls << QStringLiteral("CastSpell(%1, %2, %3)").arg(TitleOf(Spell), TitleOf(Caster), TitleOf(Target));
}

void TRecordingEngine::CastBattleSpell(TSpellItem* Spell, TBaseCharacter* Caster, TMonster* Target) {
    Calls << QStringLiteral("CastBattleSpell(%1, %2, %3)").arg(TitleOf(Spell), TitleOf(Caster), TitleOf(Target));
}

TFallenMembers TFakePlayScreenHost::BuryTheDead(const QString& Cause) {
    if (!Party)
        return TFallenMembers();
    // The leading :: picks the free function; a plain call would find this one-argument member
    // first and not compile.
    return ::BuryTheDead(*Party, Cause, Events, [this] { SaveParty(); });
}

void TFakePlayScreenHost::SaveParty() {
    QStringList members;
    // With no party an empty string is still appended, so SavedParties gains an entry on each
    // call.
    if (Party)
        for (const TBaseCharacter* member : Party->Characters())
            members << member->Title + ":" + QString::number(member->HitPoints);
    SavedParties << members.join(",");
}
