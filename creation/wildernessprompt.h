#pragma once
// What the wilderness step asks the model for: the prompt lines of the map with
// the adventure's places, and the monsters the wilderness template prefers.
#include "world/monster.h"

#include <QStringList>

class TAdventure;
class TPromptItem;

// How many places of each kind the map is to show.
struct TWildernessCounts {
    int Keeps = 0;
    int Villages = 0;
    int Dungeons = 0;
    int Shrines = 0;
    int Ruins = 0;
};

// The lines of the map request, in order. Template: the wilderness prompt
// template drawn (nil: none, which asks for 30x30 with the default legend).
QStringList WildernessPromptLines(const TAdventure& AAdventure, const TPromptItem* Template,
                                  const TWildernessCounts& Counts);
// The wilderness monsters' preference by the template's preferred tile
// (wpNone without a template).
TMosterWildernessPreference PreferenceForTile(const TPromptItem* Template);
