#pragma once
// Puts at most one piece of treasure equipment (a catalogue weapon or armour whose
// source is treasure) into a container, with a given chance.
class TContainerOfInventory;

class TTreasureBuilder {
public:
    // True when an item was added. The chance is BaseChance in 99: the roll runs
    // from 1 to 99, so 99 or more always passes and 0 or less never does. The kind
    // (weapon, body armour, auxiliary armour) is rolled first; a kind without
    // treasure in the catalogue yields nothing rather than another kind.
    bool GenerateTreasure(TContainerOfInventory* AChest, int BaseChance);
};
