#pragma once
// The wilderness engine: plays an adventure's wilderness map. It draws the view in
// 32-pixel cells, steps the party on the arrow keys, carries out the action chosen
// with a letter key, lets the wandering monsters close in, and hands entering a place
// and starting a battle to its owner by posted window messages; it never switches
// the screen itself. Owners that are editing tools run it in test mode, which shows
// the whole map and leaves the rules of play out.
#include "engines/tickguard.h"
#include "engines/outdoorsight.h"
#include "engines/playengine.h"
#include "engines/transparentpng.h"
#include "platform/keycodes.h"
#include "platform/types.h"
#include "world/outdoormap.h"

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

class TBaseCharacter;
class TContainerOfInventory;
class TEngineHost;
class TGameScreen;
class TInventoryItem;
class TLocation;
class TMonsterCharacter;
class TParty;
class TSpellItem;
class TTilePictures;
class TVisualMarker;

namespace OutDoorEngine {
// The pending action of the next step, chosen by a letter key.
enum TSpecialMode : int {
    smMove = 0,
    smStartConversation,
    smCast,
    smLook,
    smGet,
    smSearch,
    smReplace,
    smAttack,
    smJoin,
    smRest,
    smDropPartyOff,
    smUnlock
};
} // namespace OutDoorEngine

// Raised by AdjustLocations when a place cannot be moved to any free cell.
class ENoFreeLocationCell : public std::runtime_error {
public:
    ENoFreeLocationCell() : std::runtime_error("No available position to move the location.") {}
};

class TOutDoorEngine : public TPlayEngineSeam {
public:
    explicit TOutDoorEngine(TEngineHost& Host);
    ~TOutDoorEngine() override;
    TOutDoorEngine(const TOutDoorEngine&) = delete;
    TOutDoorEngine& operator=(const TOutDoorEngine&) = delete;

    // The party's cell (X column, Y row).
    QPoint PlayerPos;
    // The map cell shown in the view's top-left cell.
    QPoint CameraPos;
    // The view in whole cells.
    QPoint ViewportSize;
    // The cell selected in the adventure editor; (-1, -1) for none.
    QPoint SelectedPos{-1, -1};
    // The surface drawn on; set by the owner, not owned.
    TGameScreen* GameScreen = nullptr;
    // The wilderness grid, built by the owner from the wilderness location before Init.
    std::unique_ptr<TOutDoorMap> MainMap;
    // Init has run outside test mode.
    bool Initialized = false;
    // The terrain the last step landed on; grass after a step that landed nowhere.
    TTerrainType CurrentTileType = ttGrass;
    // The rest animation's wait between frames and at its end, in milliseconds.
    // Tests set both to 0.
    int SleepFrameDelay = 15;
    int SleepEndDelay = 500;

    bool Paused() const override { return FPaused; }
    OutDoorEngine::TSpecialMode SpecialMode() const { return FSpecialMode; }
    QPoint PointBeforeBattle() const { return FPointBeforeBattle; }
    // The frame last drawn (the size of the game screen).
    const QImage& Frame() const { return FFrame; }

    // Binds the wilderness location and starts play (or test mode). A place that
    // cannot be moved off a shared cell raises ENoFreeLocationCell.
    void Init(TLocation* ALocation, bool InTestMode);
    void Pause() override;
    void Resume() override;
    QPoint CameraCell() const override { return CameraPos; }
    // Fits the view to the game screen, centres it on the party and draws.
    void Resize() override;
    // One key-up (platform/keycodes.h codes).
    void ProcessKey(TKeyCode Key) override;
    void UpdateStatusBar() override;
    // The 100 ms tick: slain monster parties leave the map, animations advance, and
    // the view is drawn. Tests call it directly.
    void GameTimerTimer();
    bool TimerActive() const { return FTimer.isActive(); }

    TContainerOfInventory* GetChest(int X, int Y) const;
    TVisualMarker* GetVisualMarker(int X, int Y) const;
    // The leader of the first party whose leader stands on the cell.
    TBaseCharacter* GetCharacter(int X, int Y) const;

    // Moves places that share a cell apart; true when one moved (the map text is then
    // rewritten and the adventure stored).
    bool AdjustLocations();
    // One move of the wandering monsters; true when one of them started a battle.
    bool MoveCharacters();
    void CastSpell(TSpellItem* ASpell, TBaseCharacter* ACharacter, TBaseCharacter* ATarget) override;
    // Logs the places and chests within 20 cells of the party (the Reveal spell).
    void RevealLocations();

private:
    enum class TStepGoesOn { End, Move };

    // --- the step and its actions
    void ProcessMove(int DX, int DY);
    // Returns false when the engine was destroyed meanwhile (during a rest).
    bool Move(int DX, int DY, QPoint Old, QPoint Target, QString& Log);
    TStepGoesOn StartConversation(QPoint Target, QString& Log);
    TStepGoesOn Join(QPoint Target);
    TStepGoesOn Attack(QPoint Target);
    TStepGoesOn Look(QPoint Target);
    TStepGoesOn Replace(QPoint Target);
    TStepGoesOn DropPartyOff(QPoint Target);
    TStepGoesOn RestHere(QPoint Target, QString& Log, bool& Alive);
    TStepGoesOn Search(QPoint Target, QString& Log);
    TStepGoesOn Unlock(QPoint Target);
    TStepGoesOn Get(QPoint Target);
    bool IsInMonsterSight(QPoint APos) const;
    void StartBattle(TMonsterCharacter* Monster);

    // --- rest, foraging, spells. Rest and PlaySleepAnimation answer false when the
    // engine was destroyed while the animation let events through.
    bool Rest(QString& ALog, int X, int Y);
    bool Forage(QString& ALog, int X, int Y);
    bool PlaySleepAnimation();
    TInventoryItem* FirstRation() const;
    // Every member poisoned or not, living or not.
    int PartySize() const;

    // --- start-up
    void SplitParties();
    void RepairGrid();
    void FindFreeLocationCell(int& X, int& Y, const std::set<std::pair<int, int>>& Taken, int W, int H) const;

    // --- view
    // Moves the camera only; the caller draws once it has done the rest.
    void CenterCamera();
    void DrawMap();
    int SightRadius() const;
    bool OnMap(int X, int Y) const;
    bool PlayerOnMap() const { return OnMap(PlayerPos.x(), PlayerPos.y()); }
    int Distance(int X, int Y) const;
    bool IsPositionVisible(int X, int Y, int Radius) const;
    bool InView(int X, int Y) const;
    const QImage& Transparent(const QImage& Picture);
    const TTilePictures& Pictures() const;

    TEngineHost& FHost;
    TTickGuard FTickGuard;
    QTimer FTimer;
    QImage FFrame;
    bool FPaused = false;
    OutDoorEngine::TSpecialMode FSpecialMode = OutDoorEngine::smMove;
    QPoint FPointBeforeBattle{-1, -1};
    int FDX = 0;
    int FDY = 0;
    TLocation* FLocation = nullptr;
    bool FInTestMode = false;
    bool FDrawDamage = false;
    int FRoundCount = 0;
    int FPoisonRoundCount = 0;
    int FRestRoundCount = 21;
    int FDrawDamageRounds = 0;
    int FForageCount = 10;
    int FMountainPush = 0;
    bool FInSLeep = false;
    int FLightIncrements = 0;
    // Parties of slain monsters the tick took off the map. The battle and the owner's
    // BattleMonster may still refer to their leader, so they are kept until another
    // wilderness is bound.
    std::vector<std::unique_ptr<TParty>> FRemovedParties;
    TFramePictures FFramePictures;
    // Cleared by the destructor; the rest animation holds a copy to notice it.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);

    friend class TOutDoorEngineProbe;
};
