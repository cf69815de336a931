#pragma once
// One place of an adventure: the wilderness itself, a town, a keep, a dungeon, a
// ruin, a shrine or one dungeon floor. It keeps its tile map as map text, its
// inhabitants (each standing in a party of its own, as a rule), its chests and the
// points the model described on its map.
#include "platform/types.h"
#include "world/baselocation.h"
#include "world/mapcells.h"
#include "world/monster.h"
#include "world/visualmarker.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <vector>

class TBaseCharacter;
class TContainerOfInventory;
class TParty;
class TJsonTokenReader;
class TJsonTextWriter;

class TLocation : public TBaseLocation {
public:
    TLocation();
    ~TLocation() override;
    TLocation(const TLocation&) = delete;
    TLocation& operator=(const TLocation&) = delete;

    // -2: not numbered yet within the adventure.
    int ID = -2;
    int CampaignID = -1;
    // The location's tile on the wilderness map.
    int YPos = -1;
    int XPos = -1;
    int MapWidth = -1;
    int MapHeight = -1;
    bool IsSealed = false;
    // Tile codes (TTerrainType ordinals) row by row, separated by blanks or commas.
    // Behind the cells' lock, so that a thread reading the cells never meets a
    // text half replaced by another.
    QString MapTiles() const;
    void SetMapTiles(const QString& Value);
    // Picture on the wilderness map: 0 dungeon, 1 keep or tower, 2 village, 3 ruin.
    int Icon = 0;
    // 0 dark (torches needed), 1 semi-dark, 2 light.
    int Lighting = 0;
    // The model's last map reply, as received.
    QString JSON;
    // The inhabitants: every character stands in a party that owns it.
    std::vector<std::unique_ptr<TParty>> Parties;
    std::vector<std::unique_ptr<TContainerOfInventory>> Chests;
    std::vector<std::unique_ptr<TVisualMarker>> VisualMarkers;
    TLocationType LocationType = ltUnknown;
    // A dungeon or one of its floors.
    bool IsDungeon() const { return LocationType == ltDungeon || LocationType == ltDungeonFloor; }
    bool Stocked = false;
    int LevelUsed = -1;
    bool Built = false;
    // The dungeon floors reached by the up and the down ladder; -1 none.
    int UpStairsID = -1;
    int DownStairsID = -1;
    TMosterWildernessPreference MonsterPreference = wpNone;
    // Title and description may be overwritten.
    bool CanEdit = false;
    bool Described = false;
    // Set by the ladder command on the floor the party climbs to; the indoor
    // engine reads and clears them on entry.
    bool UseUpLadder = false;
    bool UseDownLadder = false;
    // The ladder tile at which the party arrives.
    QPoint LadderPos{0, 0};

    // A new text replaces the old one only while the old one is empty or CanEdit
    // is set: an author's names survive the model's later replies.
    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& Value);
    const QString& Description() const { return FDescription; }
    void SetDescription(const QString& Value);

    // The map text read into cells, read again only after MapTiles, MapWidth or
    // MapHeight changed. Safe to call from any thread that may read the location;
    // the cells stay valid for as long as the caller holds them.
    std::shared_ptr<const TMapCells> Cells() const;
    // The map text split into one code per entry (TMapCells::Codes).
    QStringList MapCodes() const;

    // --- JSON
    // The whole object, braces included. The export form marks the location
    // stocked and built and leaves out the play state.
    void SaveToJSON(TJsonTextWriter& Writer, bool SaveImages, bool SaveForExport) const;
    // Called just after the object's opening brace; reads through its closing brace.
    // FixErrors: an adversary whose monster template cannot be built becomes a
    // "Ghost". ApplyPlayState: a member of the player's party left here (an
    // "Original Party Member" entry) is taken out of the player's party and put
    // back in this place; without it the entry is dropped, so that reading a model
    // reply on a worker thread never touches the player's party.
    // The result names the first list (chests, markers, NPCs, adversaries) given
    // as another kind, which leaves the place unplayable; empty when none is.
    QString LoadFromJSON(TJsonTokenReader& Reader, bool FixErrors, bool ApplyPlayState = false);

    // --- lookups
    TVisualMarker* GetMarkerAt(int X, int Y) const;
    TBaseCharacter* GetCharacterAtCoordinates(int X, int Y) const;
    // The first party whose first member is Leader; null when Leader leads none here.
    TParty* PartyLedBy(const TBaseCharacter* Leader) const;

    // --- tile finders (a map without cells gives the fallback)
    void GetTownLocation(int& X, int& Y) const;
    void GetHiddenChestLocation(int& X, int& Y) const;
    void GetOutDoorLocation(int& X, int& Y) const;
    void GetChestLocation(int& X, int& Y) const;
    void GetMonsterLocation(int& X, int& Y) const { GetChestLocation(X, Y); }

    // --- moving and adding
    // Moves a character from another location of the open adventure to this one,
    // in a party of its own. The new party owns the character when its old party
    // did; otherwise it only refers to it.
    bool MoveCharacter(TBaseCharacter* ACharacter, int X, int Y);
    // Moves a chest from another location of the open adventure to this one. A
    // chest that no location of the open adventure holds has no owner to take it
    // from: false, and nothing changes.
    bool MoveChest(TContainerOfInventory* AChest, int X, int Y);
    // Called on the wilderness location while it is built: places the chest and
    // hands it to the adventure's wilderness.
    void AddChest(std::unique_ptr<TContainerOfInventory> AChest, TBaseLocation* Adventure);
    // Every member of AParty moves out of it, hidden in the wilderness forest, into
    // a party of its own here.
    void AddParty(TParty* AParty, TBaseLocation* Adventure);
    // Puts a cow out to graze in a town.
    void ReLocateTheBull();
    bool DungeonCleared() const;

    // Appends the character in a new party of its own, which owns it.
    TBaseCharacter* AddCharacter(std::unique_ptr<TBaseCharacter> ACharacter);

    // --- the model's map reply
    // Reads a map reply into the location: JSON keeps the text, the "map" rows
    // (any letter case) become the map size and map text, "icon" and "lighting"
    // integers set those fields, and a "title" or "description" string fills only
    // an empty title or description. Nothing happens for an empty text. True when
    // the reply held a usable map. Text that is not JSON raises EJsonError before
    // anything but JSON has changed.
    bool BuildMapFromJSON(const QString& JSONString);
    // The map has a size and at least one code per cell, so the tile finders have
    // something to search.
    bool HasUsableMap() const;
    // Adds from 1 to MaxCount + 1 random treasure chests (1 or 2 for MaxCount 0);
    // stops early when no tile for a chest is found.
    void AddRandomChests(int MaxCount);

private:
    void ReadNPC(TJsonTokenReader& Reader, bool ApplyPlayState);

    QString FTitle;
    QString FDescription;
    // The cells of the map text last read, and that text (sharing its buffer, so
    // an unchanged text is recognised without comparing it).
    mutable std::mutex FCellsLock;
    QString FMapTiles;
    mutable std::shared_ptr<const TMapCells> FCells;
    mutable QString FCellsText;
};
