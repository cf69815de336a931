/*
 * Turns a snapshot of a battle into one request to a language model, and the reply into a list of
 * moves. run() drives the steps: BuildPrompt writes the text, BuildRequestBody wraps it in JSON,
 * PostModelJson sends it, ReplyContent digs out the answer and ReadMoves parses that.
 * NoMovesReason names the cause when the list stays empty. These static steps get their input as
 * arguments, so only run() reads the thread's fields, and its result leaves through Complete
 * whether the request worked or threw.
 */
#include "engines/battlethread.h"

#include "ai/mapprompts.h"
#include "world/hitpoints.h"
#include "platform/httpclient.h"
#include "platform/jsontokens.h"
#include "platform/jsonwriter.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/jsonfields.h"
#include "world/monster.h"
#include "world/weaponitem.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <utility>

namespace {

QString TrueFalse(bool Value) { return Value ? QStringLiteral("True") : QStringLiteral("False"); }

const QString cSystemText =
    QStringLiteral("You control a party of monsters as a game master to defeat the players in a turn based RPG.  "
                   "Respond *only* with a JSON array of objects\u2014no extra text.");

} // namespace

TPlayerBattlePos TPlayerBattlePos::FromMonster(const TMonster& Monster) {
    TPlayerBattlePos Pos;
    // The tag goes out in the prompt as the ID and comes back in TBattleMove::ID, which ties a
    // move to its monster.
    Pos.ID = Monster.Tag;
    Pos.Title = Monster.Title;
    Pos.X = Monster.X;
    Pos.Y = Monster.Y;
    Pos.IsBoss = Monster.IsBoss;
    // With a maximum of 20, 10 hit points count as bloodied and 11 do not.
    Pos.Bloodied = IsBloodied(Monster.HitPoints, Monster.HPMax);
    Pos.RangeWeapon = Monster.RangeAttack;
    Pos.MeleeWeapon = Monster.MeleeAttack;
    Pos.RangeDamageMax = Monster.RangeMaxDamage;
    Pos.RangeDamageMin = Monster.RangeMinDamage;
    Pos.MeleeDamageMax = Monster.MeleeMaxDamage;
    Pos.MeleeDamageMin = Monster.MeleeMinDamage;
    Pos.AC = Monster.AC;
    Pos.HP = Monster.HitPoints;
    return Pos;
}

TAdvesaryBattlePos TAdvesaryBattlePos::FromCharacter(const TBaseCharacter& Character) {
    TAdvesaryBattlePos Pos;
    Pos.X = Character.X;
    Pos.Y = Character.Y;
    Pos.Bloodied = IsBloodied(Character.HitPoints, Character.MaxHitPoints);
    Pos.MagicUser = Character.HasSorcery();
    // Only the first weapon counts: a character with a sword first and a bow second is reported
    // without a range weapon. The tests run from left to right, so a missing container, an empty
    // list or a null first entry gives false before anything is dereferenced.
    Pos.HasRangeWeapon = Character.Possesions && !Character.Possesions->Weapons.empty() &&
                         Character.Possesions->Weapons.front() && !Character.Possesions->Weapons.front()->MeleeWeapon;
    return Pos;
}

TBattleThread::TBattleThread(TCallBack CallBack) : FCallBack(std::move(CallBack)) {}

QString TBattleThread::BuildPrompt(const TMap& Map, const std::vector<TPlayerBattlePos>& Monsters,
                                   const std::vector<TAdvesaryBattlePos>& Adversaries, const QStringList& Log) {
    QStringList Lines;
    Lines << QStringLiteral(
        "You control a party of monsters as a game master to defeat the players in a turn based RPG  It is now your "
        "turn.");
    bool ObstacleSeen = false;
    for (size_t X = 0; X < Map.size(); ++X) {
        for (size_t Y = 0; Y < Map[X].size(); ++Y) {
            const TTerrainType Terrain = Map[X][Y].TerrainType;
            // Walls and deep water are the only tiles named as obstacles; ttWater is not listed.
            if (Terrain != ttWall && Terrain != ttDeepWater)
                continue;
            // The heading is written with the first obstacle found, so a field without obstacles
            // gets no heading over an empty list.
            if (!ObstacleSeen) {
                Lines << QStringLiteral("Here are obstacles locations you can not move over or attack over:");
                ObstacleSeen = true;
            }
            // The outer index is the column, so walls in column 3, rows 0 and 1, are written as
            // (3,0) and (3,1), counted from zero.
            Lines << QStringLiteral("obstacle at (%1,%2)").arg(X).arg(Y);
        }
    }
    Lines << QStringLiteral("Here are the monsters you control:");
    bool AnyBoss = false;
    for (const TPlayerBattlePos& M : Monsters) {
        AnyBoss = AnyBoss || M.IsBoss;
        Lines << QStringLiteral("Title: ") + M.Title + QStringLiteral(" ID:") + QString::number(M.ID) +
                     QStringLiteral(" CurrentX:") + QString::number(M.X) + QStringLiteral(" CurrentY:") +
                     QString::number(M.Y) + QStringLiteral(" AC:") + QString::number(M.AC) + QStringLiteral(" HP:") +
                     QString::number(M.HP) + QStringLiteral(" Range Weapon:") + M.RangeWeapon +
                     QStringLiteral(" Range Weapon Max Damage:") + QString::number(M.RangeDamageMax) +
                     QStringLiteral(" Range Weapon Min Damage:") + QString::number(M.RangeDamageMin) +
                     QStringLiteral(" Melee Weapon:") + M.MeleeWeapon + QStringLiteral(" Melee Weapon Max Damage:") +
                     QString::number(M.MeleeDamageMax) + QStringLiteral(" Melee Weapon Min Damage:") +
                     QString::number(M.MeleeDamageMin) + QStringLiteral(" Boss: ") + TrueFalse(M.IsBoss) +
                     QStringLiteral(" Bloodied: ") + TrueFalse(M.Bloodied);
    }
    Lines << QStringLiteral("Here are the Adversaries you are fighting against:");
    for (const TAdvesaryBattlePos& A : Adversaries)
        Lines << QStringLiteral("X:") + QString::number(A.X) + QStringLiteral(" Y:") + QString::number(A.Y) +
                     QStringLiteral(" Magic User: ") + TrueFalse(A.MagicUser) + QStringLiteral(" Has Range Weapon: ") +
                     TrueFalse(A.HasRangeWeapon) + QStringLiteral(" Bloodied: ") + TrueFalse(A.Bloodied);
    if (!Log.isEmpty()) {
        Lines << QStringLiteral(
            "To help wiht your strategy here is a log of all the moves since the battle started.  The first item in "
            "the list is the most recent.  Here is the log:");
        Lines << Log;
    }
    // One action for each monster listed above, in step with the rule below that every player
    // makes exactly one.
    Lines << QStringLiteral("You have %1 actions at your disposal.").arg(Monsters.size());
    Lines << QStringLiteral("Rules:");
    Lines << QStringLiteral("Players CAN NOT occupy the same space as obstacles, advesaries or other players.");
    Lines << QStringLiteral("Actions can be: Move, Melee, Range.");
    Lines << QStringLiteral(
        "Range attacks require a direct verticle or horizontal line-of-sight and no blocking units.  Range attacks "
        "should set the x,y value to the location of the advesary to attack.");
    Lines << QStringLiteral(
        "Melee attacks can occur when adjacent (4way) to a target. Melee attacks should set the x,y value to the "
        "location of the advesary to attack.");
    if (AnyBoss)
        Lines << QStringLiteral("If a boss player dies, the battle may immediatly end.");
    Lines << QStringLiteral("No one can escape the battle.  It has to end with vistory or defeat.");
    Lines << QStringLiteral("Each of your players can make one action.  Every player has to have an action!");
    Lines << QStringLiteral(
        "Return an JSON object with an array of objects called \"Player_Actions\".  The array has embedded objects "
        "with the following properties to represent the actions for each player:");
    // ReadMoves looks for these four property names, compared in lower case, so a name changed
    // here must be changed there too. The array's own name is not checked.
    Lines << QStringLiteral("ID: Integer - Player ID, X: Integer, Y: Integer, Action: String value that can be Move, "
                            "Melee or Range");
    return JoinPromptLines(Lines);
}

std::string TBattleThread::BuildRequestBody(const QString& Model, const QString& Prompt) {
    TJsonTextWriter Writer(true);
    Writer.WriteStartObject();
    Writer.Write("model", Model);
    Writer.WritePropertyName("messages");
    Writer.WriteStartArray();
    Writer.WriteStartObject();
    Writer.Write("role", "system");
    Writer.Write("content", cSystemText);
    Writer.WriteEndObject();
    Writer.WriteStartObject();
    Writer.Write("role", "user");
    Writer.Write("content", Prompt);
    Writer.WriteEndObject();
    Writer.WriteEndArray();
    // The JSON mode of chat APIs expects the word JSON somewhere in the messages, so the prompt
    // texts must go on naming it.
    Writer.WritePropertyName("response_format");
    Writer.WriteStartObject();
    Writer.Write("type", "json_object");
    Writer.WriteEndObject();
    Writer.WriteEndObject();
    return Writer.Utf8();
}

QString TBattleThread::ReplyContent(long Status, const std::string& Body) {
    if (Status != 200)
        return QString();
    // With exceptions turned off, a body that does not parse gives a discarded value, which is not
    // an object and so ends at the next test.
    const nlohmann::json Reply = nlohmann::json::parse(Body, nullptr, false);
    if (!Reply.is_object())
        return QString();
    const auto Choices = Reply.find("choices");
    // The order matters: the value must be known to be an array, and a filled one, before element
    // 0 is read.
    if (Choices == Reply.end() || !Choices->is_array() || Choices->empty() || !(*Choices)[0].is_object())
        return QString();
    const nlohmann::json& Choice = (*Choices)[0];
    const auto Message = Choice.find("message");
    if (Message == Choice.end() || !Message->is_object())
        return QString();
    const auto Content = Message->find("content");
    // Content can be null or another type in valid JSON; get<std::string> would throw on it, so
    // such a reply counts as having no text.
    if (Content == Message->end() || !Content->is_string())
        return QString();
    // Trimming makes content of nothing but white space empty, which NoMovesReason then reports as
    // an empty reply.
    return QString::fromStdString(Content->get<std::string>()).trimmed();
}

std::vector<TBattleMove> TBattleThread::ReadMoves(const QString& ReplyText) {
    std::vector<TBattleMove> Moves;
    if (ReplyText == QLatin1String("ERROR"))
        return Moves;
    TJsonTokenReader Reader(ReplyText);
    // Holds the move being read; while it is empty, integers and strings are passed over.
    std::optional<TBattleMove> Open;
    QString Name;
    try {
        // For {"Player_Actions":[{"ID":2,"X":3,"Y":4,"Action":"Move"}]} the outer object opens
        // nothing, the inner one opens a move, its four values fill it, and its end stores 2, 3,
        // 4, "move". The outer end then finds nothing open.
        while (Reader.Read()) {
            switch (Reader.TokenType()) {
            case TJsonToken::StartObject:
                // The reply's own outer object opens nothing; every object inside
                // it (or inside a bare array) is one move.
                if (Reader.Depth() > 0)
                    Open = TBattleMove();
                break;
            case TJsonToken::PropertyName: Name = Reader.LowerName(); break;
            // Coordinates and IDs count only as integer tokens: an X sent as the text "3" is
            // ignored and stays 0.
            case TJsonToken::Integer:
                if (!Open)
                    break;
                if (Name == QLatin1String("id"))
                    Open->ID = ClampedJsonInt(Reader.IntegerValue());
                else if (Name == QLatin1String("x"))
                    Open->X = ClampedJsonInt(Reader.IntegerValue());
                else if (Name == QLatin1String("y"))
                    Open->Y = ClampedJsonInt(Reader.IntegerValue());
                break;
            case TJsonToken::String:
                // " Melee" is stored as "melee". The word is not compared with the known actions
                // here, so an unknown one is passed on.
                if (Open && Name == QLatin1String("action"))
                    Open->Action = Reader.StringValue().toLower().trimmed();
                break;
            case TJsonToken::EndObject:
                if (Open) {
                    // A move is stored even when properties were missing; an empty inner object
                    // gives ID 0, position 0,0 and no action. Whoever takes the moves has to check
                    // them.
                    Moves.push_back(*Open);
                    // Without the reset, the end of the outer object would store the last move a
                    // second time.
                    Open.reset();
                }
                break;
            default: break;
            }
        }
    } catch (const EJsonError&) {
        // The moves read before the fault still count.
    }
    return Moves;
}

TModelFailure TBattleThread::NoMovesReason(const THttpResponse& Reply, const QString& ReplyText) {
    if (!Reply.IsSuccess())
        return TModelFailure::FromStatus(Reply);
    // Empty is kept for a well-formed body that carries no text. A body that does not parse, or
    // text in which ReadMoves found no move, falls through to NotJson.
    if (Reply.Status == 200 && ReplyText.isEmpty() && nlohmann::json::accept(Reply.Body))
        return TModelFailure::Empty();
    return TModelFailure::NotJson();
}

void TBattleThread::run() {
    std::vector<TBattleMove> Moves;
    TModelFailure Failure;
    try {
        const std::string Body = BuildRequestBody(Model, BuildPrompt(BattleMap, PlayerPos, Adversaries, BattleLog));
        const THttpResponse Reply = PostModelJson(QStringLiteral("/chat/completions"), Body, Key, Timeout, Timeout);
        const QString ReplyText = ReplyContent(Reply.Status, Reply.Body);
        Moves = ReadMoves(ReplyText);
        // When there are moves, Failure keeps its default value.
        if (Moves.empty())
            Failure = NoMovesReason(Reply, ReplyText);
    } catch (...) {
        // No connection, a time-out, a cut-off reply, a cancelled request: the
        // monsters fall back to the built-in rules.
        Moves.clear();
        Failure = TModelFailure::FromCurrentException();
    }
    // Tested after the try block, so that a cancel replaces whatever reason the request or the
    // handler had recorded.
    if (IsCancelled())
        Failure = TModelFailure::Cancelled();
    // A round whose engine is gone is dropped here (no receiver), not reported.
    Complete([this, &Moves, &Failure] {
        // Calling an empty std::function would throw, so a thread made without a callback just
        // ends.
        if (FCallBack)
            FCallBack(std::move(Moves), Failure);
    });
}
