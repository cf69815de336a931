#pragma once
// Small builders for tests that need an adventure with locations.
#include "world/adventure.h"
#include "world/questitem.h"

// Appends a new location of that ID and kind to the adventure.
inline TLocation& AddLocation(TAdventure& Adventure, int ID, TLocationType Type) {
    Adventure.Locations.push_back(std::make_unique<TLocation>());
    TLocation& location = *Adventure.Locations.back();
    location.ID = ID;
    location.LocationType = Type;
    return location;
}

// Appends a new quest of that ID, kind and narrative, given by the character GiverID.
inline TQuestItem& AddQuest(TAdventure& Adventure, int ID, TQuestType Type, const QString& Narrative, int GiverID) {
    auto& quest = *Adventure.QuestItems.emplace_back(std::make_unique<TQuestItem>(&Adventure));
    quest.ID = ID;
    quest.QuestType = Type;
    quest.Narrative = Narrative;
    quest.IDOfNPCGivingTheQuest = GiverID;
    return quest;
}
