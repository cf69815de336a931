// The battle's rules beyond the players' own moves: the monsters' round by the
// built-in rules, the charmed monsters' blows, and the spells members cast.
#include "engines/battleengine.h"

#include "engines/battlelogtext.h"
#include "engines/enginehost.h"
#include "world/basecharacter.h"
#include "world/hitpoints.h"
#include "world/monster.h"
#include "world/monsterparty.h"
#include "world/party.h"
#include "world/spellitem.h"

#include <cstdlib>

namespace {

// Counts steps along both axes, so a straight neighbour is at 1 and a diagonal one at 2.
int Distance(const TMonster* Monster, const TBaseCharacter* Member) {
    return std::abs(Monster->X - Member->X) + std::abs(Monster->Y - Member->Y);
}

int StepToward(int From, int To) { return From < To ? 1 : (From > To ? -1 : 0); }

} // namespace

// Both axes step at once, so the result can be a diagonal step; an axis already level gives 0.
void TBattleEngine::GetStepToward(const TMonster* AMonster, const TBaseCharacter* ACharacter, int& DX, int& DY) const {
    DX = StepToward(AMonster->X, ACharacter->X);
    DY = StepToward(AMonster->Y, ACharacter->Y);
}

// With FirstAsDefault the result is null only for an empty party, which lets MoveMonsters use it
// unchecked. Without it, null means that no member is alive. On equal distance the earlier member
// stays the target.
TBaseCharacter* TBattleEngine::NearestMember(const TMonster* Monster, bool FirstAsDefault) const {
    TBaseCharacter* Target = nullptr;
    int Best = 0;
    if (FirstAsDefault && !FParty->Characters().empty()) {
        Target = FParty->Characters().front();
        Best = Distance(Monster, Target);
    }
    for (TBaseCharacter* Member : FParty->Characters()) {
        if (!IsAlive(Member->HitPoints))
            continue;
        const int D = Distance(Monster, Member);
        if (!Target || D < Best) {
            Target = Member;
            Best = D;
        }
    }
    return Target;
}

// The battle log gets the plain text, the AI line the same text with IDs. That line speaks from
// the monster's side: monster 7 against member 3 reads "Player ID: 7", the text, then "On
// Adversary ID: 3".
void TBattleEngine::LogMonsterAction(TMonster* Monster, const QString& Text, const TBaseCharacter* Target) {
    FBattleLog << Text;
    QString Line = QStringLiteral("Player ID: ") + QString::number(Monster->ID) + QStringLiteral(" ") + Text;
    if (Target)
        Line += QStringLiteral(" On Adversary ID: ") + QString::number(Target->ID);
    AddAILine(Line);
}

void TBattleEngine::MoveMonsters() {
    // Stands before the checks so that it also runs when the round ends right there.
    HandOverRoundLog();
    if (!FParty || !FMonsterParty || FParty->Characters().empty() || FMonsterParty->Monsters.empty())
        return;
    FBattleLog << QStringLiteral("*** Monster Round ***");
    const auto& Monsters = FMonsterParty->Monsters;
    TMonster* Boss = nullptr;
    // A boss gets its own turn only in a group of three or more; in a smaller one it moves by the
    // common rules in the loop below. Only the first boss found is singled out, and any further
    // one acts like the rest.
    if (Monsters.size() > 2)
        for (const auto& Monster : Monsters)
            if (Monster->IsBoss) {
                Boss = Monster.get();
                break;
            }

    for (const auto& Entry : Monsters) {
        TMonster* Monster = Entry.get();
        if (!IsAlive(Monster->HitPoints) || Monster == Boss)
            continue;
        TBaseCharacter* Target = NearestMember(Monster, true);
        const int TargetDistance = Distance(Monster, Target);
        int SX = StepToward(Monster->X, Target->X);
        int SY = StepToward(Monster->Y, Target->Y);
        // Far from the party, the group keeps together: on an axis where a monster
        // has strayed 3 cells from its boss it closes on the boss instead.
        if (Boss && TargetDistance > 3) {
            // A monster at (2,4) with a target at (1,8) is 5 away. With the boss at (6,4) the
            // column gap is 4, so SX turns from -1 to 1, while SY still follows the target.
            if (std::abs(Monster->X - Boss->X) >= 3)
                SX = StepToward(Monster->X, Boss->X);
            if (std::abs(Monster->Y - Boss->Y) >= 3)
                SY = StepToward(Monster->Y, Boss->Y);
        }
        const int NX = Monster->X + SX;
        const int NY = Monster->Y + SY;
        // Casting comes first: a monster that can cast and has a member in line does so even when
        // it stands next to its target.
        TBaseCharacter* InRange = Monster->CanCast() ? GetCharacterInCastRange(Monster) : nullptr;
        if (InRange) {
            // The step doubles as the reach test: from (4,4) the step toward a target at (5,5)
            // lands on it, so diagonal neighbours are struck too. The steps toward the boss cannot
            // upset this, since they apply only beyond a distance of 3.
            LogMonsterAction(Monster, Monster->Cast(InRange->ID), InRange);
        } else if (NX == Target->X && NY == Target->Y) {
            LogMonsterAction(Monster, Monster->Attack(Target->ID), Target);
        } else if (IsOtherMonsterAt(NX, NY, Monster) || IsCharacterAt(NX, NY)) {
            LogMonsterAction(Monster, StayedStillText(Monster->Title), nullptr);
        } else {
            // The new cell counts at once, so monsters later in the list find it taken and the old
            // one free. There is no way round a blocked cell; the monster waits.
            Monster->X = NX;
            Monster->Y = NY;
            LogMonsterAction(Monster, MovedText(Monster->Title, NX, NY), nullptr);
        }
    }

    // The boss acts last, when the others have taken their new cells. The loop passed over it
    // without looking at its hit points, so they are tested here.
    if (Boss && IsAlive(Boss->HitPoints)) {
        const QString StayText = MovedText(Boss->Title, Boss->X, Boss->Y);
        if (!Boss->CanCast()) {
            LogMonsterAction(Boss, StayText, nullptr);
        } else if (TBaseCharacter* InRange = GetCharacterInCastRange(Boss)) {
            LogMonsterAction(Boss, Boss->Cast(InRange->ID), InRange);
        } else if (TBaseCharacter* Target = NearestMember(Boss, false); !Target) {
            // This must come before the distance test, which dereferences Target: without the
            // default member the search can come back null.
            LogMonsterAction(Boss, StayText, nullptr);
        } else if (Distance(Boss, Target) == 1) {
            // Unlike the other monsters, the boss strikes only at a straight neighbour; a diagonal
            // one is at distance 2.
            LogMonsterAction(Boss, Boss->Attack(Target->ID), Target);
        } else {
            int DX = 0;
            int DY = 0;
            GetStepToward(Boss, Target, DX, DY);
            const int NX = Boss->X + DX;
            const int NY = Boss->Y + DY;
            if (IsOtherMonsterAt(NX, NY, Boss)) {
                LogMonsterAction(Boss, StayedStillText(Boss->Title), nullptr);
            } else {
                // A member on the cell holds the boss where it is, and the line logged then names
                // its unchanged position.
                if (!IsCharacterAt(NX, NY)) {
                    Boss->X = NX;
                    Boss->Y = NY;
                }
                LogMonsterAction(Boss, MovedText(Boss->Title, Boss->X, Boss->Y), nullptr);
            }
        }
    }
    HandOverRoundLog();
}

// Looks for a member in the monster's own column or row with no other monster in between.
TBaseCharacter* TBattleEngine::GetCharacterInCastRange(TMonster* Monster) {
    if (!FParty || !FMonsterParty || FParty->Characters().empty() || !Monster)
        return nullptr;
    // Is some other monster strictly between the monster and (X, Y) on their line?
    auto Blocked = [this, Monster](int X, int Y) {
        // The walk relies on (X, Y) sharing a row or column with the monster, as both calls below
        // make sure. From (0,0) toward (2,1) it would pass (1,1) and (2,2), miss the target and
        // never end.
        const int SX = StepToward(Monster->X, X);
        const int SY = StepToward(Monster->Y, Y);
        int CX = Monster->X + SX;
        int CY = Monster->Y + SY;
        while (CX != X || CY != Y) {
            if (IsOtherMonsterAt(CX, CY, Monster))
                return true;
            CX += SX;
            CY += SY;
        }
        return false;
    };
    // Of several members in line the nearest along its line wins, ties to the later.
    TBaseCharacter* Result = nullptr;
    // Column and row each keep their own best, so the two are not weighed against each other: a
    // member 2 away in the column loses to one 9 away in the row who comes later in the party.
    // Members more than 500 cells away are not considered.
    int BestColumn = 500;
    int BestRow = 500;
    for (TBaseCharacter* Member : FParty->Characters()) {
        if (Member->X == Monster->X) {
            const int D = std::abs(Member->Y - Monster->Y);
            if (D <= BestColumn && !Blocked(Member->X, Member->Y)) {
                BestColumn = D;
                Result = Member;
            }
        } else if (Member->Y == Monster->Y) {
            const int D = std::abs(Member->X - Monster->X);
            if (D <= BestRow && !Blocked(Member->X, Member->Y)) {
                BestRow = D;
                Result = Member;
            }
        }
    }
    return Result;
}

// FCharmLevel is the level of the caster who cast Charm: at 4, a monster with MinLevel 4 strikes
// and one with 5 is left out. FMonsterParty must be set, as it is used unchecked.
void TBattleEngine::CharmedMonstersAttack() {
    const auto& Monsters = FMonsterParty->Monsters;
    for (const auto& M : Monsters) {
        if (FCharmLevel < M->MinLevel)
            continue;
        for (const auto& O : Monsters) {
            if (O == M)
                continue;
            // Not adjacency: one column or one row off, whatever the other axis.
            if (O->X == M->X + 1 || O->X == M->X - 1 || O->Y == M->Y + 1 || O->Y == M->Y - 1) {
                FBattleLog << M->CharmAttack(O.get());
                // One blow for each charmed monster, at the first match in list order.
                break;
            }
        }
    }
}

// Checks what the caster can afford, then acts by spell type and, within a type, by exact title,
// so a renamed spell no longer finds its branch. Each branch pays at its own moment, and the order
// matters for some.
void TBattleEngine::CastSpell(TSpellItem* ASpell, TBaseCharacter* ACharacter, TMonster* ATarget) {
    // Reset before the checks, so a refused spell also ends the casting mode.
    FSpecialMode = smMove;
    if (!ASpell || !ACharacter)
        return;
    // Both refusals cost nothing. A caster short of magic points and intelligence hears only about
    // the magic points.
    if (ASpell->MagicPoints > ACharacter->MagicPoints) {
        FHost->LogMessage(QStringLiteral("Not enough magic points"));
        return;
    }
    if (ASpell->MinIntelligence > ACharacter->Intelligence) {
        FHost->LogMessage(QStringLiteral("Not enought intelligence points"));
        return;
    }
    auto Sound = [this](const char* Name) { FHost->PlaySoundItem(QString::fromLatin1(Name), false); };
    auto Pay = [ASpell, ACharacter] { ACharacter->MagicPoints -= ASpell->MagicPoints; };
    // Without a target there is no sound and no cost; Pay is not called here in either case.
    auto StrikeTarget = [&]() -> QString {
        if (!ATarget)
            return QStringLiteral("No monster in the direction to cast on.");
        Sound("Firemagic");
        return ACharacter->CastOnMonster(ATarget, ASpell);
    };
    const QString& Title = ASpell->Title;
    QString Text;
    switch (ASpell->SpellType) {
    case stMove:
        if (Title == QLatin1String("Chaos")) {
            Sound("Teleport");
            Pay();
            RandomizePositions();
            FHost->LogBattleMessage(QStringLiteral("Chaos spell cast"));
            return;
        } else if (Title == QLatin1String("Escape")) {
            Sound("Teleport");
            Pay();
            FinishBattle(TBattleEnd::Escaped);
            Text = QStringLiteral("Escape spell cast");
        } else if (Title == QLatin1String("Charm")) {
            Sound("magicattack");
            Pay();
            FMonstersCharmed = true;
            // Kept for CharmedMonstersAttack, which measures each monster's MinLevel against it.
            FCharmLevel = ACharacter->GetLevel();
            Text = QStringLiteral("Charm spell cast");
        } else if (Title == QLatin1String("Hide")) {
            Sound("Teleport");
            Pay();
            ACharacter->Visible = false;
            ACharacter->SpellRounds = ASpell->Rounds;
            Text = QStringLiteral("Hide spell cast");
        }
        break;
    case stHeal:
        if (Title == QLatin1String("Heal")) {
            Sound("Heal");
            if (FParty)
                for (TBaseCharacter* Member : FParty->Characters()) {
                    Member->MagicPoints = Member->MaxMagicPoints;
                    Member->HitPoints = Member->MaxHitPoints;
                }
            // Paid after the refill, because a caster in the party is refilled as well and would
            // get the cost back. With a maximum of 20 and a cost of 5 such a caster ends at 15.
            Pay();
        } else if (Title == QLatin1String("Shield")) {
            Sound("meleemiss");
            if (FParty)
                for (TBaseCharacter* Member : FParty->Characters())
                    Member->MaxicShieldPoints = ASpell->Rounds;
            Pay();
        }
        break;
    case stDispel:
        if (Title == QLatin1String("Dispel Undead")) {
            // Tested before the sound and the cost, so a second try in the same battle is free.
            if (FDispelCast) {
                FHost->LogBattleMessage(QStringLiteral("Dispel already cast in this battle."));
                return;
            }
            Sound("magicattack");
            const int Before = ACharacter->MagicPoints;
            for (const auto& Monster : FMonsterParty->Monsters)
                if (Monster->MonsterType == QLatin1String("Undead"))
                    ACharacter->CastOnMonster(Monster.get(), ASpell);
            // Sets the points from the value before the loop, so the caster pays once however many
            // undead were struck: 12 points and a cost of 4 leave 8, for three undead or for none.
            ACharacter->MagicPoints = Before - ASpell->MagicPoints;
            FDispelCast = true;
        } else if (Title == QLatin1String("Smite")) {
            Text = StrikeTarget();
        }
        break;
    default: Text = StrikeTarget(); break;
    }
    FHost->LogBattleMessage(Text);
}
