#pragma once
// An adventure ready for the location step: a wilderness, a village, a keep, a
// dungeon and a ruin, with a map reply of 6 by 5 cells that shows them.
#include "tests/creation/creationfixture.h"

#include "platform/random.h"
#include "world/outdoormap.h"

class WildernessTest : public CreationTest {
protected:
    WildernessTest() {
        TRandomService::Instance().ClearScript();
        TRandomService::Instance().Seed(7);
        Adventure.Description = "A dark land.";
        Wilds = &AddPlace(1, ltWilderness, "Wilds", "");
        AddPlace(2, ltTown, "Oakvale", "A quiet village");
        AddPlace(3, ltCastle, "Stonewatch", "A keep on a hill");
        AddPlace(4, ltDungeon, "Black Crypt", "A crypt of bones");
        AddPlace(5, ltRuin, "Old Mill", "A burnt mill");
    }
    ~WildernessTest() override { TRandomService::Instance().ClearScript(); }

    TLocation& AddPlace(int ID, TLocationType AType, const QString& Title, const QString& Description) {
        auto place = std::make_unique<TLocation>();
        place->ID = ID;
        place->LocationType = AType;
        place->SetTitle(Title);
        place->SetDescription(Description);
        Adventure.Locations.push_back(std::move(place));
        return *Adventure.Locations.back();
    }
    TLocation& Place(const QString& Title) {
        for (const auto& location : Adventure.Locations)
            if (location->Title() == Title)
                return *location;
        throw std::out_of_range(Title.toStdString());
    }
    QPoint Cell(const QString& Title) { return {Place(Title).XPos, Place(Title).YPos}; }

    // A map reply: the rows of codes and the "LOCATIONS" list as given.
    static std::string MapReply(const std::vector<std::vector<int>>& Rows, nlohmann::json Locations) {
        return nlohmann::json{{"MAP", Rows}, {"LOCATIONS", std::move(Locations)}}.dump();
    }
    // Keep (3,0), villages (1,1) and (2,4), dungeon (2,2), ruin (1,3), shrine (4,3).
    static std::vector<std::vector<int>> StandardRows() {
        return {{0, 1, 1, 4, 0, 0}, {0, 5, 1, 1, 3, 3}, {2, 2, 6, 1, 3, 3}, {0, 9, 1, 1, 10, 0}, {0, 0, 5, 0, 0, 0}};
    }
    // Puts rows straight onto the wilderness, as the location step leaves it.
    void SetWildernessMap(const std::vector<std::vector<int>>& Rows) {
        Wilds->MapHeight = static_cast<int>(Rows.size());
        Wilds->MapWidth = static_cast<int>(Rows.front().size());
        QString text;
        for (const auto& row : Rows)
            for (int code : row)
                text += QStringLiteral(" %1").arg(code);
        Wilds->SetMapTiles(text);
        for (const auto& location : Adventure.Locations) {
            location->XPos = -1;
            location->YPos = -1;
        }
    }
    int TileAt(QPoint Cell) const { return Wilds->MapCodes().at(Cell.y() * Wilds->MapWidth + Cell.x()).toInt(); }

    TAdventure Adventure;
    TLocation* Wilds = nullptr;
};
