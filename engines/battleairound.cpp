// The monsters' round commanded by the model: the snapshot handed to the worker,
// and the moves it brings back carried out on the UI thread.
#include "engines/battleengine.h"

#include "engines/battlelogtext.h"
#include "engines/enginehost.h"
#include "storage/datamodule.h"
#include "world/basecharacter.h"
#include "world/hitpoints.h"
#include "world/monster.h"
#include "world/monsterparty.h"
#include "world/party.h"

#include <set>

// Builds a snapshot of both sides and hands it to a worker, so the true result means only that the
// round is under way. ApplyAIMoves finishes it later. On false nothing has started and the caller
// must play the monsters' round itself.
bool TBattleEngine::MoveMonstersByAI() {
    if (!FParty || !FMonsterParty || FParty->Characters().empty() || FMonsterParty->Monsters.empty())
        return false;
    const int Battle = FBattleNumber;
    // Both numbers are captured by value and compared again when the answer comes. If round 4 is
    // cancelled and round 5 starts, an answer that still carries 4 no longer matches FModelRound.
    const int Round = ++FModelRound;
    // Runs only while FRoundReceiver, and so this engine, lives.
    auto* Thread =
        new TBattleThread([this, Battle, Round](std::vector<TBattleMove> Moves, const TModelFailure& Failure) {
            ApplyAIMoves(Battle, Round, std::move(Moves), Failure);
        });
    Thread->SetReceiver(&FRoundReceiver);
    FBattleThread = Thread;

    FBattleMoves.clear();
    FAdvesaryPos.clear();
    FMonsterPos.clear();
    for (const auto& Monster : FMonsterParty->Monsters)
        if (IsAlive(Monster->HitPoints))
            FMonsterPos.push_back(TPlayerBattlePos::FromMonster(*Monster));
    // Members outside this list are unknown to the model. When EndPlayersRound calls, the
    // invisible ones have already left the party list; the Visible test keeps the same rule for a
    // direct call.
    for (const TBaseCharacter* Member : FParty->Characters())
        if (IsAlive(Member->HitPoints) && Member->Visible)
            FAdvesaryPos.push_back(TAdvesaryBattlePos::FromCharacter(*Member));

    Thread->BattleMap = MainMap.TheMap;
    Thread->PlayerPos = FMonsterPos;
    Thread->Adversaries = FAdvesaryPos;
    Thread->BattleLog = FAIBattleLog;
    Thread->Timeout = ModelTimeout;
    // Without the data module the worker keeps whatever model and key it was constructed with.
    if (dmData) {
        Thread->Model = dmData->ModelNames().Thinking;
        Thread->Key = dmData->ChatKey();
    }
    // ApplyAIMoves drops an answer that arrives while this flag is false, so it is set before the
    // worker starts. The busy state set below is undone by EndModelRound, which acts only while
    // the flag is set.
    FModelRoundPending = true;
    Thread->start();
    FHost->SetBusy(true);
    return true;
}

void TBattleEngine::CancelModelRound() {
    if (!FModelRoundPending)
        return;
    if (FBattleThread)
        FBattleThread->Cancel();
    // An empty list makes ApplyAIMoves play the built-in round at once. That also clears the
    // pending flag, so an answer the worker still delivers for this round is dropped.
    ApplyAIMoves(FBattleNumber, FModelRound, {});
}

void TBattleEngine::ApplyAIMoves(int BattleNumber, int Round, std::vector<TBattleMove> Moves,
                                 const TModelFailure& Failure) {
    // A round of an earlier battle, one whose battle has ended meanwhile (won,
    // lost, escaped), or one cancelled, changes nothing.
    if (BattleNumber != FBattleNumber || Round != FModelRound || FBattleOver || !FModelRoundPending)
        return;
    // Clearing the pending flag before any move is carried out means a second answer for the same
    // round finds nothing to do.
    EndModelRound();
    FBattleMoves = std::move(Moves);

    // One returned move is enough to make this the model's round: monsters it does not mention
    // stand idle. An empty list, even from a request that succeeded, hands the round to the
    // built-in rules.
    if (!FBattleMoves.empty()) {
        FBattleLog << QStringLiteral("*** AI Round ***");
        std::set<const TMonster*> Acted;
        for (const TBattleMove& Move : FBattleMoves) {
            TMonster* Monster = GetMonsterByBattleID(Move.ID);
            // The number may be invented, or belong to a dead monster that a clock tick has
            // already erased. The remaining moves are still carried out.
            if (!Monster) {
                FBattleLog << QStringLiteral("Missing Monster: ") + QString::number(Move.ID);
                continue;
            }
            if (Acted.count(Monster))
                continue;
            // The monster counts as having acted before its move is examined, so a blocked or
            // unknown action uses up its round too. With two moves for ID 2, the second is
            // skipped.
            Acted.insert(Monster);
            FBattleLog << QStringLiteral(" MonsterID: ") + QString::number(Monster->Tag) + QStringLiteral(" Action: ") +
                              Move.Action;
            if (Move.Action == QLatin1String("move")) {
                // The grid's edge holds for the model as for everyone; terrain and
                // distance are the model's own rules.
                bool Free = OnGrid(Move.X, Move.Y);
                for (const TBaseCharacter* Member : FParty->Characters())
                    if (IsAlive(Member->HitPoints) && Member->X == Move.X && Member->Y == Move.Y)
                        Free = false;
                // Positions are read as they stand now, so earlier moves in the list count. If one
                // monster leaves (3,3) for (4,3), a later one may enter (3,3) but not (4,3).
                for (const auto& Other : FMonsterParty->Monsters)
                    if (IsAlive(Other->HitPoints) && Other->X == Move.X && Other->Y == Move.Y)
                        Free = false;
                if (Free) {
                    Monster->X = Move.X;
                    Monster->Y = Move.Y;
                    LogMonsterAction(Monster, MovedText(Monster->Title, Move.X, Move.Y), nullptr);
                }
            } else if (Move.Action == QLatin1String("melee")) {
                // X and Y name the target's cell here, not a destination. If no member is found
                // there, the attack lapses with just the action line in the log.
                if (TBaseCharacter* Member = GetCharacterAt(Move.X, Move.Y, Monster))
                    LogMonsterAction(Monster, Monster->Attack(Member->ID), Member);
            } else if (Move.Action == QLatin1String("range")) {
                if (TBaseCharacter* Member = GetCharacterInLine(Move.X, Move.Y, Monster))
                    LogMonsterAction(Monster, Monster->AttackAtRange(Member->ID), Member);
            }
        }
    } else {
        // The player reads why the model's round became the usual one; a round
        // the player gave up is no news.
        if (Failure.IsFailed() && !Failure.IsCancelled())
            FBattleLog << WithReason(QStringLiteral("The model gave the monsters no orders."), Failure)
                              .split(QLatin1Char('\n'));
        MoveMonsters();
    }
    FinishMonstersRound();
}

// Tags are given out once in Init and stay with their monsters, so a number still finds the right
// one after others have been erased and the list positions have shifted.
TMonster* TBattleEngine::GetMonsterByBattleID(int ID) const {
    for (const auto& Monster : FMonsterParty->Monsters)
        if (Monster->Tag == ID)
            return Monster.get();
    return nullptr;
}

TBaseCharacter* TBattleEngine::GetCharacterAt(int X, int Y, const TMonster* AMonster) const {
    if (IsOtherMonsterAt(X, Y, AMonster))
        return nullptr;
    for (TBaseCharacter* Member : FParty->Characters())
        if (Member->X == X && Member->Y == Y)
            return Member;
    return nullptr;
}

TBaseCharacter* TBattleEngine::GetCharacterInLine(int X, int Y, const TMonster* AMonster) const {
    // For the monster's own cell both steps below would be 0, and the loop would stay on one cell
    // without end if no member stood there.
    if (X == AMonster->X && Y == AMonster->Y)
        return nullptr;
    const int SX = X != AMonster->X ? 1 : 0;
    const int SY = Y != AMonster->Y ? 1 : 0;
    int CX = X;
    int CY = Y;
    while (OnGrid(CX, CY) && !IsOtherMonsterAt(CX, CY, AMonster)) {
        for (TBaseCharacter* Member : FParty->Characters())
            if (Member->X == CX && Member->Y == CY)
                return Member;
        CX += SX;
        CY += SY;
    }
    return nullptr;
}
