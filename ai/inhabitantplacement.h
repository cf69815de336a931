#pragma once
// Putting a stocked place's people where they belong: the characters the
// adventure assigned to the place stand at the spots of the model's map reply
// that suit their trade, new NPCs made from the catalogue's templates take the
// spots nobody stands for, and everyone still unplaced, and every unplaced chest,
// gets a free tile of the map.
#include <QString>

class TLocation;
class TBaseCharacter;

class TInhabitantPlacement {
public:
    explicit TInhabitantPlacement(TLocation& ALocation) : FLocation(ALocation) {}

    // Every character after the first of a party moves to a party of its own.
    void UngroupParties();
    // Characters without a trade take the trade and store of their NPC template.
    void ApplyTemplateLocationTypes();
    // The spots of a town: a spot is filled by a character of its trade, or by a
    // new store keeper when the place has none.
    void PlaceStoreKeepers(const QString& Reply);
    // The same for any NPC template, store keeper or not.
    void PlaceLocationInhabitants(const QString& Reply);
    // Characters without a tile get one near the middle of the map.
    void PlaceUnplacedCharacters();
    // Chests without a tile get one.
    void PlaceChests();

    // The first character of the place whose trade is named in the spot title.
    TBaseCharacter* FindCharacterForPlace(const QString& PlaceTitle) const;

private:
    void PlaceFromReply(const QString& Reply, bool StoreKeepersOnly);
    void MakeInhabitant(const QString& SpotTitle, int X, int Y, bool StoreKeepersOnly);
    bool IsOnMap(int X, int Y) const;

    TLocation& FLocation;
};
