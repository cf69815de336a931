#pragma once
// The large adventure of the benchmarks: 40 locations with 60 by 60 maps, three
// chests and ten characters (seven NPCs, three monsters) in each, 400 characters in
// all, and 200 quests. Built from a fixed random seed, so every run writes the
// same text. A larger or smaller one keeps the proportions: ten characters and
// three chests a place, five quests a place.
#include "tests/support/fakecatalogue.h"
#include "world/adventure.h"

// Adds the catalogue entries the adventure refers to: the weapon "Sword", the NPC
// template "Guard" and the monster template "Orc".
void AddLargeAdventureCatalogue(TFakeCatalogue& Catalogue);
// Fills an empty adventure; the catalogue above must be installed.
void FillLargeAdventure(TAdventure& Adventure, int Places = 40);
