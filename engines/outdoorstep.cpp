// The wilderness step: the counters of time (meals, poison, the waits before
// foraging and resting), the move with its pushes against difficult terrain, and the
// wandering monsters closing in.
#include "engines/enginehost.h"
#include "engines/outdoorengine.h"
#include "platform/windowmessages.h"
#include "world/basecharacter.h"
#include "world/hitpoints.h"
#include "world/location.h"
#include "world/monstercharacter.h"
#include "world/party.h"

#include <cstdlib>

using namespace OutDoorEngine;

namespace {
// Lists what is barred, so any terrain not named is open to the party; MonsterCanEnter lists what
// is allowed instead. A terrain type added later is therefore open to the party and closed to
// monsters until these two tests are changed.
bool PartyCanEnter(TTerrainType Terrain) {
    return Terrain != ttWall && Terrain != ttAlter && Terrain != ttDeepWater && Terrain != ttUpLadder &&
           Terrain != ttDownLadder;
}

bool MonsterCanEnter(TTerrainType Terrain) {
    return Terrain == ttGrass || Terrain == ttForest || Terrain == ttPath || Terrain == ttSwamp ||
           Terrain == ttDesert || Terrain == ttSnow || Terrain == ttShrub;
}

int Sign(int Value) { return (Value > 0) - (Value < 0); }
} // namespace

void TOutDoorEngine::ProcessMove(int DX, int DY) {
    if (!MainMap)
        return;
    TParty* party = FHost.MyParty();
    QString log;
    // The counters run before the mode is looked at, so a step spent on searching or attacking
    // also brings the next meal and the next dose of poison closer.
    ++FRoundCount;
    if (party && party->Poisoned()) {
        ++FPoisonRoundCount;
        // Four poisoned steps make one dose. FDrawDamage makes DrawMap show the damage picture in
        // place of the party.
        if (FPoisonRoundCount >= 4) {
            party->ApplyPoison(log);
            FPoisonRoundCount = 0;
            FDrawDamage = true;
            FHost.LogMessage(log);
            FHost.UpdateParty();
        }
    }
    // The last member fell of poison or hunger: the defeat page has taken the
    // screen and cleared the status bar, and a lost party takes no step.
    const auto lost = [party] { return party && party->Characters().empty(); };
    // Asked here and again after the meal, since either can empty the party; the lambda reads the
    // list afresh each time. Having no party at all does not count as lost.
    if (lost())
        return;
    // At count 14 the status bar says 1 move is left, and the next step takes this branch and
    // starts again from 0.
    if (FRoundCount >= 15) {
        FHost.UpdatePartyStatus(!FInTestMode);
        FRoundCount = 0;
        if (party && (party->FoodStatus == fsMalnourished || party->FoodStatus == fsStarving))
            FDrawDamage = true;
        FHost.SetStatusText(2, QString());
    } else if (!FInTestMode) {
        FHost.SetStatusText(2, "Meal in " + QString::number(15 - FRoundCount) + " moves.");
    }
    if (lost())
        return;

    const QPoint old = PlayerPos;
    FDX = DX;
    FDY = DY;
    const QPoint target = PlayerPos + QPoint(DX, DY);
    // Stays ttGrass unless Move enters a cell and records its terrain.
    CurrentTileType = ttGrass;

    TStepGoesOn goesOn = TStepGoesOn::Move;
    bool alive = true;
    switch (FSpecialMode) {
    case smMove: break;
    case smCast: FHost.CastSpell(nullptr); return;
    case smStartConversation: goesOn = StartConversation(target, log); break;
    case smJoin: goesOn = Join(target); break;
    case smAttack: goesOn = Attack(target); break;
    case smLook: goesOn = Look(target); break;
    case smReplace: goesOn = Replace(target); break;
    case smDropPartyOff: goesOn = DropPartyOff(target); break;
    case smRest: goesOn = RestHere(target, log, alive); break;
    case smSearch: goesOn = Search(target, log); break;
    case smUnlock: goesOn = Unlock(target); break;
    case smGet: goesOn = Get(target); break;
    }
    // An action that uses up the step returns something other than Move, and then nothing below it
    // runs: no camera, no monsters, no drawing from here.
    if (alive && goesOn == TStepGoesOn::Move)
        Move(DX, DY, old, target, log);
}

bool TOutDoorEngine::Move(int DX, int DY, QPoint Old, QPoint Target, QString& Log) {
    TParty* party = FHost.MyParty();
    if (OnMap(Target.x(), Target.y())) {
        const TTerrainType terrain = MainMap->TheMap[Target.x()][Target.y()].TerrainType;
        if (FInTestMode || PartyCanEnter(terrain)) {
            // Light burns down on a refused push too, but not against barred terrain or past the
            // edge of the map.
            FLightIncrements = std::max(FLightIncrements - 1, 0);
            bool enters = true;
            // Swamp and hill refuse twice and yield on the third try; mountain and water refuse
            // three times and yield on the fourth. One counter serves all four and is cleared here
            // only by entering a cell, so after two pushes at a mountain a step towards a swamp
            // enters it at once.
            if (!FInTestMode && (terrain == ttSwamp || terrain == ttHill) && FMountainPush <= 1) {
                ++FMountainPush;
                enters = false;
                if (terrain == ttSwamp && party)
                    party->CheckForSwampPoison();
            } else if (!FInTestMode && (terrain == ttMountain || terrain == ttWater) && FMountainPush <= 2) {
                ++FMountainPush;
                enters = false;
            }
            if (enters) {
                FMountainPush = 0;
                PlayerPos = Target;
                CurrentTileType = terrain;
            }
        }
    }
    // The party never shares a cell with another party's leader.
    if (GetCharacter(Target.x(), Target.y()))
        PlayerPos = Old;

    if (!FInTestMode) {
        FForageCount = std::max(FForageCount - 1, 0);
        --FRestRoundCount;
        // Counting down from 21, the 29th step reaches -8 and forces a rest. Both outcomes return
        // from here, so the camera, monster and drawing calls below are left out for that step.
        if (FRestRoundCount <= -8) {
            FRestRoundCount = 21;
            if (!Rest(Log, PlayerPos.x() + DX, PlayerPos.y() + DY))
                return false;
            if (party && party->Poisoned())
                party->CurePoison(Log, 20);
            FHost.LogMessage(Log);
            FSpecialMode = smMove;
            return true;
        }
    }
    // The order matters: monsters chase the party's new cell, and DrawMap needs both the new
    // camera and the monsters' final places.
    CenterCamera();
    MoveCharacters();
    DrawMap();
    UpdateStatusBar();
    return true;
}

void TOutDoorEngine::UpdateStatusBar() {
    FHost.SetStatusText(0, "Map Location: " + QString::number(PlayerPos.x()) + "," + QString::number(PlayerPos.y()));
    FHost.SetStatusText(3, FForageCount > 0 ? "You can Forage in " + QString::number(FForageCount) + " moves."
                                            : QStringLiteral("You can Forage now."));
    // From 0 down to -7 the bar offers a rest; at -8 Move takes one unasked.
    FHost.SetStatusText(4, FRestRoundCount > 0 ? "You can Rest in " + QString::number(FRestRoundCount) + " moves."
                                               : QStringLiteral("You can Rest now."));
}

// Moves the leaders only, one after another. It returns true once a battle starts: parties later
// in the list then stay put for this step, and the leader in contact keeps its stored position.
bool TOutDoorEngine::MoveCharacters() {
    if (FInTestMode || !FLocation)
        return false;
    for (const auto& party : FLocation->Parties) {
        if (party->Characters().empty())
            continue;
        auto* leader = dynamic_cast<TMonsterCharacter*>(party->Characters().front());
        // A slain leader waits for the tick to take its party off the map.
        if (!leader || !IsAlive(leader->HitPoints))
            continue;
        QPoint pos(leader->X, leader->Y);
        // A fixed leader never steps and fights a party on any adjacent cell, diagonals included;
        // the others must reach the party's own cell. A lair leader steps only while the party is
        // within two cells on both axes.
        const bool fixed = leader->MovementType == charMTFixed;
        if (IsInMonsterSight(pos)) {
            // One cell on each axis: from (7, 5) towards a party at (10, 9) the step is (1, 1). If
            // that cell is barred the leader waits, as no way round is tried.
            QPoint step(Sign(PlayerPos.x() - pos.x()), Sign(PlayerPos.y() - pos.y()));
            if (fixed)
                step = QPoint(0, 0);
            else if (leader->MovementType == charMTLair &&
                     (std::abs(pos.x() - PlayerPos.x()) > 2 || std::abs(pos.y() - PlayerPos.y()) > 2))
                step = QPoint(0, 0);
            const QPoint next = pos + step;
            if (OnMap(next.x(), next.y()) && MonsterCanEnter(MainMap->TheMap[next.x()][next.y()].TerrainType))
                pos = next;
        }
        const bool contact =
            fixed ? std::abs(pos.x() - PlayerPos.x()) <= 1 && std::abs(pos.y() - PlayerPos.y()) <= 1 : pos == PlayerPos;
        if (contact) {
            StartBattle(leader);
            return true;
        }
        leader->X = pos.x();
        leader->Y = pos.y();
    }
    return false;
}

void TOutDoorEngine::StartBattle(TMonsterCharacter* Monster) {
    FHost.SetBattleMonster(Monster);
    FPointBeforeBattle = PlayerPos;
    FHost.PostWindowMessage(WM_START_BATTLE);
}

// Within 10 steps, both axes added, terrain does not matter: an offset of (6, 4) is seen, (6, 5)
// is not. Farther off, a monster sees only along its own row or column, at any length, unless a
// mountain lies between.
bool TOutDoorEngine::IsInMonsterSight(QPoint APos) const {
    const int dx = PlayerPos.x() - APos.x();
    const int dy = PlayerPos.y() - APos.y();
    if (std::abs(dx) + std::abs(dy) <= 10)
        return true;
    if (dx != 0 && dy != 0)
        return false;
    const QPoint step(Sign(dx), Sign(dy));
    // Only a straight line longer than 10 gets here, so step has exactly one non-zero part and the
    // walk is sure to end on the party's cell.
    for (QPoint cell = APos + step; cell != PlayerPos; cell += step)
        if (OnMap(cell.x(), cell.y()) && MainMap->TheMap[cell.x()][cell.y()].TerrainType == ttMountain)
            return false;
    return true;
}
