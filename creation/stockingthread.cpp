/*
 * Fills the places of a new adventure one by one on a worker thread. Execute first loads the
 * wilderness map into a grid, lets StockAdversaryFirst handle the place that holds the adversary,
 * then walks the locations in list order and saves after each one it stocks. Dungeon tiles gather
 * in the grid and go back to the wilderness location only at the end. AdvesaryPrompt and Level are
 * shared state that changes during the walk, so the order of the steps decides what each place is
 * stocked with.
 */
#include "creation/stockingthread.h"

#include "ai/locationstocking.h"
#include "storage/datamodule.h"
#include "world/adventure.h"
#include "world/monster.h"
#include "world/monstercharacter.h"
#include "world/outdoormap.h"
#include "world/party.h"

#include <QLocale>

#include <cmath>
#include <memory>
#include <mutex>

QString StockingPercentText(int Count, int Total) {
    // A total of 0 counts as 0 percent instead of dividing by zero.
    const double share = Total > 0 ? double(Count) / double(Total) * 100.0 : 0.0;
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString number = locale.toString(share, 'f', 2);
    const QString point = locale.decimalPoint();
    // Zeros are cut only behind a decimal point, so whole digits survive: 1 of 2 gives "50.00",
    // then "50.", then "50", while 1 of 3 stays "33.33" (with a point as the locale's separator).
    if (number.contains(point)) {
        while (number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(point))
            number.chop(point.size());
    }
    return QStringLiteral("Stocking locations ") + number + QLatin1Char('%');
}

namespace {

// The monster template a character was made from, under the data module's lock.
QString TemplateTitleOf(const TBaseCharacter& Character) {
    // An empty result means no data module or no such template. It can't match in
    // StockAdversaryFirst, which Execute calls only with a non-empty name.
    if (!dmData)
        return QString();
    std::lock_guard guard(dmData->Lock());
    const TMonster* found = dmData->GetMonsterByTitle(Character.TemplateTitle);
    // The title is returned by value while the lock is still held, so the template pointer is not
    // used outside it.
    return found ? found->Title : QString();
}

} // namespace

TStockingThread::TStockingThread()
    : StockPlace([this](TLocation& Place, TAdventure& Adventure, int Level, TModelFailure& Failure) {
          // The time-out is read at each call, not at construction, so one set later still
          // applies. The failure is fetched after Stock, before the stocking object goes away.
          TLocationStocking stocking(Place);
          stocking.SetChatTimeout(ChatTimeout());
          const bool stocked = stocking.Stock(&Adventure, Level);
          Failure = stocking.LastFailure();
          return stocked;
      }) {}

void TStockingThread::Pause(int Milliseconds) const {
    // The scaled time is rounded to whole milliseconds: 1000 at a scale of 0.01 waits 10, and a
    // scale of 0 does not wait.
    QThread::msleep(static_cast<unsigned long>(std::lround(Milliseconds * FPaceScale)));
}

void TStockingThread::MarkDungeon(const TLocation& Place, TOutDoorMap* Grid) const {
    if (!Grid || Place.LocationType != ltDungeon || Place.Icon <= 0)
        return;
    // Places lying off the grid are left unmarked, since their position would address no cell.
    if (Place.XPos < 0 || Place.YPos < 0 || Place.XPos >= Grid->MapSize.x() || Place.YPos >= Grid->MapSize.y())
        return;
    // Icon 1 becomes a castle and 2 a town; other icons leave the cell as it is.
    if (Place.Icon == 1)
        Grid->SetCell(Place.XPos, Place.YPos, ttCastle);
    else if (Place.Icon == 2)
        Grid->SetCell(Place.XPos, Place.YPos, ttTown);
}

void TStockingThread::StockAdversaryFirst(const QString& Adversary, TOutDoorMap* Grid) {
    TAdventure& adventure = *FAdventure;
    for (const auto& place : adventure.Locations) {
        // The prompt is emptied once the adversary is found, which ends the search before the next
        // place.
        if (adventure.AdvesaryPrompt.isEmpty())
            return;
        for (const auto& party : place->Parties)
            for (TBaseCharacter* character : party->Characters()) {
                if (!dynamic_cast<TMonsterCharacter*>(character) || TemplateTitleOf(*character) != Adversary)
                    continue;
                // A match outside a dungeon stocks nothing here, but it still clears the prompt
                // below.
                if (place->IsDungeon()) {
                    // A dungeon left without a map is asked for again, and
                    // fails the step, in the round of every place below.
                    TModelFailure ignored;
                    StockPlace(*place, adventure, Level, ignored);
                    MarkDungeon(*place, Grid);
                    SaveAdventure();
                }
                adventure.AdvesaryPrompt.clear();
                break; // on with the place's next party
            }
    }
}

void TStockingThread::Execute() {
    // Set to failed up front and to done only on the last line, so a run that ends early counts as
    // failed.
    FID = cBuildFailed;
    if (!FAdventure) {
        SetStatus(cNoAdventureStatus);
        return;
    }
    SetFailureText(QStringLiteral("Error stocking adventure.  Please try again later."));
    TAdventure& adventure = *FAdventure;

    std::unique_ptr<TOutDoorMap> grid;
    if (TLocation* wilderness = adventure.GetWildernessMap()) {
        grid = std::make_unique<TOutDoorMap>();
        grid->BuildMapFromLocation(wilderness);
        // A map less than 5 cells wide is treated as none: MarkDungeon then does nothing and no
        // tiles are written back.
        if (grid->MapSize.x() < 5)
            grid.reset();
    }
    // From the state the location step saved.
    LoadReply(adventure.AdventureJSON);

    // A copy, because the member is cleared during stocking and put back at the end.
    const QString adversary = adventure.AdvesaryPrompt;
    if (!adversary.isEmpty())
        StockAdversaryFirst(adversary, grid.get());

    SetStatus(StockingPercentText(0, 1));
    int count = 0;
    const int total = static_cast<int>(adventure.Locations.size());
    for (size_t index = 0; index < adventure.Locations.size(); ++index) {
        TLocation& place = *adventure.Locations[index];
        if (place.LocationType == ltWilderness) {
            // The wilderness is counted without being stocked: with it first among four places,
            // the first stocked place shows 2 of 4, "50%".
            ++count;
            continue;
        }
        Pause(1000);
        TModelFailure why;
        if (!StockPlace(place, adventure, Level, why))
            Fail(why);
        if (place.IsDungeon()) {
            // If no adversary was found beforehand, the prompt lasts until the first dungeon has
            // been stocked; later places see it empty.
            adventure.AdvesaryPrompt.clear();
            // Raised after stocking, so a crawl starting at level 3 stocks its first three
            // dungeons for 3, 4 and 5. The adversary's early stocking uses the starting level.
            if (IsDungeonCrawl && place.LocationType == ltDungeon)
                ++Level;
            MarkDungeon(place, grid.get());
        }
        SaveAdventure();
        ++count;
        SetStatus(StockingPercentText(count, total));
    }

    // Undoes the clearing done during stocking, so the finished adventure has its adversary's name
    // again.
    adventure.AdvesaryPrompt = adversary;
    if (grid)
        if (TLocation* wilderness = adventure.GetWildernessMap())
            wilderness->SetMapTiles(grid->MapToString());
    SetStatus(StockingPercentText(1, 1));
    Pause(1200);
    FID = cBuildDone;
}
