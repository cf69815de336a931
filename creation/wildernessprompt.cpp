/*
 * Turns the adventure, the drawn template and the place counts into the text of the map request,
 * and translates the template's preferred tile into a monster preference. The request runs from
 * the description and the places through size, tile legend and required numbers to the shape of
 * the reply. It is also a contract with the placement code, which relies on the same tile numbers,
 * origin and LOCATIONS fields when it reads the answer. Nothing here changes the adventure.
 */
#include "creation/wildernessprompt.h"

#include "platform/types.h"
#include "storage/promptitem.h"
#include "world/adventure.h"

namespace {

QString PlaceLine(const TLocation& Location) {
    const QString called = Location.Title() + QStringLiteral(" described as ") + Location.Description();
    switch (Location.LocationType) {
    case ltTown: return QStringLiteral("A village called ") + called;
    case ltCastle: return QStringLiteral("A keep called ") + called;
    case ltDungeon: return QStringLiteral("A dungeon called ") + called;
    case ltRuin: return QStringLiteral("A ruin called ") + called;
    // Told without title or description. If the reply lists the shrine under another title, the
    // pass over leftover tiles can still find it by its tile.
    case ltShrine: return QStringLiteral("A shrine in the forest");
    // The empty text makes the caller leave the location out of the list.
    default: return QString();
    }
}

} // namespace

QStringList WildernessPromptLines(const TAdventure& AAdventure, const TPromptItem* Template,
                                  const TWildernessCounts& Counts) {
    QStringList lines;
    lines << QStringLiteral("You are building a tile based map for a adventure with the following description:") +
                 AAdventure.Description;
    lines << QStringLiteral("The map will have the following locations and descriptions:");
    for (const auto& location : AAdventure.Locations) {
        const QString line = PlaceLine(*location);
        if (!line.isEmpty())
            lines << line;
    }
    if (Template)
        lines << QStringLiteral("Generate a single %1x%2  tile-based map. Each number represents a tile type.")
                     .arg(Template->Width)
                     .arg(Template->Height);
    else
        lines << QStringLiteral("Generate a single 30x30 tile-based map. Each number represents a tile type.");
    // A template that names no tiles still gets the default legend, even though its own size was
    // used above.
    const QString tiles = Template ? Template->GetIncludedTiles() : QString();
    if (!tiles.isEmpty())
        lines << QStringLiteral("Use the following integers for tile types terrain: ") + tiles + QLatin1Char('.');
    else
        lines << QStringLiteral("Use the following integers for tile types for terrain: grass=0,forest=1,mountain=2,"
                                "water=3,swamp=15,hill=18,shrub=19,wall=7.");
    // These numbers must be the ones TileToLocationType maps back to the same kinds, or the tiles
    // drawn would match no location.
    lines << QStringLiteral("For locations use the following tile types:") << QStringLiteral("4 = Keep")
          << QStringLiteral("5 = Village") << QStringLiteral("6 = Dungeon");
    if (Counts.Ruins > 0)
        lines << QStringLiteral("9 = Ruin");
    if (Counts.Shrines > 0)
        lines << QStringLiteral("10 = Shrine");
    lines << QStringLiteral("*** Requirements ***") << QStringLiteral("The map should include:");
    // A count of zero is left out instead of being asked for as 0: one keep, two villages and
    // nothing else give just two lines.
    if (Counts.Keeps > 0)
        lines << QString::number(Counts.Keeps) + QStringLiteral(" Keeps");
    if (Counts.Villages > 0)
        lines << QString::number(Counts.Villages) + QStringLiteral("  Villages");
    if (Counts.Dungeons > 0)
        lines << QString::number(Counts.Dungeons) + QStringLiteral(" Dungeons");
    if (Counts.Shrines > 0)
        lines << QString::number(Counts.Shrines) + QStringLiteral(" Shrine");
    if (Counts.Ruins > 0)
        lines << QString::number(Counts.Ruins) + QStringLiteral(" Ruins");
    // A template's own prompt replaces all the default advice; the required numbers before it and
    // the reply format after it stay.
    if (Template)
        lines << Template->Prompt;
    else
        lines << QStringLiteral("Use deep forests to hide towns and the keep.")
              << QStringLiteral("Dungeon should be close to mountains.")
              << QStringLiteral("Make the map creative, utilizing different terrains to create interesting landscapes "
                                "but do not go beyond the number of towns, castles and dungeons specified.")
              << QStringLiteral("Spread locations across the map.");
    // The origin agrees with the placement's walk, where the first code of the text is (0, 0), and
    // the example names Title before X and Y, the order in which the reader asks for them.
    lines << QStringLiteral("The map output should be a JSON object with a single field MAP.")
          << QStringLiteral("Do not have more than one location at the same X and Y position.")
          << QStringLiteral("The Upper Left Hand corner of the map is (X,Y) =  (0,0).")
          << QStringLiteral("Put the tile of the Locations and its Title,X and Y location as JSON objects in a field "
                            "called LOCATIONS.  For example LOCATIONS=[{Title=Name,X=1,Y=1}]");
    return lines;
}

TMosterWildernessPreference PreferenceForTile(const TPromptItem* Template) {
    if (!Template)
        return wpNone;
    // Shrub counts as forest and hill as mountain; a tile without a case gives no preference.
    switch (Template->PreferredTile) {
    case ttGrass: return wpGrass;
    case ttForest:
    case ttShrub: return wpForest;
    case ttMountain:
    case ttHill: return wpMountain;
    case ttWater: return wpWater;
    case ttSwamp: return wpSwamp;
    case ttDesert: return wpDesert;
    case ttSnow: return wpSnow;
    default: return wpNone;
    }
}
