#pragma once
// The indoor engine: plays one place of an adventure (a town, keep, ruin, shrine,
// dungeon or dungeon floor) on its own tile grid. It draws the map around the
// player, hides what the player cannot see, counts down torch and spell light,
// moves the hostile monsters of dungeons and hands every change of game mode to
// its host. Tools (the adventure editor, the test window) run it in test mode:
// everything visible and walkable, nothing leaves the place.
#include "engines/tickguard.h"
#include "engines/indoorbuilder.h"
#include "engines/playengine.h"
#include "engines/transparentpng.h"
#include "platform/keycodes.h"
#include "world/indoorplace.h"

#include <QImage>
#include <QPoint>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class TBaseCharacter;
class TContainerOfInventory;
class TEngineHost;
class TGameScreen;
class TLocation;
class TParty;
class TSpellItem;
class TTilePictures;
class TVisualMarker;

namespace IndoorEngine {
// The pending action chosen by a letter key. Ordinals as stored.
enum TSpecialMode : int {
    smMove = 0,
    smStartConversation,
    smCast,
    smLook,
    smGet,
    smReplace,
    smUse,
    smSearch,
    smAttack,
    smJoin,
    smUnlock,
    smBlowUp
};
} // namespace IndoorEngine

class TIndoorEngine : public TPlayEngineSeam {
public:
    explicit TIndoorEngine(TEngineHost& Host);
    ~TIndoorEngine() override;
    TIndoorEngine(const TIndoorEngine&) = delete;
    TIndoorEngine& operator=(const TIndoorEngine&) = delete;

    QPoint CameraPos{0, 0};
    QPoint ViewportSize{0, 0};
    // The cell a tool picked; outlined in test mode.
    QPoint SelectedPos{-1, -1};
    // The surface drawn on (not owned); set by the owner before Init.
    TGameScreen* GameScreen = nullptr;
    // The place's grid, built by the owner from the location before Init.
    TInDoorPlace MainMap;
    QPoint PlayerPos{0, 0};
    bool Initialized = false;

    // Enter a place (InDungeon is not used: the place's type decides).
    void Init(TLocation* ALocation, bool InDungeon, bool InTestMode);
    void Pause() override;
    void Resume() override;
    bool Paused() const override { return FPaused; }
    void Resize() override;
    // One key-up (platform/keycodes.h codes).
    void ProcessKey(TKeyCode Key) override;
    void UpdateStatusBar() override;
    void MoveCharacters();
    void CastSpell(TSpellItem* ASpell, TBaseCharacter* ACharacter, TBaseCharacter* ATarget) override;
    QPoint CameraCell() const override { return CameraPos; }
    TInDoorPlace* IndoorPlace() override { return &MainMap; }
    void DoRestEffect();
    void RevealLocations();
    TContainerOfInventory* GetChest(int X, int Y) const;
    TVisualMarker* GetVisualMarker(int X, int Y) const;
    TBaseCharacter* GetCharacter(int X, int Y) const;
    bool MonsterCanSeePlayer(QPoint MonsterPos) const;

    // The building pass and the map repairs; they work on MainMap.
    TIndoorBuilder& Builder() { return FBuilder; }
    void BuildOutBuildings() { FBuilder.BuildOutBuildings(); }

    // --- for the owner and tests
    // The timer's handler (tests call it directly).
    void GameTimerTick();
    QTimer& Timer() { return *GameTimer; }
    TLocation* Location() const { return FLocation; }
    IndoorEngine::TSpecialMode SpecialMode() const { return FSpecialMode; }
    int LightIncrements() const { return FLightIncrements; }
    void SetLightIncrements(int Value) { FLightIncrements = Value; }
    int TorchIncrements() const { return FTorchIncrements; }
    QPoint PointBeforeBattle() const { return FPointBeforeBattle; }
    bool InDungeon() const { return FInDungeon; }
    bool InTestMode() const { return FInTestMode; }
    // The light radius of a draw, in cells.
    int LightRadius() const;
    bool IsTileVisible(int X, int Y, int Radius) const;
    bool HasLineOfSight(int Radius, int FromX, int FromY, int ToX, int ToY) const;
    void DrawMap(bool RespectCharacterIndex);
    void CenterCamera();
    // The sprites drawn over the map (party, chest, marker, attack); the data
    // module's when none were given.
    void SetSprites(const TTilePictures* Sprites) { FSprites = Sprites; }
    // The rest animation's wait between frames, and what it does between them
    // (processing non-input events by default). Tests shorten or replace them.
    int RestFrameDelayMs = 15;
    int RestEndDelayMs = 500;
    std::function<void()> RestBetweenFrames;

private:
    void MovePlayer(int DX, int DY);
    void Finish();
    void StepMove(QPoint Target, QPoint From);
    void Talk(QPoint Target);
    void Join(QPoint Target);
    void Attack(QPoint Target);
    void Use(QPoint Target);
    void Search(QPoint Target);
    void BlowUp(QPoint Target);
    void Unlock(QPoint Target);
    void Get(QPoint Target);
    void Look(QPoint Target);
    void Replace(QPoint Target);
    void SpendTorch();
    void StartBattle(TBaseCharacter* Monster);
    // The party whose leader stands on the cell, or null.
    TParty* PartyAt(QPoint Cell) const;
    bool OnMap(int X, int Y) const;
    TTerrainType TileAt(int X, int Y) const;
    bool IsHiddenByTerrain(int X, int Y) const;
    bool IsPlayerEnclosed() const;
    // The visibility test with the mountain rule of the sprites drawn over the map.
    bool IsSpriteVisible(int X, int Y, int Radius) const;
    void PutPartiesApart();
    void NudgeLeaders();
    void PlaceChests();
    void ArriveByLadder();
    const TTilePictures* Sprites() const;

    TEngineHost& FHost;
    TTickGuard FTickGuard;
    std::unique_ptr<QTimer> GameTimer;
    TIndoorBuilder FBuilder;
    bool FInDungeon = false;
    bool FInTestMode = false;
    TLocation* FLocation = nullptr;
    IndoorEngine::TSpecialMode FSpecialMode = IndoorEngine::smMove;
    bool FPaused = false;
    bool FLastMoveRespect = false;
    QPoint FPointBeforeBattle{-1, -1};
    int FLightIncrements = 0;
    int FTorchIncrements = 0;
    int FTimeLightSpellCast = 0;
    int FDX = 0;
    int FDY = 0;
    int FMountainPush = 0;
    int FWaterPush = 0;
    bool FDrawDamage = false;
    int FDrawDamageRounds = 0;
    const TTilePictures* FSprites = nullptr;
    // Parties taken off the map and characters taken out of the party stay alive:
    // a battle or the party sheet may still refer to them.
    std::vector<std::unique_ptr<TParty>> FRemovedParties;
    std::vector<std::unique_ptr<TBaseCharacter>> FFallen;
    QImage FFrame;
    TFramePictures FPictures;
};
