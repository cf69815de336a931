/*
 * Adds, removes, moves and rebuilds the characters of a place, and removes its chests. A new
 * character is built, placed and numbered before the place takes ownership of it. Removal hands
 * the object to the adventure's RemovedObjects instead of freeing it, so pointers to it stay
 * usable. A removed chest leaves grass behind, and a removed character takes its whole party
 * along.
 */
#include "world/placecontents.h"

#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/location.h"
#include "world/monstercharacter.h"
#include "world/party.h"
#include "world/tilemap.h"

#include <memory>

TBaseCharacter* PlaceNewCharacter(TAdventure& Adventure, TLocation& Place, QPoint Cell, const QString& Template,
                                  bool Monster) {
    std::unique_ptr<TBaseCharacter> character;
    if (Monster) {
        auto monster = std::make_unique<TMonsterCharacter>();
        monster->TemplateTitle = Template;
        // BuildMonster gets no argument, so the template title has to be set before it is called.
        monster->BuildMonster();
        character = std::move(monster);
    } else {
        character = std::make_unique<TBaseCharacter>(true);
        character->TemplateTitle = Template;
        character->BuildOutCharacterByTemplateTitle(Template);
    }
    character->X = Cell.x();
    character->Y = Cell.y();
    character->ID = Adventure.GetNextID();
    character->LocationID = Place.ID;
    return Place.AddCharacter(std::move(character));
}

void RemoveChest(TAdventure& Adventure, TLocation& Place, TTileGrid& Map, TContainerOfInventory& Chest) {
    if (CellOnMap(QPoint(Chest.X, Chest.Y), Map.MapSize))
        Map.SetCell(Chest.X, Chest.Y, ttGrass);
    Place.SetMapTiles(Map.MapToString());
    Adventure.RemovedObjects.TakeOut(Place.Chests, &Chest);
}

QString RemoveCharacter(TAdventure& Adventure, TLocation* Shown, const TBaseCharacter& Character) {
    TLocation* place = Shown ? Shown : Adventure.GetLocationByID(Character.LocationID);
    if (!place)
        return QStringLiteral("Could not find this characters location.");
    TParty* party = place->PartyLedBy(&Character);
    if (!party)
        return QStringLiteral("Could not find this character.");
    Adventure.RemovedObjects.TakeOut(place->Parties, party);
    return QString();
}

bool MoveCharacterToPlace(TBaseCharacter& Character, TLocation* Target) {
    // The tests run from left to right, so a null Target ends them before it is used, and a move
    // within the same place is never tried.
    return Target && Target->ID != Character.LocationID && Target->MoveCharacter(&Character, Character.X, Character.Y);
}

bool ChangeCharacterTemplate(TBaseCharacter& Character, const QString& Template) {
    if (Template == Character.TemplateTitle)
        return false;
    Character.Title.clear();
    Character.TemplateTitle = Template;
    if (auto* monster = dynamic_cast<TMonsterCharacter*>(&Character)) {
        monster->Description.clear();
        monster->VisualDescription.clear();
        monster->BuildMonster();
    } else {
        Character.BuildOutCharacterByTemplateTitle(Template);
    }
    // Set last, so the title ends as Template whatever the build wrote there.
    Character.Title = Template;
    return true;
}
