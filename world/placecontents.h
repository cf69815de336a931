#pragma once
// What the adventure editor puts into a place and takes out of it: a character
// made from a template, a character or a chest removed, and a character given another template
// or another place on its sheet.
#include <QPoint>
#include <QString>

class TAdventure;
class TBaseCharacter;
class TContainerOfInventory;
class TLocation;
class TTileGrid;

// A character built from the monster (Monster) or NPC template titled Template,
// standing on Cell of Place, numbered with the adventure's next free ID; Place
// takes it and it is returned.
TBaseCharacter* PlaceNewCharacter(TAdventure& Adventure, TLocation& Place, QPoint Cell, const QString& Template,
                                  bool Monster);

// Takes Chest out of Place into the adventure's removed objects. Map is the
// place's map as shown: grass takes the chest's cell (a cell off the map is left
// alone) and the place's map text is written back from it.
void RemoveChest(TAdventure& Adventure, TLocation& Place, TTileGrid& Map, TContainerOfInventory& Chest);

// Takes the party Character leads out of its place into the adventure's
// removed objects: the place is Shown (the place the editor shows) or, with none
// shown, the place of the character's location ID. Empty when the party went,
// else what kept it.
QString RemoveCharacter(TAdventure& Adventure, TLocation* Shown, const TBaseCharacter& Character);

// Moves Character to Target, keeping its cell, when Target is a place other than
// its own (nothing for none); returns whether it moved.
bool MoveCharacterToPlace(TBaseCharacter& Character, TLocation* Target);

// Another template for a character: it is built anew from Template (a monster
// forgets its descriptions first) and titled after it. Nothing changes when
// Template is the one it has; returns whether it changed.
bool ChangeCharacterTemplate(TBaseCharacter& Character, const QString& Template);
