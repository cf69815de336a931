#pragma once
// Which prompt template a place is built from: one linked to the adventure's
// wilderness template when that has links, else any active template of the
// place's kind, preferring those made for the terrain around the place (and,
// among linked ones, those named like the place). An adversary's dungeon takes a
// template made for that adversary when there is one.
//
// Towns are stocked from "Village" templates and keeps from "Keep" templates,
// the categories the prompt editor stores; "Town" and "Castle" are taken too.
#include <QString>
#include <vector>

class TBaseLocation;
class TLocation;
class TPromptItem;

// The ID of the template to use, or -1. TileID: the most frequent terrain around
// the place on the wilderness map, -1 for a dungeon floor (any terrain will do).
int GetBestPrompt(const TLocation& ALocation, const TBaseLocation* Adventure, int TileID);

// The ID of an active "Dungeon" template of StartingPrompt made for Monster,
// preferably one for the terrain TileID; -1 when there is none or Monster is empty.
int GetBestDungeonPrompt(int TileID, const QString& Monster, const std::vector<TPromptItem*>& StartingPrompt);
