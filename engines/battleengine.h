#pragma once
// One turn-based battle at a time: the party against a group of monsters on the
// 12 by 12 grid of a battle map. In the players' round every member acts once (a
// mode key arms an action, a direction key carries it out); in the monsters'
// round the monsters act by the built-in rules or by the model's commands. The
// engine never changes its owner's mode itself: it ends a battle through the host.
//
// Everything runs on the UI thread; only the model's round is fetched on a worker.
#include "engines/tickguard.h"
#include "engines/battlethread.h"
#include "engines/playengine.h"
#include "engines/transparentpng.h"
#include "platform/keycodes.h"
#include "world/battlemap.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

class TBaseCharacter;
class TEngineHost;
class TGameScreen;
class TMonster;
class TMonsterCharacter;
class TMonsterParty;
class TParty;
class TSpellItem;

// True when a member with MemberFrames would look like the monster with
// MonsterFrames: one of the pictures is the same, pixel for pixel.
bool SharesAPicture(const QList<QImage>& MemberFrames, const QList<QImage>& MonsterFrames);

class TBattleEngine : public TPlayEngineSeam {
public:
    // The action the next direction key carries out.
    enum TSpecialMode { smMove = 0, smAttack, smCast, smRangeAttack };

    TBattleEngine(TEngineHost* Host, TGameScreen* Screen);
    ~TBattleEngine() override;
    TBattleEngine(const TBattleEngine&) = delete;
    TBattleEngine& operator=(const TBattleEngine&) = delete;

    // Where the battle is drawn and the grid it is fought on; the owner sets both
    // before Init (the grid generated anew for each battle).
    TGameScreen* GameScreen = nullptr;
    TBattleMap MainMap;

    // Starts a battle of AParty (borrowed) against the group AMonster leads.
    void Init(TParty* AParty, TMonsterCharacter* AMonster);
    // Stops the battle clock; only Init starts it again.
    void Pause() override;
    bool Paused() const override { return !FGameTimer.isActive(); }
    // The play screen's cast while in battle.
    void CastBattleSpell(TSpellItem* Spell, TBaseCharacter* Caster, TMonster* Target) override {
        CastSpell(Spell, Caster, Target);
    }
    // Sizes the frame to the screen and redraws.
    void Resize() override;
    void ProcessKey(TKeyCode Key) override;
    // A member's spell in battle (the play screen's cast leads here).
    void CastSpell(TSpellItem* ASpell, TBaseCharacter* ACharacter, TMonster* ATarget);
    // One monsters' round by the built-in rules.
    void MoveMonsters();
    TBaseCharacter* GetCharacterInCastRange(TMonster* Monster);
    // Starts a monsters' round commanded by the model; false when there was nobody
    // to command or to fight.
    bool MoveMonstersByAI();
    // Gives every combatant a start cell: members near the centre, monsters around them.
    void RandomizePositions();
    // The 100 ms clock's work; tests call it directly.
    void BattleTimerTick();

    // What the owner reads when a battle is over.
    TMonsterCharacter* MainMonsterChar() const { return FMonsterChar; }
    TMonsterParty* MonsterParty() const { return FMonsterParty.get(); }
    QString MonsterTitle() const { return FMonsterTitle; }
    int MainMonsterID() const { return FMainMonsterID; }

    // For the owner and tests: the clock, the turn, the logs, the model's round.
    QTimer& GameTimer() { return FGameTimer; }
    int TurnCount() const { return FTurnCount; }
    TSpecialMode SpecialMode() const { return FSpecialMode; }
    const QStringList& AIBattleLog() const { return FAIBattleLog; }
    const QStringList& BattleLog() const { return FBattleLog; }
    const std::vector<TBattleMove>& BattleMoves() const { return FBattleMoves; }
    // The worker of the model round in progress (null once it has ended).
    TBattleThread* BattleThread() const { return FBattleThread.data(); }
    bool ModelRoundPending() const { return FModelRoundPending; }
    // The player will not wait for the model's moves (Escape, or the Cancel the
    // host offers while the round is pending): the request is cancelled and the
    // monsters act by the built-in rules, as when the request fails; the next
    // players' round follows. Nothing happens without a pending round.
    void CancelModelRound();
    // Time-out of the model's round (the model client's chat time-out unless a
    // test shortens it).
    std::chrono::milliseconds ModelTimeout;
    // The member whose turn it is; null with no party.
    TBaseCharacter* ActingMember() const;

private:
    // A member set aside by Hide: out of the party list while the monsters act.
    struct THiddenMember {
        TBaseCharacter* Character = nullptr;
        std::unique_ptr<TBaseCharacter> Owned; // when the party owned it
    };

    void MovePlayer(int DX, int DY);
    void EndPlayersRound();
    // The wrap-up of a monsters' round: the hidden come back, the fallen leave,
    // the next players' round starts or the battle is lost.
    void FinishMonstersRound();
    // A round without moves logs why (Failure) before the built-in rules play it.
    void ApplyAIMoves(int BattleNumber, int Round, std::vector<TBattleMove> Moves,
                      const TModelFailure& Failure = TModelFailure());
    void CharmedMonstersAttack();
    void DrawBattle(bool RespectCharacterIndex);
    void HideInvisibleCharacters();
    void RestoreHiddenCharacters();
    // Puts every hidden member back at the end of the party list.
    void ReturnHiddenMembers(bool CountDown);
    // Every member without hit points leaves the party, each stored and recorded
    // as a deed first; the party sheet is refreshed once afterwards.
    void RemoveFallenMembers();
    bool AnyMemberAlive() const;
    // Ends the battle once: Kind is the host's call to make.
    enum class TBattleEnd { Lost, Won, Escaped };
    void FinishBattle(TBattleEnd Kind);
    void StartNextPlayersRound();
    void HandOverRoundLog();
    // Frees the host of the wait for the model's moves, if one is on.
    void EndModelRound();
    void LogMonsterAction(TMonster* Monster, const QString& Text, const TBaseCharacter* Target);
    void AddAILine(const QString& Line) { FAIBattleLog.prepend(Line); }

    bool OnGrid(int X, int Y) const;
    bool IsCharacterAt(int X, int Y) const;
    bool IsOtherMonsterAt(int X, int Y, const TMonster* AMonster) const;
    bool CanRangeAttack(int X, int Y, int DX, int DY) const;
    TMonster* GetMonsterInLine(int X, int Y, int DX, int DY) const;
    bool IsInSight(int X, int Y, int Radius) const;
    void GetStepToward(const TMonster* AMonster, const TBaseCharacter* ACharacter, int& DX, int& DY) const;
    TMonster* GetMonsterByBattleID(int ID) const;
    TBaseCharacter* GetCharacterAt(int X, int Y, const TMonster* AMonster) const;
    TBaseCharacter* GetCharacterInLine(int X, int Y, const TMonster* AMonster) const;
    bool IsMonsterAt(int X, int Y) const;
    // The member that a monster goes for: the nearest living one, ties to the
    // earlier; FirstAsDefault starts the search at the first member, living or not.
    TBaseCharacter* NearestMember(const TMonster* Monster, bool FirstAsDefault) const;

    TEngineHost* FHost;
    TTickGuard FTickGuard;
    QTimer FGameTimer;
    bool FLastMoveRespect = false;
    std::unique_ptr<TMonsterParty> FMonsterParty;
    TParty* FParty = nullptr;
    int FTurnCount = 0;
    TSpecialMode FSpecialMode = smMove;
    QStringList FAIBattleLog;
    QStringList FBattleLog;
    std::vector<TBattleMove> FBattleMoves;
    std::vector<TAdvesaryBattlePos> FAdvesaryPos;
    std::vector<TPlayerBattlePos> FMonsterPos;
    QPointer<TBattleThread> FBattleThread;
    bool FEndTheGame = false;
    bool FMonstersCharmed = false;
    int FCharmLevel = 1;
    int FMainMonsterID = -1;
    TMonsterCharacter* FMonsterChar = nullptr;
    bool FDispelCast = false;
    std::vector<THiddenMember> FHiddenGroup;
    QString FMonsterTitle;

    // Each Init starts a new battle number: a model round that answers for an
    // earlier battle, or after its battle ended, is dropped.
    int FBattleNumber = 0;
    bool FBattleOver = true;
    bool FModelRoundPending = false;
    // Each model round has its number: the moves of a round cancelled meanwhile
    // never land on a later one.
    int FModelRound = 0;
    // The receiver of the model's rounds: it goes with the engine, which cancels
    // a pending request and drops its callback.
    QObject FRoundReceiver;
    // Members who fell in this battle, kept alive until the next one: the play
    // screen may still point at them until it has refreshed.
    std::vector<std::unique_ptr<TBaseCharacter>> FFallen;
    QImage FFrame;
    // Members drawn with a ring because a monster of this battle shares their
    // figure; only compared with, never followed.
    std::vector<const TBaseCharacter*> FRingedMembers;
    TFramePictures FPictures;
};
