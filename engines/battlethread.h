#pragma once
// The model's side of a battle: when the settings hand the monsters to the model,
// the battle engine takes a snapshot of the field, and this worker writes it into
// a prompt, asks the model once and reads its reply into moves. The worker reads
// only its own copies and hands the moves back on the UI thread.
#include "ai/modelfailure.h"
#include "ai/workerthread.h"
#include "world/tilemap.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class TBaseCharacter;
class TMonster;
struct THttpResponse;

// One move the model ordered.
struct TBattleMove {
    int ID = 0; // battle ID of the monster
    int X = 0;
    int Y = 0;
    QString Action; // lower-cased, trimmed: "move", "melee", "range" or anything else
};

// A living monster as the model is told about it (the prompt calls the monsters
// players).
struct TPlayerBattlePos {
    int ID = 0; // battle ID
    QString Title;
    int X = 0;
    int Y = 0;
    bool IsBoss = false;
    bool Bloodied = false;
    QString RangeWeapon;
    QString MeleeWeapon;
    int RangeDamageMax = 0;
    int RangeDamageMin = 0;
    int MeleeDamageMax = 0;
    int MeleeDamageMin = 0;
    int AC = 0;
    int HP = 0;

    static TPlayerBattlePos FromMonster(const TMonster& Monster);
};

// A living, visible party member as the model is told about it.
struct TAdvesaryBattlePos {
    int X = 0;
    int Y = 0;
    bool Bloodied = false;
    bool MagicUser = false;
    bool HasRangeWeapon = false;

    static TAdvesaryBattlePos FromCharacter(const TBaseCharacter& Character);
};

class TBattleThread : public TWorkerThread {
public:
    // CallBack runs on the UI thread with the moves (empty when the request failed
    // or the reply held none) and, without moves, why none came. The creator
    // names a receiver (SetReceiver) that lives as long as whatever CallBack
    // reaches: once it is gone the request is cancelled and CallBack never runs.
    using TCallBack = std::function<void(std::vector<TBattleMove> Moves, const TModelFailure& Failure)>;
    explicit TBattleThread(TCallBack CallBack);

    // The snapshot, filled by the creator before start; owned by the thread.
    QStringList BattleLog; // newest line first
    TMap BattleMap;
    std::vector<TPlayerBattlePos> PlayerPos;
    std::vector<TAdvesaryBattlePos> Adversaries;
    QString Model;
    QString Key; // the API key: sent in the Authorization header only
    std::chrono::milliseconds Timeout = std::chrono::milliseconds(0);

    // The user message of the request: its lines, each ended by CR LF.
    static QString BuildPrompt(const TMap& Map, const std::vector<TPlayerBattlePos>& Monsters,
                               const std::vector<TAdvesaryBattlePos>& Adversaries, const QStringList& Log);
    // The compact request body, every character outside printable ASCII escaped.
    static std::string BuildRequestBody(const QString& Model, const QString& Prompt);
    // The trimmed content of the first choice of a reply with status 200; empty
    // for any other status or a body without it.
    static QString ReplyContent(long Status, const std::string& Body);
    // The moves of the reply text: every object inside the reply's outer object is
    // one move; the moves read before a syntax error count.
    static std::vector<TBattleMove> ReadMoves(const QString& ReplyText);
    // Why a reply brought no moves: its status, no text, or text without a move.
    static TModelFailure NoMovesReason(const THttpResponse& Reply, const QString& ReplyText);

protected:
    void run() override;

private:
    TCallBack FCallBack;
};
