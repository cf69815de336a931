#pragma once
// A stored recipe for having the model build a place: the kind of place, the map
// size, the tiles offered, the preferred surrounding tile, the prompt text and
// links to the templates of the places it contains.
#include <QString>
#include <QStringList>
#include <vector>

class TPromptItem {
public:
    int ID = -1; // -1 while the template has no row
    int Width = 25;
    int Height = 25;
    int Level = 0;
    int PreferredTile = -1; // tile code of the preferred surrounding tile; -1: none
    QString Category;
    QString Trait;
    QString Monster;
    QString Character;
    QString Wilderness;
    QString Title;
    QString Description;
    QString Prompt;
    bool Active = true;
    QString IncludedTiles; // JSON: the tiles offered to the model
    QString IncludedLinks; // JSON: the templates of the places contained
    int Lighting = 0;      // 0 dark, 1 torch light, 2 daylight
    int Icon = 0;          // 0 dungeon, 1 keep, 2 village, 3 ruin

    // "Grass", "Forest", "Mountain" or "Water" for tile codes 0 to 3, else "None".
    QString GetPreferredTileByTitle() const;
    // The legend of tile codes offered to the model, from IncludedTiles (the
    // default legend while that is empty).
    QString GetIncludedTiles() const;
    // Appends the linked templates found in the data module's list, all of them or
    // only those whose Category is exactly ACategory.
    void GetLinkedPrompts(std::vector<TPromptItem*>* AList, const QString& ACategory) const;
    // Description lines of a wilderness and its places, for the campaign builder.
    void InformOnCountsAndName(QStringList* AStringList) const;
    // Description lines of a dungeon's floors.
    void InformOnDungeonFloorCountsAndLevels(QStringList* AStringList) const;
};
