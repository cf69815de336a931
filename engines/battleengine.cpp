/*
 * Plays a turn-based battle on a tile grid, from setting up the monsters to telling the host how
 * it ended. Init fills the field and starts the clock; keys then reach MovePlayer, which spends
 * one turn of FTurnCount per action. At zero the monsters act, by built-in rules or through the
 * model's worker, and FinishMonstersRound opens the next players' round. Independently, each clock
 * tick clears away dead monsters, checks for victory or defeat and redraws. FinishBattle sets
 * FBattleOver before it calls the host, and later keys and ticks respect that flag.
 */
#include "engines/battleengine.h"

#include "ai/aiagent.h"
#include "ai/gmeventmanager.h"
#include "ai/mapprompts.h"
#include "engines/battlelogtext.h"
#include "world/hitpoints.h"
#include "engines/enginehost.h"
#include "engines/gamescreen.h"
#include "engines/transparentpng.h"
#include "platform/random.h"
#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/inventoryitem.h"
#include "world/location.h"
#include "world/monster.h"
#include "world/monstercharacter.h"
#include "world/monsterparty.h"
#include "world/party.h"
#include "world/treasure.h"

#include <QColorSpace>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

constexpr int cTile = 32;
constexpr int cTickMs = 100;

// A Fisher-Yates shuffle drawing from the process's random service.
template <typename T>
void Shuffle(std::vector<T>& Items) {
    // The size is cast to int before 1 is subtracted, so an empty list starts at -1 and skips the
    // loop instead of wrapping to a huge index.
    for (int I = static_cast<int>(Items.size()) - 1; I > 0; --I)
        std::swap(Items[static_cast<size_t>(I)], Items[static_cast<size_t>(Random(I + 1))]);
}

// Any other terrain type stops a member's step in MovePlayer.
bool Walkable(TTerrainType Terrain) { return Terrain == ttGrass || Terrain == ttForest || Terrain == ttPath; }

// The ring at the feet of a member whose figure a monster on the field also
// wears: without it the player could not tell his Thief from the Bandits.
const QColor cMemberRing(64, 170, 255);

// Pictures compare by their pixels: one stored as PNG text and one read from a
// list may hold the same figure in different formats.
QImage Comparable(const QImage& Picture) {
    // Both sides of a comparison get the same pixel format and lose their colour space tag, so
    // neither can make equal pixels count as different. Removing the tag leaves the pixel values
    // alone.
    QImage Converted = Picture.convertToFormat(QImage::Format_ARGB32);
    Converted.setColorSpace(QColorSpace());
    return Converted;
}

} // namespace

bool SharesAPicture(const QList<QImage>& MemberFrames, const QList<QImage>& MonsterFrames) {
    for (const QImage& Theirs : MonsterFrames) {
        // Two null pictures would compare as equal, and a member and a monster with missing frames
        // would then pass for look-alikes.
        if (Theirs.isNull())
            continue;
        const QImage Comparison = Comparable(Theirs);
        for (const QImage& Mine : MemberFrames)
            if (!Mine.isNull() && Mine.size() == Theirs.size() && Comparable(Mine) == Comparison)
                return true;
    }
    return false;
}

namespace {

void DrawMemberRing(QPainter& Painter, int X, int Y) {
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.setPen(QPen(cMemberRing, 2));
    Painter.setBrush(Qt::NoBrush);
    // The ellipse lies flat near the bottom of the tile. For cell (2,3) it starts at pixel
    // (69,121) and is 21 wide and 5 high, inside the tile that spans 64 to 95 and 96 to 127.
    Painter.drawEllipse(QRect(X * cTile + 5, Y * cTile + 25, cTile - 11, 5));
    Painter.restore();
}

} // namespace

TBattleEngine::TBattleEngine(TEngineHost* Host, TGameScreen* Screen)
    : GameScreen(Screen), ModelTimeout(TAiAgent::cChatTimeout), FHost(Host),
      FMonsterParty(std::make_unique<TMonsterParty>()) {
    // The clock is set up here but not started. FBattleOver begins as true, so ticks and direction
    // keys do nothing until Init opens a battle.
    FGameTimer.setInterval(cTickMs);
    QObject::connect(&FGameTimer, &QTimer::timeout, [this] { FTickGuard.Run(FHost, [this] { BattleTimerTick(); }); });
}

TBattleEngine::~TBattleEngine() {
    // A pending model round is cancelled as FRoundReceiver goes, after this body.
    FGameTimer.stop();
    // Members set aside by Hide belong to the party, not to the engine.
    ReturnHiddenMembers(false);
}

// Turns run from the back of the party list to the front, because FTurnCount counts down. With
// four members, count 4 gives the last one and count 1 the first. A count outside the list falls
// back to the first member.
TBaseCharacter* TBattleEngine::ActingMember() const {
    if (!FParty || FParty->Characters().empty())
        return nullptr;
    const auto& Members = FParty->Characters();
    if (FTurnCount >= 1 && Members.size() >= static_cast<size_t>(FTurnCount))
        return Members[static_cast<size_t>(FTurnCount - 1)];
    return Members.front();
}

void TBattleEngine::Init(TParty* AParty, TMonsterCharacter* AMonster) {
    // Must come before FParty is replaced below: members still hidden from an earlier battle have
    // to return to the party they were taken from.
    ReturnHiddenMembers(false);
    EndModelRound();
    // From here on, an answer from a model round of the previous battle fails the number check in
    // ApplyAIMoves.
    ++FBattleNumber;
    FBattleOver = false;
    FFallen.clear();
    FSpecialMode = smMove;
    FBattleLog.clear();

    FMonsterChar = AMonster;
    FMainMonsterID = AMonster ? AMonster->ID : -1;
    FMonsterTitle = AMonster ? AMonster->Title : QString();
    FParty = AParty;
    FDispelCast = false;
    FMonstersCharmed = false;
    FCharmLevel = 1;
    FAIBattleLog.clear();

    if (FParty)
        for (TBaseCharacter* Member : FParty->Characters())
            Member->MaxicShieldPoints = 0;
    FMonsterParty = std::make_unique<TMonsterParty>();
    if (AMonster) {
        AMonster->HitPoints = 0;
        FEndTheGame = AMonster->GameEndsWhenKilled();

        auto Leader = std::make_unique<TMonster>();
        Leader->BuildOutByTemplateTitle(AMonster->TemplateTitle);
        Leader->IsBoss = true;
        // The pointer stays good after the leader is moved into the list, and also when BuildParty
        // makes the list grow: the vector relocates its unique_ptr entries, not the monster they
        // own.
        TMonster* LeaderRef = Leader.get();
        FMonsterParty->Monsters.push_back(std::move(Leader));
        if (LeaderRef->Rarity == mrLegendary)
            TTreasureBuilder().GenerateTreasure(AMonster->Possesions.get(), 50);
        if (LeaderRef->PartyMax > 0)
            LeaderRef->BuildParty(&FMonsterParty->Monsters);
    } else {
        FEndTheGame = false;
    }
    // A monster without companions does not count as a boss. BattleTimerTick applies the same rule
    // when losses leave a single one.
    if (FMonsterParty->Monsters.size() == 1)
        FMonsterParty->Monsters.front()->IsBoss = false;
    // The tag is the number by which the model addresses a monster. It is not renewed during the
    // battle: when monster 0 dies, the others keep 1, 2 and so on.
    for (size_t I = 0; I < FMonsterParty->Monsters.size(); ++I)
        FMonsterParty->Monsters[I]->Tag = static_cast<int>(I);

    FRingedMembers.clear();
    if (FParty)
        for (TBaseCharacter* Member : FParty->Characters())
            for (const auto& Monster : FMonsterParty->Monsters)
                if (SharesAPicture(Member->Frames, Monster->Frames)) {
                    // One matching monster is enough, and the break keeps a member from being
                    // listed once per look-alike.
                    FRingedMembers.push_back(Member);
                    break;
                }

    FTurnCount = FParty ? static_cast<int>(FParty->Characters().size()) : 0;
    // A grid narrower than 3 has no cells inside its border, so nobody is placed, the clock is not
    // started and no first frame is drawn.
    if (MainMap.MapSize.x() < 3 || MainMap.MapSize.y() < 3)
        return;
    RandomizePositions();
    FGameTimer.setInterval(cTickMs);
    FGameTimer.start();
    Resize();
    DrawBattle(false);
    if (FParty && FTurnCount >= 1 && FParty->Characters().size() >= static_cast<size_t>(FTurnCount))
        FHost->ShowBattleCharacter(ActingMember());
}

void TBattleEngine::RandomizePositions() {
    const int Width = MainMap.MapSize.x();
    const int Height = MainMap.MapSize.y();
    if (Width < 3 || Height < 3)
        return;
    const int CX = Width / 2;
    const int CY = Height / 2;
    std::vector<QPoint> Cells;
    // The outermost row and column on each side are left out. A 12 by 12 grid therefore offers 1
    // to 10 in both directions, which is 100 cells.
    for (int X = 1; X <= Width - 2; ++X)
        for (int Y = 1; Y <= Height - 2; ++Y)
            Cells.emplace_back(X, Y);
    // Sorts by steps from the centre, counted along rows and columns. On a 12 by 12 grid the
    // centre is (6,6), so (5,6) has distance 1 and (1,1) has distance 10.
    std::stable_sort(Cells.begin(), Cells.end(), [CX, CY](const QPoint& A, const QPoint& B) {
        return std::abs(A.x() - CX) + std::abs(A.y() - CY) < std::abs(B.x() - CX) + std::abs(B.y() - CY);
    });
    // The nearer half is for members and the farther half for monsters, 50 cells each on a 12 by
    // 12 grid. An odd count gives the extra cell to the far half.
    const auto Half = static_cast<std::ptrdiff_t>(Cells.size() / 2);
    std::vector<QPoint> Near(Cells.begin(), Cells.begin() + Half);
    std::vector<QPoint> Far(Cells.begin() + Half, Cells.end());
    Shuffle(Near);
    Shuffle(Far);

    // Each cell is handed out at most once and the two halves share none, so no two combatants are
    // given the same start cell.
    size_t NextNear = 0;
    if (FParty)
        for (TBaseCharacter* Member : FParty->Characters()) {
            if (NextNear >= Near.size())
                break;
            Member->X = Near[NextNear].x();
            Member->Y = Near[NextNear].y();
            ++NextNear;
        }
    size_t NextFar = 0;
    for (const auto& Monster : FMonsterParty->Monsters) {
        if (NextFar >= Far.size())
            break;
        Monster->X = Far[NextFar].x();
        Monster->Y = Far[NextFar].y();
        ++NextFar;
    }
}

void TBattleEngine::Pause() { FGameTimer.stop(); }

void TBattleEngine::Resize() {
    if (GameScreen) {
        const QSize Size = GameScreen->ScreenSize();
        if (FFrame.size() != Size)
            FFrame = QImage(Size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    }
    DrawBattle(false);
}

void TBattleEngine::ProcessKey(TKeyCode Key) {
    // Letters arm an action in either case: 65 and 97 are the character codes of A and a. The
    // armed action waits in FSpecialMode until a direction key or the space bar reaches
    // MovePlayer.
    switch (Key) {
    case 65:
    case 97: FSpecialMode = smAttack; break;
    case 67:
    case 99: FSpecialMode = smCast; break;
    case 82:
    case 114: FSpecialMode = smRangeAttack; break;
    // Space is a step of (0,0). In move mode the member's own cell counts as occupied, so the
    // member stays put and the turn is spent as a wait.
    case VK_SPACE: MovePlayer(0, 0); break;
    case VK_LEFT: MovePlayer(-1, 0); break;
    case VK_UP: MovePlayer(0, -1); break;
    case VK_RIGHT: MovePlayer(1, 0); break;
    case VK_DOWN: MovePlayer(0, 1); break;
    case VK_ESCAPE: CancelModelRound(); break;
    default: break;
    }
}

void TBattleEngine::MovePlayer(int DX, int DY) {
    // Keys that still arrive after the end (an escape, say) have nothing to act on.
    if (FBattleOver || !FParty || FParty->Characters().empty())
        return;
    if (FTurnCount < 1) {
        MoveMonsters();
        return;
    }
    TBaseCharacter* Member = ActingMember();
    switch (FSpecialMode) {
    case smAttack: {
        // The armed action serves for one key and then falls back to moving. The turn is spent
        // even when no monster stands in the chosen cell.
        FSpecialMode = smMove;
        for (const auto& Monster : FMonsterParty->Monsters)
            if (Monster->X == Member->X + DX && Monster->Y == Member->Y + DY)
                FBattleLog << Member->AttackMonster(Monster.get());
        break;
    }
    case smCast: {
        // The target is null when another member or the edge of the grid comes before any monster.
        // The host is called all the same.
        TMonster* Target = GetMonsterInLine(Member->X, Member->Y, DX, DY);
        FHost->CastSpellOnTargetMonster(Member, Target);
        FSpecialMode = smMove;
        // An escape ended the battle: nothing of this turn follows.
        if (FBattleOver)
            return;
        break;
    }
    case smRangeAttack: {
        QString Text;
        if (CanRangeAttack(Member->X, Member->Y, DX, DY))
            Text = Member->RangeAttackMonster(GetMonsterInLine(Member->X, Member->Y, DX, DY));
        else
            Text = QStringLiteral("Range attack by ") + Member->Title +
                   QStringLiteral(" can not be used in close quarters");
        FBattleLog << Text;
        // AI log lines are put in front, so the newest comes first. MoveMonstersByAI passes this
        // log to the worker as the account of the battle so far.
        AddAILine(QStringLiteral("Advesary ID: ") + QString::number(Member->ID) + QStringLiteral(" ") + Text);
        FSpecialMode = smMove;
        break;
    }
    case smMove: {
        const int NX = Member->X + DX;
        const int NY = Member->Y + DY;
        // OnGrid has to be tested first, because it is what makes the TheMap index below it valid.
        if (OnGrid(NX, NY) && Walkable(MainMap.TheMap[static_cast<size_t>(NX)][static_cast<size_t>(NY)].TerrainType) &&
            !IsCharacterAt(NX, NY) && !IsMonsterAt(NX, NY)) {
            Member->X = NX;
            Member->Y = NY;
        }
        // A blocked step is reported with the cell the member still stands on, and it costs the
        // turn. At (0,4), a left key aims at (-1,4), fails OnGrid and logs (0,4).
        const QString Text = MovedText(Member->Title, Member->X, Member->Y);
        FBattleLog << Text;
        AddAILine(MovedText(QStringLiteral("Advesary ID: ") + QString::number(Member->ID), Member->X, Member->Y));
        break;
    }
    }
    --FTurnCount;
    if (FTurnCount > 0) {
        FLastMoveRespect = !FLastMoveRespect;
        DrawBattle(FLastMoveRespect);
        if (FParty->Characters().size() >= static_cast<size_t>(FTurnCount))
            FHost->ShowBattleCharacter(ActingMember());
        return;
    }
    EndPlayersRound();
}

void TBattleEngine::EndPlayersRound() {
    // Invisible members leave the party list before any monster acts, so searches through that
    // list cannot pick them as targets. FinishMonstersRound brings them back, whichever rules the
    // monsters follow.
    HideInvisibleCharacters();
    if (FMonstersCharmed)
        CharmedMonstersAttack();
    // With nobody to command (every member hidden, say) the model is not asked
    // and the round ends by the built-in rules, so the hidden come back.
    if (FHost->AICommandsBattle() && MoveMonstersByAI())
        return;
    MoveMonsters();
    FinishMonstersRound();
}

void TBattleEngine::FinishMonstersRound() {
    // The hidden must be back before the party is tested for being empty. Otherwise a party whose
    // remaining members are all invisible would be counted as beaten.
    RestoreHiddenCharacters();
    RemoveFallenMembers();
    if (FParty->Characters().empty()) {
        FinishBattle(TBattleEnd::Lost);
        return;
    }
    StartNextPlayersRound();
}

void TBattleEngine::StartNextPlayersRound() {
    // The count is taken anew because the party may have shrunk during the monsters' round.
    FTurnCount = static_cast<int>(FParty->Characters().size());
    HandOverRoundLog();
    FLastMoveRespect = !FLastMoveRespect;
    DrawBattle(FLastMoveRespect);
    FHost->ShowBattleCharacter(ActingMember());
}

void TBattleEngine::EndModelRound() {
    // The guard pairs each SetBusy(true) with one SetBusy(false). It also lets Init, FinishBattle
    // and ApplyAIMoves call this without knowing whether a round is pending.
    if (!FModelRoundPending)
        return;
    FModelRoundPending = false;
    FHost->SetBusy(false);
}

void TBattleEngine::HandOverRoundLog() {
    if (FBattleLog.isEmpty())
        return;
    const QString Text = JoinPromptLines(FBattleLog);
    // The log is emptied before the host is called, so a line added during that call waits for the
    // next hand-over instead of being wiped.
    FBattleLog.clear();
    FHost->LogBattleMessage(Text);
}

void TBattleEngine::HideInvisibleCharacters() {
    if (!FParty)
        return;
    // Walks a copy, since Remove changes the party's own list.
    const std::vector<TBaseCharacter*> Members = FParty->Characters();
    for (TBaseCharacter* Member : Members) {
        if (Member->Visible)
            continue;
        THiddenMember Hidden;
        Hidden.Character = Member;
        Hidden.Owned = FParty->Remove(Member);
        FHiddenGroup.push_back(std::move(Hidden));
    }
}

void TBattleEngine::RestoreHiddenCharacters() { ReturnHiddenMembers(true); }

void TBattleEngine::ReturnHiddenMembers(bool CountDown) {
    for (THiddenMember& Hidden : FHiddenGroup) {
        TBaseCharacter* Member = Hidden.Character;
        // Only a finished monsters' round uses up spell time. With SpellRounds at 2, the first
        // round leaves 1 and the member is hidden again at the next EndPlayersRound; the second
        // leaves 0 and makes the member visible.
        if (CountDown) {
            --Member->SpellRounds;
            if (Member->SpellRounds <= 0) {
                Member->SpellRounds = 0;
                Member->Visible = true;
            }
        }
        if (!FParty)
            continue;
        // Ownership goes back the way it came: an owned member is moved into the party, a borrowed
        // one is listed by reference again. Returning members join the end of the list, so they
        // take the first turns of the next round.
        if (Hidden.Owned)
            FParty->Add(std::move(Hidden.Owned));
        else
            FParty->AddReference(Member);
    }
    FHiddenGroup.clear();
}

bool TBattleEngine::AnyMemberAlive() const {
    if (FParty)
        for (const TBaseCharacter* Member : FParty->Characters())
            if (IsAlive(Member->HitPoints))
                return true;
    // The clock keeps ticking while the model's answer is awaited. Without this second search, a
    // party whose living members are all hidden would be declared beaten in that time.
    for (const THiddenMember& Hidden : FHiddenGroup)
        if (IsAlive(Hidden.Character->HitPoints))
            return true;
    return false;
}

void TBattleEngine::RemoveFallenMembers() {
    if (!FParty)
        return;
    bool AnyRemoved = false;
    const std::vector<TBaseCharacter*> Members = FParty->Characters();
    for (TBaseCharacter* Member : Members) {
        if (IsAlive(Member->HitPoints))
            continue;
        // The inventory is emptied before the party is saved, and the save comes before Remove, so
        // the fallen member is still in the party that is handed to SaveParty.
        Member->DumpInventory();
        FHost->SaveParty(FParty);
        std::unique_ptr<TBaseCharacter> Owned = FParty->Remove(Member);
        if (Owned)
            FFallen.push_back(std::move(Owned));
        AnyRemoved = true;
        if (TGMEventManager* Events = FHost->GameEvents()) {
            TGMAdventureAction& Deed = Events->AddAction(
                atPlayerKilled, Member->Title + QStringLiteral(" has perished in battle aginst ") + FMonsterTitle);
            // The deed is placed at the host's next location if there is one, otherwise at the
            // active adventure's wilderness map. With neither, LocationID is left as AddAction set
            // it.
            if (TLocation* Location = FHost->NextLocation())
                Deed.LocationID = Location->ID;
            else if (TAdventure* Adventure = FHost->ActiveAdventure())
                if (TLocation* Wilderness = Adventure->GetWildernessMap())
                    Deed.LocationID = Wilderness->ID;
        }
    }
    if (AnyRemoved)
        FHost->UpdateParty();
}

void TBattleEngine::FinishBattle(TBattleEnd Kind) {
    if (FBattleOver)
        return;
    // Set before any host call, so a call that leads back into this method returns at once and the
    // host hears of one ending per battle.
    FBattleOver = true;
    ReturnHiddenMembers(false);
    EndModelRound();
    FTurnCount = 0;
    Pause();
    // The last lines must go out before the host is told of the end, since no further round will
    // hand them over.
    HandOverRoundLog();
    switch (Kind) {
    case TBattleEnd::Escaped: FHost->EscapeBattle(); break;
    case TBattleEnd::Won: {
        TAdventure* Adventure = FHost->ActiveAdventure();
        // A leader marked as ending the game closes the whole adventure when beaten, except in a
        // dungeon crawl, where this counts as an ordinary victory.
        if (FEndTheGame && !(Adventure && Adventure->DungeonCrawl))
            FHost->EndAdventure();
        else
            FHost->EndBattle(false);
        break;
    }
    // The host gets the same call as for an ordinary victory. Both paths to a defeat remove the
    // fallen first, so the empty party is what tells the two apart.
    case TBattleEnd::Lost: FHost->EndBattle(false); break;
    }
}

void TBattleEngine::BattleTimerTick() {
    if (FBattleOver)
        return;
    // Defeat is tested before victory. If the last member and the last monster are both dead at
    // the same tick, the battle is lost.
    if (!AnyMemberAlive()) {
        // The fallen leave first, so the owner sees a party without members and
        // reports a defeat rather than a victory.
        ReturnHiddenMembers(false);
        RemoveFallenMembers();
        FinishBattle(TBattleEnd::Lost);
        return;
    }
    auto& Monsters = FMonsterParty->Monsters;
    for (auto It = Monsters.begin(); It != Monsters.end();) {
        TMonster& Monster = **It;
        if (IsAlive(Monster.HitPoints)) {
            ++It;
            continue;
        }
        // A dead monster's coins pass to the leading character's possessions as one item per
        // monster. Without such a character, or without its container, the coins vanish with the
        // monster.
        if (Monster.GoldCoins > 0 && FMonsterChar && FMonsterChar->Possesions) {
            auto Gold = std::make_unique<TInventoryItem>();
            Gold->ItemType = itGold;
            Gold->Title = QStringLiteral("Gold Coins");
            Gold->GoldCoins = Monster.GoldCoins;
            FMonsterChar->Possesions->InventoryItems.push_back(std::move(Gold));
        }
        Monster.GoldCoins = 0;
        // Erasing destroys the monster, so a TMonster pointer kept from before a tick may no
        // longer be valid. The returned iterator already stands on the next entry.
        It = Monsters.erase(It);
    }
    if (!Monsters.empty()) {
        if (Monsters.size() == 1)
            Monsters.front()->IsBoss = false;
        DrawBattle(false);
        return;
    }
    FinishBattle(TBattleEnd::Won);
}

void TBattleEngine::DrawBattle(bool RespectCharacterIndex) {
    if (!GameScreen)
        return;
    // A screen of size zero still gets a frame of one pixel, because a painter cannot work on a
    // null image.
    const QSize Size = GameScreen->ScreenSize().expandedTo(QSize(1, 1));
    if (FFrame.size() != Size)
        FFrame = QImage(Size, QImage::Format_ARGB32_Premultiplied);
    {
        // The inner block ends the painter before FFrame is passed to the screen.
        QPainter Painter(&FFrame);
        Painter.fillRect(FFrame.rect(), cFrameBackground);
        // On a 12 by 12 grid no cell is more than 12 steps from the centre, so 50 shows
        // everything, while 7 cuts off the corners of a dungeon.
        const int Radius = MainMap.InDungeon ? 7 : 50;
        for (int X = 0; X < MainMap.MapSize.x(); ++X)
            for (int Y = 0; Y < MainMap.MapSize.y(); ++Y) {
                const QImage* Tile = MainMap.TheMap[static_cast<size_t>(X)][static_cast<size_t>(Y)].Image;
                if (Tile && !Tile->isNull() && IsInSight(X, Y, Radius))
                    Painter.drawImage(X * cTile, Y * cTile, FPictures.Tile(*Tile));
            }
        // One pixel is taken off because a rectangle drawn with a one-pixel pen comes out one
        // pixel larger: 31 gives an outline that fills the 32-pixel tile.
        const QRect Cell(0, 0, cTile - 1, cTile - 1);
        if (FParty) {
            // ActingMember falls back to the first member, so the turn is checked here as well.
            // Otherwise that member would be picked out while the monsters act.
            const TBaseCharacter* Highlighted =
                FTurnCount >= 1 && FParty->Characters().size() >= static_cast<size_t>(FTurnCount) ? ActingMember()
                                                                                                  : nullptr;
            for (TBaseCharacter* Member : FParty->Characters()) {
                // A fallen member may stay in the party list until the monsters' round is over, so
                // drawing passes over it.
                if (!IsAlive(Member->HitPoints))
                    continue;
                const QImage Picture = Member->GetNextImage(RespectCharacterIndex);
                if (!Picture.isNull())
                    Painter.drawImage(Member->X * cTile, Member->Y * cTile, FPictures.Sprite(Picture));
                if (std::find(FRingedMembers.begin(), FRingedMembers.end(), Member) != FRingedMembers.end())
                    DrawMemberRing(Painter, Member->X, Member->Y);
                if (FTurnCount < 1)
                    continue;
                const QRect Frame = Cell.translated(Member->X * cTile, Member->Y * cTile);
                // While HighLightBattlePlayer is false, the acting member falls through to the
                // next test and can show the red frame of the bloodied.
                if (Member == Highlighted && FHost->HighLightBattlePlayer()) {
                    Painter.setPen(QPen(QColor(87, 87, 87), 2));
                    Painter.drawRect(Frame.adjusted(1, 1, 0, 0));
                } else if (IsBloodied(Member->HitPoints, Member->MaxHitPoints)) {
                    Painter.setPen(QPen(Qt::red, 1));
                    Painter.drawRect(Frame);
                }
            }
        }
        for (const auto& Monster : FMonsterParty->Monsters) {
            const QImage Picture = Monster->GetNextImage(RespectCharacterIndex);
            // Sight limits the monsters and the tiles but not the members, who are drawn wherever
            // they stand.
            if (Picture.isNull() || !IsInSight(Monster->X, Monster->Y, Radius))
                continue;
            Painter.drawImage(Monster->X * cTile, Monster->Y * cTile, FPictures.Sprite(Picture));
            if (IsBloodied(Monster->HitPoints, Monster->HPMax)) {
                Painter.setPen(QPen(Qt::red, 1));
                Painter.drawRect(Cell.translated(Monster->X * cTile, Monster->Y * cTile));
            }
        }
    }
    GameScreen->SetMapArea(MapAreaInFrame(FFrame.size(), MainMap.MapSize, QPoint(0, 0), MainMap.MapSize, cTile));
    GameScreen->ShowFrame(FFrame);
}

// --- Line searches ------------------------------------------------------------

bool TBattleEngine::OnGrid(int X, int Y) const {
    // Negative values are ruled out before the casts, which would turn them into huge indexes. The
    // vectors are measured as well as MapSize, so a true result means TheMap[X][Y] exists.
    return X >= 0 && Y >= 0 && X < MainMap.MapSize.x() && Y < MainMap.MapSize.y() &&
           static_cast<size_t>(X) < MainMap.TheMap.size() &&
           static_cast<size_t>(Y) < MainMap.TheMap[static_cast<size_t>(X)].size();
}

bool TBattleEngine::IsCharacterAt(int X, int Y) const {
    if (FParty)
        for (const TBaseCharacter* Member : FParty->Characters())
            if (Member->X == X && Member->Y == Y)
                return true;
    return false;
}

// No monster equals the null pointer, so none is exempt. The monsters' own searches pass
// themselves instead, so their own cell does not stop the line.
bool TBattleEngine::IsMonsterAt(int X, int Y) const { return IsOtherMonsterAt(X, Y, nullptr); }

bool TBattleEngine::IsOtherMonsterAt(int X, int Y, const TMonster* AMonster) const {
    for (const auto& Monster : FMonsterParty->Monsters)
        if (Monster.get() != AMonster && Monster->X == X && Monster->Y == Y)
            return true;
    return false;
}

// Looks from the cell next to the start outward and returns the first monster met. From (2,5) with
// direction (1,0) it tries (3,5), (4,5) and on to the edge; a member in between ends the search
// with null.
TMonster* TBattleEngine::GetMonsterInLine(int X, int Y, int DX, int DY) const {
    int CX = X + DX;
    int CY = Y + DY;
    while (OnGrid(CX, CY)) {
        if (IsCharacterAt(CX, CY))
            return nullptr;
        for (const auto& Monster : FMonsterParty->Monsters)
            if (Monster->X == CX && Monster->Y == CY)
                return Monster.get();
        // With a zero direction the search would test the same cell for ever.
        if (DX == 0 && DY == 0)
            return nullptr;
        CX += DX;
        CY += DY;
    }
    return nullptr;
}

// A monster in the neighbouring cell does not count. From (2,5) facing right, one at (4,5) gives
// true, while a lone one at (3,5) gives false. A member on the line before such a monster also
// gives false.
bool TBattleEngine::CanRangeAttack(int X, int Y, int DX, int DY) const {
    if (DX == 0 && DY == 0)
        return false;
    int CX = X + DX;
    int CY = Y + DY;
    bool First = true;
    while (OnGrid(CX, CY)) {
        if (IsCharacterAt(CX, CY))
            return false;
        if (!First && IsMonsterAt(CX, CY))
            return true;
        First = false;
        CX += DX;
        CY += DY;
    }
    return false;
}

bool TBattleEngine::IsInSight(int X, int Y, int Radius) const {
    // Sight is measured from the middle of the map, not from any combatant. For 12 by 12 that is
    // (6,6), so with radius 7 cell (3,2) is visible at distance 7 and (0,0) is not at 12. Odd
    // sizes round up: 5 gives 3.
    const int CX = static_cast<int>(std::lround(MainMap.MapSize.x() / 2.0));
    const int CY = static_cast<int>(std::lround(MainMap.MapSize.y() / 2.0));
    return std::abs(X - CX) + std::abs(Y - CY) <= Radius;
}
