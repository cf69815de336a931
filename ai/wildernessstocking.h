#pragma once
// The wandering monsters of the wilderness, placed without asking the model
// (only a wilderness without any map asks it for one first). The wilderness
// engine calls it again from time to time to bring the monsters back up to the
// party's level.
class TLocation;
class TBaseLocation;
class TModelFailure;

// Does nothing for a stocked wilderness. Adventure is the adventure the
// wilderness belongs to (nil: none); Level the party's level, which is also the
// number of monster parties wanted. A wilderness left without a usable map (the
// model's map was missing or unreadable) stays unstocked and gets no monsters;
// Failure, when given, then says why the model brought no map.
void StockWilderness(TLocation& ALocation, TBaseLocation* Adventure, int Level, TModelFailure* Failure = nullptr);
