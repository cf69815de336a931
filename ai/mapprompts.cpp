/*
 * Puts together the texts with which the model is asked for a tile map. MapPromptLines builds the
 * request from a size line, a body, a tile legend and the requirements of the kind, and
 * JoinPromptLines turns the list into one text. A template's prompt replaces the default body, and
 * its tile list replaces the default legend, independently of each other. TownStoreLine supplies
 * the part of the default town body that depends on the rest of the adventure, and MapPlaceTexts
 * holds the fixed titles and roles. In the switches over the kind, the dungeon is the case that
 * falls through to the end.
 */
#include "ai/mapprompts.h"

#include "platform/random.h"
#include "world/adventure.h"
#include "world/location.h"

namespace {
const QString cSaveMap = QStringLiteral("Save the map in a JSON field called MAP.");
// Title, X and Y are asked for in the order in which TInhabitantPlacement looks them up in the
// reply, so a change here has to be matched there.
const QString cSaveLocations =
    QStringLiteral("Save key location values (Title,X,Y) as JSON objects in a JSON field LOCATIONS.");
// Shared by the ruin, shrine and dungeon requirements and by the double check, so an edit changes
// all four.
const QString cPathwayLine = QStringLiteral(
    "Ensuring logical placement of locations and pathways. Make sure there is a pathway into the locations as the "
    "players can not cross water or mountains.");
const QString cNotOnWallsLine = QStringLiteral("Do not place LOCATIONS directly on walls, water or mountains.");
// The two legends give the same numbers and differ only in the blanks after two commas. A new tile
// type has to be added to both.
const QString cLegendWithoutBlanks = QStringLiteral(
    "Use the following integers for tile types: grass=0,forest=1,mountain=2,water=3,wall=7,cobblestone=8. Use only "
    "those values.");
const QString cLegendWithBlanks = QStringLiteral(
    "Use the following integers for tile types: grass=0,forest=1,mountain=2,water=3, wall=7, cobblestone=8. Use only "
    "those values.");

// The text starts with a blank because it directly follows the size, as in "25x25 matrix MAP".
QString SizeEnding(TMapPlaceKind AKind) {
    switch (AKind) {
    case TMapPlaceKind::Town: return QStringLiteral(" matrix MAP (x,y coordinates) using integers for a village.");
    case TMapPlaceKind::Castle: return QStringLiteral(" matrix MAP (x,y coordinates) using integers for a castle.");
    case TMapPlaceKind::Ruin: return QStringLiteral(" matrix MAP (x,y coordinates) using integers for a castle ruin.");
    case TMapPlaceKind::Shrine: return QStringLiteral(" matrix MAP (x,y coordinates) using integers for a shrine.");
    case TMapPlaceKind::Dungeon: break;
    }
    return QStringLiteral(" matrix MAP (x,y coordinates) using integers for a dungeon.");
}

// The body used when no template prompt is given. It is the only place where the name and
// description of the location enter the request; a template prompt stands without them.
QStringList DefaultLines(TMapPlaceKind AKind, const TMapPromptInput& AInput) {
    switch (AKind) {
    case TMapPlaceKind::Town:
        // StoreLine is read for towns only, and the caller has to fill it beforehand with
        // TownStoreLine.
        return {QStringLiteral("Here is the name of the village:") + AInput.Title,
                QStringLiteral("The village is described as:") + AInput.Description, AInput.StoreLine};
    case TMapPlaceKind::Castle:
        return {QStringLiteral("Here is the name of the castle:") + AInput.Title,
                QStringLiteral("The keep is described as:") + AInput.Description,
                QStringLiteral("Create a keep that includes several key Locations Titled: Guard Post, Hall, Library.")};
    case TMapPlaceKind::Ruin:
        return {QStringLiteral("Here is the name of the ruin:") + AInput.Title,
                QStringLiteral("The rune is described as:") + AInput.Description};
    case TMapPlaceKind::Shrine:
        return {QStringLiteral("Here is the name of the shrine:") + AInput.Title,
                QStringLiteral("The shrine is described as:") + AInput.Description,
                QStringLiteral("Create peaceful wilderness setting with a Location titled Shrine")};
    case TMapPlaceKind::Dungeon: break;
    }
    return {QStringLiteral("Here is the name of the dungeon:") + AInput.Title,
            QStringLiteral("The dungeon is described as:") + AInput.Description,
            QStringLiteral("Create a dungeon with pathways forming a maze-like structure.  Use Cobblestone for the "
                           "pathways with surrounding walls.  Create 3 or 4 Locations each Titled as LAIR.")};
}

// HasTemplatePrompt makes a difference for dungeons only; the lists of the other kinds are fixed.
QStringList RequirementLines(TMapPlaceKind AKind, bool HasTemplatePrompt) {
    switch (AKind) {
    case TMapPlaceKind::Town:
        return {QStringLiteral("Ensuring logical placement of locations. Make sure locations are not blocked by "
                               "mountains or water as the players can not cross water or mountains."),
                QStringLiteral("Make sure store locations have walls representing the store but also have entrances "
                               "and are not completly surrouned by walls or obstacles preventing customers from "
                               "coming in."),
                QStringLiteral("The Upper Left Hand corner of the village is (X,Y) =  (0,0)."), cSaveMap,
                cSaveLocations};
    case TMapPlaceKind::Castle:
        return {QStringLiteral("Ensuring logical placement of locations and pathways. Make sure locations are not "
                               "blocked by water or mountains as the players can not cross water or mountains."),
                QStringLiteral("Unless otherwise directed, the keep should be in the middle part of the map."),
                QStringLiteral("The Upper Left Hand corner of the keep is (X,Y) =  (0,0)."), cSaveMap, cSaveLocations};
    case TMapPlaceKind::Ruin: return {cPathwayLine, cNotOnWallsLine, cSaveMap, cSaveLocations};
    case TMapPlaceKind::Shrine:
        return {cPathwayLine, cNotOnWallsLine,
                QStringLiteral("The Upper Left Hand corner of the shrine is (X,Y) =  (0,0)."), cSaveMap,
                cSaveLocations};
    case TMapPlaceKind::Dungeon: break;
    }
    // The dungeon's list is built in steps because two of its lines are optional. The Lighting
    // scale matches the value 2 that TLocationStocking sets for places above ground.
    QStringList lines{QStringLiteral("The Upper Left Hand corner of the dungeon is (X,Y) =  (0,0)."), cPathwayLine,
                      cNotOnWallsLine, cSaveMap};
    // A template that brings its own instructions decides the look of the place.
    if (!HasTemplatePrompt)
        lines << QStringLiteral("Add a Field called Lighting with a integer value of 0 = Dark (default players will "
                                "need torches), 1 = Semi-Dark (has torches) or 2 = light (daylight).")
              << QStringLiteral("Add a Field called Icon with an integer value of 0 = Dungeon (default), 1 = Keep or "
                                "Tower, 2 = Vilage, 3 = Ruin.");
    // Added after the optional lines, so the request for LOCATIONS closes the list here as it does
    // for the other kinds.
    lines << cSaveLocations;
    return lines;
}
} // namespace

// The texts are local statics, built on the first call and kept until the program ends, so callers
// may hold on to the returned reference. Their initialisation is thread-safe by the language
// rules, which matters because stocking runs on worker threads.
const TMapPlaceTexts& MapPlaceTexts(TMapPlaceKind AKind) {
    static const QString cMapBuilder = QStringLiteral("Game Master Map Builder");
    // The empty third text is the title for a failed request: Build tests it and then leaves the
    // town's title as it is. The last text is used when a reply came but held no map.
    static const TMapPlaceTexts town{
        cMapBuilder,
        QStringLiteral(
            "You are a Game Master creating a tile-based map for a small village with various store fronts."),
        QString(), QStringLiteral("Unknown town")};
    static const TMapPlaceTexts castle{cMapBuilder,
                                       QStringLiteral("You are a Game Master creating a tile-based map for a keep."),
                                       QStringLiteral("Unknown castle"), QStringLiteral("Unknown keep")};
    static const TMapPlaceTexts ruin{cMapBuilder,
                                     QStringLiteral("You are a Game Master creating a tile-based map for a rune."),
                                     QStringLiteral("Unknown castle"), QStringLiteral("Unknown ruin")};
    static const TMapPlaceTexts shrine{
        cMapBuilder,
        QStringLiteral("You are a Game Master creating a tile-based map for a shrine that Paladins use for prayer."),
        QStringLiteral("Unknown shrine"), QStringLiteral("Unknown shrine")};
    static const TMapPlaceTexts dungeon{
        QStringLiteral("Dungeon Master Map Builder"),
        QStringLiteral("You are a Dungeon Master creating a tile-based map for a dungeon."),
        QStringLiteral("Unknown dungeon"), QStringLiteral("Unknown dungeon")};
    switch (AKind) {
    case TMapPlaceKind::Town: return town;
    case TMapPlaceKind::Castle: return castle;
    case TMapPlaceKind::Ruin: return ruin;
    case TMapPlaceKind::Shrine: return shrine;
    case TMapPlaceKind::Dungeon: break;
    }
    return dungeon;
}

QStringList MapPromptLines(TMapPlaceKind AKind, const TMapPromptInput& AInput) {
    QStringList lines;
    // For a town of 25 by 25 this reads "You are going to build a 2-D 25x25 matrix MAP (x,y
    // coordinates) using integers for a village."
    lines << QStringLiteral("You are going to build a 2-D ") + QString::number(AInput.Width) + QLatin1Char('x') +
                 QString::number(AInput.Height) + SizeEnding(AKind);
    if (!AInput.Prompt.isEmpty())
        lines << AInput.Prompt;
    else
        lines << DefaultLines(AKind, AInput);
    lines << QStringLiteral("Requirements:");
    // Tested apart from the prompt: a template may bring tiles without a prompt, or a prompt
    // without tiles, and the missing half falls back to the defaults.
    if (!AInput.Tiles.isEmpty())
        lines << QStringLiteral("Use the following integers for tile types: ") + AInput.Tiles +
                     QStringLiteral(". Use only those values.");
    else
        lines << (AKind == TMapPlaceKind::Shrine || AKind == TMapPlaceKind::Dungeon ? cLegendWithBlanks
                                                                                    : cLegendWithoutBlanks);
    lines << RequirementLines(AKind, !AInput.Prompt.isEmpty());
    return lines;
}

QStringList MapDoubleCheckLines() {
    // The two saving lines are repeated because the answer to this request is read in place of the
    // first one and so has to contain the full map and locations again.
    return {QStringLiteral("I want you to double check the map for the following:"), cPathwayLine, cNotOnWallsLine,
            cSaveMap, cSaveLocations};
}

// Lists the stores a default town should have, starting from a Guard Post. Earlier towns get a
// random choice, while the last one fills the gaps, so the result depends on which stores the
// adventure already counts.
QString TownStoreLine(const TLocation& ATown, const TBaseLocation* ACampaign) {
    QString line = QStringLiteral("Create a village that includes several key Locations Titled as: Guard Post");
    const auto* adventure = dynamic_cast<const TAdventure*>(ACampaign);
    // Without an adventure the town is treated as the only one, number 1 of 1, and so as the last.
    const int townCount = adventure ? adventure->GetLocationCount(ltTown) : 1;
    const int townIndex = adventure ? adventure->GetTownIndex(&ATown) : 1;
    // The index is compared with the count as a number starting at 1: of three towns, the one with
    // index 3 is the last.
    const bool lastTown = townCount == 1 || townIndex == townCount;
    int listed = 0;
    auto append = [&](const char* AStore) {
        line += QLatin1Char(',') + QLatin1String(AStore);
        ++listed;
    };
    if (townCount > 1 && !lastTown) {
        static const struct {
            const char* Store;
            int Threshold;
        } chances[] = {{"Magic", 45},  {"Tinkerer", 30},   {"Tavern", 75},
                       {"Healer", 50}, {"Provisions", 75}, {"Forge", 75}};
        // Each store is listed when its roll is below the threshold: for Magic a 44 lists it and a
        // 45 does not. The order counts, because the loop stops at four stores: if the first four
        // all succeed, Provisions and Forge are not rolled at all.
        for (const auto& chance : chances) {
            if (listed >= 4)
                break;
            if (PercentRoll() < chance.Threshold)
                append(chance.Store);
        }
    } else if (lastTown) {
        // The last town makes sure the adventure offers every kind of store.
        static const struct {
            const char* Store;
            TStoreType Type;
        } stores[] = {{"Tavern", stTavern}, {"Provisions", stProvisions}, {"Forge", stArmory},
                      {"Healer", stHealer}, {"Magic", stMagic},           {"Tinkerer", stTinkerer}};
        // The limit of four does not apply here. With no adventure to count in, all six stores are
        // listed; otherwise only the types with a count of zero.
        for (const auto& store : stores)
            if (!adventure || adventure->GetStoreCount(store.Type) == 0)
                append(store.Store);
    }
    // The comma is part of the search text, so it finds a store added by append.
    const QString tavern = QStringLiteral(",Tavern");
    // Reached with nothing listed when each roll missed, or when the last town finds every store
    // type present already.
    if (listed == 0)
        append("Tavern");
    // A town named after a tavern gets one even if the choice above left it out; the search keeps
    // it from being listed twice.
    if (ATown.Title().contains(QStringLiteral("tavern"), Qt::CaseInsensitive) && !line.contains(tavern))
        append("Tavern");
    line += QLatin1Char('.');
    return line;
}

QString JoinPromptLines(const QStringList& ALines) {
    QString text;
    // Every line gets a break, the last one included, so the text ends with a line break; an empty
    // list gives an empty text.
    for (const QString& line : ALines)
        text += line + QStringLiteral("\r\n");
    return text;
}
