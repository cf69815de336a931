// Resting, foraging and the spells cast in the wilderness.
#include "ai/gmeventmanager.h"
#include "ai/wildernessstocking.h"
#include "engines/enginehost.h"
#include "engines/gamescreen.h"
#include "engines/outdoorengine.h"
#include "platform/random.h"
#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/hitpoints.h"
#include "world/inventoryitem.h"
#include "world/location.h"
#include "world/party.h"
#include "world/partystatus.h"
#include "world/spellitem.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QThread>
#include <cmath>
#include <cstdlib>
#include <set>

using namespace OutDoorEngine;

// Feeds, heals and equips the party between steps: a rest forages, eats rations, restores points
// and gives the monsters a chance to close in, and a spell is checked, paid and followed by its
// effect. Rations are one inventory item whose HitPoints serve as the number of portions, and
// foraging, resting and the status text all work on that number. The rest animation lets other
// events run, so the engine can be destroyed in the middle of it; the false result is passed up
// and must stop each caller at once. Most spells finish with a step on the spot, so that casting
// takes a turn.
TInventoryItem* TOutDoorEngine::FirstRation() const {
    TParty* party = FHost.MyParty();
    return party ? RationItem(*party) : nullptr;
}

// The dead count as well, so they also add to the food eaten, the portions found and the price of
// a teleport.
int TOutDoorEngine::PartySize() const {
    TParty* party = FHost.MyParty();
    return party ? static_cast<int>(party->Characters().size()) : 0;
}

// True does not mean that the party rested, only that the engine still exists; a refusal for lack
// of food also returns true, with the reason in ALog.
bool TOutDoorEngine::Rest(QString& ALog, int X, int Y) {
    if (FInTestMode)
        return true;
    ALog.clear();
    // Foraging comes first so that its find counts towards the meal. Four members with 4 portions
    // cannot rest, but finding 4 more gives 8, which is enough. The result is not needed, as only
    // the item's count matters.
    Forage(ALog, X, Y);
    TParty* party = FHost.MyParty();
    TInventoryItem* rations = FirstRation();
    if (!party || !rations)
        return true;
    const int size = PartySize();
    // Two portions per member must be there although one is eaten: four members need 8 and keep 4.
    // With 7 the rest is refused and nothing is used up.
    if (rations->HitPoints < 2 * size) {
        ALog = QStringLiteral("Not enough rations to rest.");
        return true;
    }
    rations->HitPoints -= size;
    // The forage roll may have shown a count the meal has since eaten into.
    FHost.SetStatusText(1, RationsText(*party));
    FRoundCount = 0;
    for (TBaseCharacter* member : party->Characters()) {
        // Rest does not bring back the dead; the living gain a few points, capped at their
        // maximum.
        if (!IsAlive(member->HitPoints))
            continue;
        member->HitPoints = std::min(member->HitPoints + RandomRange(1, 4), member->MaxHitPoints);
        if (member->CanCastSpells())
            member->MagicPoints = std::min(member->MagicPoints + RandomRange(1, 4), member->MaxMagicPoints);
    }
    // The animation runs the event loop, and a tick in between would draw the map over the
    // darkened frame.
    FTimer.stop();
    TAdventure* adventure = FHost.ActiveAdventure();
    if (RandomRange(1, 101) <= 15 && adventure)
        if (TLocation* wilderness = adventure->GetWildernessMap()) {
            // The flag is cleared first so that the map no longer counts as stocked when
            // StockWilderness is called.
            wilderness->Stocked = false;
            StockWilderness(*wilderness, adventure, FHost.CalculatePartyLevel());
        }
    if (TGMEventManager* events = FHost.GameEvents())
        events->ProcessEvents();
    // After a false result even FPaused and FTimer are gone, so nothing but the return may follow.
    if (!PlaySleepAnimation())
        return false;
    // Monsters in sight close in while the party sleeps; the first that reaches it
    // starts the one battle of this rest.
    for (int pass = 0; pass < 3; ++pass)
        if (MoveCharacters())
            break;
    // If the engine was paused during the rest, the timer stays off until Resume starts it.
    if (!FPaused)
        FTimer.start();
    return true;
}

// Rolls for food on the cell and adds one portion per member. The result is that of the roll, so
// it can be true with ALog empty when there is no party or no chest to put the food in.
bool TOutDoorEngine::Forage(QString& ALog, int X, int Y) {
    ALog.clear();
    if (!OnMap(X, Y))
        return false;
    auto terrainChance = [](int Code) {
        switch (Code) {
        case ttGrass: return 10;
        case ttForest: return 15;
        case ttMountain: return 2;
        case ttWater: return 5;
        case ttSwamp: return 1;
        case ttHill: return 4;
        case ttShrub: return 3;
        default: return 0;
        }
    };
    const TOutDoorSight sight(*MainMap);
    // The chance in percent starts from the cell's own terrain. A forest cell with three different
    // kinds around it and a primary ranger gives 15 + 3 * 2 + 25 = 46.
    int chance = terrainChance(sight.Code(X, Y));
    std::set<int> kinds;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const int code = sight.Code(X + dx, Y + dy);
            // The set counts kinds, not cells: eight forest neighbours add 2, just like one. The
            // cell itself is left out, since its terrain has already been counted.
            if ((dx != 0 || dy != 0) && (code == ttGrass || code == ttForest || code == ttMountain || code == ttWater ||
                                         code == ttHill || code == ttShrub))
                kinds.insert(code);
        }
    chance += 2 * static_cast<int>(kinds.size());

    TParty* party = FHost.MyParty();
    bool primaryRanger = false;
    bool secondaryRanger = false;
    if (party)
        for (const TBaseCharacter* member : party->Characters())
            if (IsAlive(member->HitPoints)) {
                primaryRanger = primaryRanger || member->PrimarySkill == sklRanging;
                secondaryRanger = secondaryRanger || member->SecondarySkill == sklRanging;
            }
    int cureChance = 0;
    // The two bonuses do not add up: a primary ranger rules out the smaller secondary one. Without
    // a ranger cureChance stays 0 and the roll for a cure below is skipped.
    if (primaryRanger) {
        chance += 25;
        cureChance = 55;
    } else if (secondaryRanger) {
        chance += 10;
        cureChance = 35;
    }

    const bool found = Random(100) + 1 <= chance;
    if (!found || !party || !party->Chest)
        return found;
    ALog = QStringLiteral("Rations added for each party member");
    TInventoryItem* rations = FirstRation();
    if (rations) {
        rations->HitPoints += PartySize();
    } else {
        // With no rations left there is no item to increase, so a new one is put into the party's
        // chest, starting with one portion per member.
        auto item = std::make_unique<TInventoryItem>();
        item->Title = QStringLiteral("Rations");
        item->ItemType = itRation;
        item->HitPoints = PartySize();
        rations = item.get();
        party->Chest->InventoryItems.push_back(std::move(item));
    }
    FHost.SetStatusText(1, RationsText(*party));
    // A cure comes only along with found food, and a single roll decides for all poisoned members
    // together.
    if (cureChance > 0 && Random(100) + 1 <= cureChance)
        for (TBaseCharacter* member : party->Characters())
            if (member->Poisoned) {
                member->Poisoned = false;
                ALog += " " + member->Title + " cured.";
            }
    return true;
}

// Darkens the view from the middle to the corners and opens it again the other way. Without a
// screen or a frame it returns true at once, so a rest works without a display. A pause only cuts
// it short and also returns true; false is kept for a destroyed engine.
bool TOutDoorEngine::PlaySleepAnimation() {
    if (!GameScreen || FFrame.isNull())
        return true;
    // A copy of the pointer, not a reference to the member, because the flag has to outlive the
    // engine.
    const std::shared_ptr<bool> alive = FAlive;
    FInSLeep = true;
    const QImage snapshot = FFrame;
    const int width = snapshot.width();
    const int height = snapshot.height();
    const double halfDiagonal = std::sqrt(double(width) * width + double(height) * height) / 2;
    // Lets the owner's other events run (never the player's keys and clicks) for
    // Delay ms; false when the engine went away or should stop meanwhile.
    auto wait = [&](int Delay) {
        QElapsedTimer clock;
        clock.start();
        do {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            // This has to be tested first: FPaused and GameScreen are members and may be read only
            // while the engine exists.
            if (!*alive)
                return false;
            if (FPaused || !GameScreen)
                return false;
            if (clock.elapsed() < Delay)
                QThread::msleep(1);
        } while (clock.elapsed() < Delay);
        // The loop tests its condition at the end, so events are handled at least once per frame
        // even with a delay of 0.
        return true;
    };
    bool goesOn = true;
    for (int frame = 0; frame < 82 && goesOn; ++frame) {
        // k falls from 40 to 0 in frames 0 to 40 and rises back to 40 in frames 41 to 81, so the
        // picture is fully black for two frames. At 15 ms each the 82 frames take at least 1230
        // ms, before the final wait.
        const int k = frame <= 40 ? 40 - frame : frame - 41;
        const double threshold = halfDiagonal * k / 40;
        FFrame = snapshot;
        QPainter painter(&FFrame);
        for (int i = 0; i <= width / 32; ++i)
            for (int j = 0; j <= height / 32; ++j) {
                const double x = 32.0 * i;
                const double y = 32.0 * j;
                // Measured from the cell's top-left corner to the nearest corner of the picture.
                // On 640 by 480 halfDiagonal is 400, so at k = 20 the threshold is 200 and cells
                // at least 200 pixels from all four corners are black.
                const double nearest = std::min({std::hypot(x, y), std::hypot(width - x, y), std::hypot(x, height - y),
                                                 std::hypot(width - x, height - y)});
                if (threshold <= nearest)
                    painter.fillRect(32 * i, 32 * j, 32, 32, Qt::black);
            }
        // The painter has to let go of FFrame before the wait below, where events may destroy the
        // engine and the image with it.
        painter.end();
        GameScreen->ShowFrame(FFrame);
        goesOn = wait(SleepFrameDelay);
    }
    if (goesOn)
        wait(SleepEndDelay);
    if (!*alive)
        return false;
    // The view is put back as it was before the rest, and keys are accepted again.
    FFrame = snapshot;
    FInSLeep = false;
    return true;
}

void TOutDoorEngine::CastSpell(TSpellItem* ASpell, TBaseCharacter* ACharacter, TBaseCharacter* ATarget) {
    // Cleared first, so that the ProcessMove calls below make a plain step and do not meet the
    // pending cast again.
    FSpecialMode = smMove;
    // Every spell is paid by its caster; the play screen always names one.
    if (!ASpell || !ACharacter) {
        ProcessMove(0, 0);
        return;
    }
    // Tests the price of a single cast. A refusal here or for intelligence costs no points, but
    // still takes a turn.
    if (ACharacter->MagicPoints < ASpell->MagicPoints) {
        FHost.LogMessage(QStringLiteral("Not enough magic points"));
        ProcessMove(0, 0);
        return;
    }
    if (ACharacter->Intelligence < ASpell->MinIntelligence) {
        FHost.LogMessage(QStringLiteral("Not enough intelligence points"));
        ProcessMove(0, 0);
        return;
    }
    const QString& title = ASpell->Title;
    if (title == QLatin1String("Teleport")) {
        if (ASpell->Rounds < 1)
            return;
        // Rounds is the distance and multiplies the price along with the party's size: 3 cells at
        // 2 points for four members cost 24. This is why the points are tested a second time.
        const int cost = ASpell->Rounds * ASpell->MagicPoints * PartySize();
        if (ACharacter->MagicPoints < cost) {
            FHost.LogMessage(QStringLiteral("Not enough magic points"));
            ProcessMove(0, 0);
            return;
        }
        FHost.PlaySoundItem(QStringLiteral("Teleport"), false);
        // Jumps in the direction held in FDX and FDY; with (1, 0) and 3 rounds the step is (3, 0).
        ProcessMove(ASpell->Rounds * FDX, ASpell->Rounds * FDY);
        ACharacter->MagicPoints -= cost;
        // The distance is stored in the spell itself, so it is set back to keep the next cast from
        // reusing it.
        ASpell->Rounds = 1;
    } else if (title == QLatin1String("Reveal")) {
        FHost.PlaySoundItem(QStringLiteral("Heal"), false);
        ACharacter->MagicPoints -= ASpell->MagicPoints;
        RevealLocations();
        ProcessMove(0, 0);
        // Set after the step, so the step just made still runs with the old value.
        FLightIncrements = 1;
    } else if (title == QLatin1String("Heal")) {
        FHost.PlaySoundItem(QStringLiteral("Heal"), false);
        if (TParty* party = FHost.MyParty())
            for (TBaseCharacter* member : party->Characters()) {
                // Every member is filled up, dead ones included. The price is taken only
                // afterwards; otherwise the refill would cancel it. A caster with 3 of 12 points
                // and a price of 3 ends at 9.
                member->HitPoints = member->MaxHitPoints;
                member->MagicPoints = member->MaxMagicPoints;
            }
        ACharacter->MagicPoints -= ASpell->MagicPoints;
        ProcessMove(0, 0);
    } else if (title == QLatin1String("Unseal")) {
        FHost.PlaySoundItem(QStringLiteral("Unseal"), false);
        // On the wrong terrain the spell is refused before it is paid. From here on the points are
        // spent even if no dungeon is found or the seal lies elsewhere.
        if (!PlayerOnMap() || MainMap->TheMap[PlayerPos.x()][PlayerPos.y()].TerrainType != ttDungeon) {
            FHost.LogMessage(QStringLiteral("You must be on a dungeon tile to use this spell."));
            return;
        }
        ACharacter->MagicPoints -= ASpell->MagicPoints;
        TAdventure* adventure = FHost.ActiveAdventure();
        TLocation* dungeon = nullptr;
        if (adventure)
            for (const auto& place : adventure->Locations)
                if (place->XPos == PlayerPos.x() && place->YPos == PlayerPos.y()) {
                    dungeon = place.get();
                    break;
                }
        if (!dungeon) {
            FHost.LogMessage(QStringLiteral("The spell failed."));
            return;
        }
        TLocation* sealHolder = adventure->FindSealForDungeon(dungeon);
        // With no seal holder, or with the dungeon holding its own seal, the dungeon opens.
        // Otherwise it stays sealed and the player learns which place to search.
        if (!sealHolder || sealHolder == dungeon) {
            dungeon->IsSealed = false;
            FHost.LogMessage(dungeon->Title() + " is unsealded.");
        } else {
            FHost.LogMessage("This dungeon is protected by a powerful seal.  Search " + sealHolder->Title() +
                             " for the seal.");
        }
    } else {
        // Any other title is left to the caster's own Cast. Without a target nothing is cast, but
        // the turn still passes.
        if (ATarget)
            ACharacter->Cast(ATarget, ASpell);
        ProcessMove(0, 0);
    }
}

void TOutDoorEngine::RevealLocations() {
    // Rows grow southwards, so a larger Y means south. The two parts are joined, as in "south
    // east", and the text is empty for the party's own cell.
    auto direction = [this](int X, int Y) {
        QString text;
        if (Y > PlayerPos.y())
            text = QStringLiteral("south");
        else if (Y < PlayerPos.y())
            text = QStringLiteral("north");
        if (X > PlayerPos.x())
            text += QStringLiteral(" east");
        else if (X < PlayerPos.x())
            text += QStringLiteral(" west");
        return text;
    };
    // The limit holds for each axis separately, which makes the area a square of 41 by 41 cells
    // around the party and not a circle.
    auto near = [this](int X, int Y) { return std::abs(X - PlayerPos.x()) <= 20 && std::abs(Y - PlayerPos.y()) <= 20; };
    QStringList lines;
    if (TAdventure* adventure = FHost.ActiveAdventure())
        for (const auto& place : adventure->Locations) {
            if (!near(place->XPos, place->YPos))
                continue;
            QString kind;
            switch (place->LocationType) {
            case ltTown: kind = QStringLiteral("A village to the "); break;
            case ltCastle: kind = QStringLiteral("A keep to the "); break;
            case ltDungeon: kind = QStringLiteral("A dungeon to the "); break;
            case ltRuin: kind = QStringLiteral("A ruin to the "); break;
            case ltShrine: kind = QStringLiteral("A shrine to the "); break;
            // This continues the loop over the places, not the switch, so the wilderness itself
            // and other types get no line.
            default: continue;
            }
            lines.append((kind + direction(place->XPos, place->YPos)).trimmed());
        }
    // Chests are listed whether or not they have been found, but IsVisible is not changed, so the
    // player still has to search the cell.
    if (FLocation)
        for (const auto& chest : FLocation->Chests)
            if (near(chest->X, chest->Y))
                lines.append("A chest located " + direction(chest->X, chest->Y));
    if (lines.isEmpty())
        lines.append(QStringLiteral("Nothing revealed."));
    FHost.LogMessage(lines.join('\n') + '\n');
}
