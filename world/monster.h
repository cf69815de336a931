#pragma once
// A monster template of the catalogue, and also the monster in a battle: one class
// with two uses. A battle monster is rolled from a template for one battle and
// keeps its own hit points, position and animation state; its frames share the
// template's pictures.
#include <QImage>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

class TJsonTokenReader;
class TJsonTextWriter;

// Ordinals are stored in the database and in template files: never reorder.
enum TMosterPursuitType : int { ptPursues = 0, ptStaysInPlace, ptLair };
enum TMosterWildernessPreference : int {
    wpNone = 0,
    wpForest,
    wpMountain,
    wpWater,
    wpGrass,
    wpSwamp,
    wpDesert,
    wpSnow
};
enum TMosterRarity : int { mrCommon = 0, mrRare, mrLegendary };

class TMonster {
public:
    int ID = -1;
    QString Title;
    QString Description;
    QString VisualDescription;                        // appearance, for picture prompts
    QString MonsterType = QStringLiteral("Humanoid"); // category
    QString MonsterSubType;                           // "Leader", "Minion" or empty
    TMosterPursuitType PurSuitMode = ptPursues;
    // Category and sub-category of the companions; an empty category means the
    // companions are copies of the monster itself.
    QString PartyType;
    QString PartySubType;
    int PartyMin = 0;
    int PartyMax = 0;
    TMosterWildernessPreference WildernessPreferance = wpNone;
    int GoldMin = 0;
    int GoldMax = 0;
    int AC = 10;
    int HitPoints = 1;
    int HPMin = 1;
    int HPMax = 4;
    bool WillEngageInCoversation = false;
    int StrMin = 4, StrMax = 10;
    int Strength = 0;
    int IntMin = 4, IntMax = 10;
    int Intelligence = 0;
    int DexMin = 4, DexMax = 10;
    int Dexterity = 1;
    bool InDungeons = true;
    bool InWilderness = true;
    int MeleeMinDamage = 1;
    int MeleeMaxDamage = 4;
    QString MeleeAttack = QStringLiteral("Hands");
    int RangeMinDamage = 0;
    int RangeMaxDamage = 0;
    QString RangeAttack; // empty: none
    bool Ambushes = false;
    int RangeCount = 0; // range attacks or casts left
    // Lowest party level the monster is used at; also the highest level of the
    // companions it may lead.
    int MinLevel = 1;
    TMosterRarity Rarity = mrCommon;
    bool IsAdvesary = false;
    QString LocationType = QStringLiteral("Lair");
    bool HasBeenHitByMagic = false;
    bool HasBeenHit = false;
    int CurrentFrameIndex = 0;
    bool IsBoss = false;
    bool Poisonous = false;
    int GoldCoins = 0;
    QString Image; // portrait, Base64 PNG
    int X = 0;
    int Y = 0;
    int Tag = 0;          // position within the battle group
    int StunModifier = 0; // penalty on attack rolls while stunned
    // 32 by 32 animation pictures. A battle monster's list shares the template's
    // pictures (QImage data is shared, never copied, unless someone paints on it).
    QList<QImage> Frames;

    bool FoundInWilderness() const { return InWilderness; }
    bool FoundInDungeons() const { return InDungeons; }

    // Makes this object a battle monster rolled from the catalogue template of that
    // ID; an ID the catalogue does not hold changes nothing.
    void BuildOutByID(int AMonsterID);
    // The same, the template found by exact title.
    void BuildOutByTemplateTitle(const QString& ATemplateTitle);
    // Called on the battle's leader, already first in AList: adds its rolled
    // companions.
    void BuildParty(std::vector<std::unique_ptr<TMonster>>* AList);

    // One action against the member of the player's party with that ID; the
    // result is the battle-log text. The party and its food status come from the
    // game context: a hungry party fights worse, so its monsters do better.
    QString Attack(int ACharacterID);
    QString AttackAtRange(int ACharacterID);
    QString Cast(int ACharacterID);
    // A charmed monster strikes another monster of its group.
    QString CharmAttack(TMonster* AOtherMonster);
    bool CanCast() const { return RangeCount > 0; }
    bool HasRangeAttack() const { return RangeCount > 0; }
    void Stun();

    // The picture to draw now; a null image for a monster without frames.
    QImage GetNextImage(bool RespectCharacterIndex);

    // The template file object: writes into an object the caller opens and closes.
    void SaveTemplateToJSON(TJsonTextWriter& Writer) const;
    // Reads the template object: on a fresh reader (a file holding the one object)
    // or just after the object's opening brace; sets only what it finds. An icon
    // that is not Base64 text of a picture raises EBase64Error.
    void LoadTemplateFromJSON(TJsonTokenReader& Reader);

    // Empties the list and fills it with the built-in templates. Their frames come
    // from the monster picture list of the catalogue; without one they stay empty.
    static void BuildStandardMonsters(std::vector<std::unique_ptr<TMonster>>& AList);

private:
    // The melee and range attacks differ only in their figures.
    QString StrikePartyMember(int ACharacterID, bool AtRange);
};
