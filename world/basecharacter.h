#pragma once
// Every person of the game: party members, NPCs, shop keepers, and the NPC
// templates of the catalogue (a template and a character built from it are the
// same class; the template's ranges are rolled into the character's statistics).
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TContainerOfInventory;
class TInventoryItem;
class TWeaponItem;
class TArmorItem;
class TArmorAuxItem;
class TSpellItem;
class TMonster;
class TJsonTokenReader;
class TJsonTextWriter;
struct TQuestFacts;

// Ordinals are stored in the database and in JSON: never reorder.
enum TSkillSet : int {
    sklNone = 0,
    sklSorcery,
    sklPrayer,
    sklHandToHand,
    skRangeWeapons,
    sklDefense,
    sklTinkering,
    sklRanging
};
enum TStoreType : int { stNone = 0, stArmory, stHealer, stTavern, stMagic, stProvisions, stTinkerer };
enum TCharacterAlignment : int { altNeutral = 0, altGood, altEvil };
enum TCharacterMovementType : int { charMTNormal = 0, charMTFixed, charMTLair };

class TBaseCharacter {
public:
    explicit TBaseCharacter(bool IsNPC = false);
    virtual ~TBaseCharacter();
    TBaseCharacter(const TBaseCharacter&) = delete;
    TBaseCharacter& operator=(const TBaseCharacter&) = delete;

    int ID = -1;
    int CampaignID = -1;
    int LocationID = -1;
    QString Title;
    // Of a party member: the title of the template it was made from.
    QString ClassName;
    QString Description;
    QString VisualDescription;
    QString CampaignKnowledge;
    bool IsFemale = false;
    QString Temperment;
    // Of a template: candidate temperaments, one per line.
    QString TempermentTraits;
    int MaxHitPoints = -1;
    int HitPoints = 1; // 0 or less: dead
    int MagicPoints = -1;
    int MaxMagicPoints = -1;
    int ArmourClass = -1;
    int Dexterity = -1;
    int Strength = -1;
    int Intelligence = -1;
    // The character's own effects; its weapon and armour lists are what it carries
    // and wears (references to catalogue entries), its general items it owns.
    std::unique_ptr<TContainerOfInventory> Possesions;
    std::vector<std::unique_ptr<TInventoryItem>> FQuestItems; // no rule reads it
    // References to catalogue spells, shared with every other holder.
    std::vector<TSpellItem*> Spells;
    // Portrait: a PNG picture as Base64 text.
    QString PersonalImageBytes;
    int FCurrentImageIndex = 0;
    bool IsBoss = false;
    int FProficiency = 1;
    bool HasBeenHit = false;
    bool HasBeenHitByMagic = false;
    TSpellItem* LastSelectedSpell = nullptr;
    QString StoreTitle;
    QString StoreDescription;
    TStoreType StoreType = stNone;
    QString RoomTitle;
    QString RoomDescription;
    unsigned char FRoomType = 0;
    QString PastConversation;
    TCharacterAlignment Alignment = altNeutral;
    QString TemplateTitle;
    // Fixed answer of a character that does not converse.
    QString DefaultConversation;
    int AdventurePoints = 0;
    TCharacterMovementType MovementType = charMTNormal;
    bool Visible = true;
    bool InCustody = false;
    int MaxicShieldPoints = 0; // no rule reads it
    TSkillSet PrimarySkill = sklNone;
    TSkillSet SecondarySkill = sklNone;
    int HPMin = 1, HPMax = 4;
    int StrMin = 4, StrMax = 10;
    int FStr = 0;
    int IntMin = 4, IntMax = 10;
    int FInt = 0;
    int DexMin = 4, DexMax = 10;
    int FDex = 0;
    int GoldMin = 0, GoldMax = 0;
    int GoldCoins = 0;
    int MeleeMinDamage = 1, MeleeMaxDamage = 4;
    QString MeleeAttack = QStringLiteral("Hands");
    int RangeMinDamage = 0, RangeMaxDamage = 0;
    QString RangeAttack;
    int RangeCount = 0;
    bool CanBePartyMember = false;
    // A member of the player's party from the start (written as WillJoinParty).
    bool IsOriginalPartyMember = false;
    // "Tavern", "Forge", "Healer", "Magic", "Provisions", "Tinkerer", "Hall",
    // "Guard Post" or any text.
    QString LocationType;
    bool Poisoned = false;
    int X = 0, Y = 0;
    int StartX = 0, StartY = 0;
    // Animation pictures; a built character shares its template's pictures.
    QList<QImage> Frames;
    int CurrentFrameIndex = 0;
    // Battle rounds an invisibility lasts.
    int SpellRounds = 0;

    // --- templates
    virtual void BuildOutCharacterByTemplateTitle(const QString& AString);
    virtual void BuildOutCharacter(const TBaseCharacter* ATemplateCharacter);
    // Empties AList and appends the 20 built-in NPC templates.
    static void BuildStandardCharacters(std::vector<std::unique_ptr<TBaseCharacter>>& AList);

    // --- JSON forms. The writers write members only: the caller opens and closes
    // the object. The readers are called with the reader standing on the object's
    // opening brace and read through its closing brace; weapon and armour titles
    // resolve to the catalogue entries of that exact title.
    // The instance form: a character in play.
    virtual void SaveToJSON(TJsonTextWriter& Writer, bool SaveImages, bool SaveForExport) const;
    virtual void LoadFromJSON(TJsonTokenReader& Reader);
    // The template form: an NPC template (ranges, attacks, skills, shop, pictures).
    virtual void SaveTemplateToJSON(TJsonTextWriter& Writer) const;
    // Also takes a reader at the start of a document (a template file).
    virtual void LoadTemplateFromJSON(TJsonTokenReader& Reader);

    // --- derived values
    int GetLevel() const;
    int CalculateArmourClass() const;
    int GetMaxDexterity() const;
    int GetMaxStrength() const;
    int GetMaxIntelligence() const;
    bool HasSorcery() const;
    bool HasPrayer() const;
    bool CanCastSpells() const;
    // The magic points a caster holds at most: twice its intelligence when casting
    // is its primary skill, else its intelligence. Meaningful only for casters.
    int CalculateMaxMagicPoints() const;

    // --- pictures
    // The picture to draw now; a null image when the character has no frames.
    QImage GetNextImage(bool RespectCharacterIndex);
    // The portrait as PNG picture text, and back: GetImage leaves pngimage as it was
    // while the character has no portrait (a bad portrait text raises EBase64Error).
    void SaveImage(const QImage& pngimage);
    void GetImage(QImage& pngimage) const;

    // --- role and the texts the model is given about the character. The
    // conversation texts are appended, one line per entry, to the starting data
    // of the model client that holds the conversation (nothing when it is null);
    // they read the party, the open adventure and the place the party is in
    // through the game context.
    // A store keeper without a store title gets the default one for good.
    virtual QString GetRole(bool IncludeStoreDescription);
    QString GetImageDescription();
    void GetBackDrop(QStringList* StartingData);
    // What the character knows of the people and places within RevealRadius
    // wilderness tiles.
    void GetLocationDetails(QStringList* StartingData, int RevealRadius);
    // Appends the rules block; returns an empty text.
    QString GetPostBackDrop(QStringList* AStringList);

    // --- receiving. Each returns True when the character took the object. The
    // general item is taken over (the pointer is emptied) only on True; weapons,
    // armour and spells are catalogue references. PartyChest receives what the
    // character gives up in exchange; without one, anything that would have to be
    // given up makes the character refuse.
    virtual bool OnReceiveInventory(std::unique_ptr<TInventoryItem>& AInventoryItem, TContainerOfInventory* PartyChest);
    virtual bool OnReceiveWeapon(TWeaponItem* AWeapon, TContainerOfInventory* PartyChest);
    virtual bool OnReceiveArmor(TArmorItem* Armor, TContainerOfInventory* PartyChest);
    virtual bool OnReceiveAuxArmor(TArmorAuxItem* AuxArmor, TContainerOfInventory* PartyChest);
    virtual bool OnReceiveSpell(TSpellItem* ASpell, TContainerOfInventory* PartyChest);
    // Hands the character's belongings to the player's party chest (a member who
    // has just died): general items move, weapon and armour references are added.
    void DumpInventory();

    // --- quests and talking
    bool HasQuestItems() const;
    bool HastQuestsToGrant() const;
    // Against the quests of the adventure open in the main window, or of the
    // adventure given (one being built is not open yet).
    bool GameEndsWhenKilled() const;
    bool GameEndsWhenKilled(const std::vector<TQuestFacts>& Quests) const;
    bool GetWillJoinParty() const;
    void SetWillJoinParty(bool Value) { IsOriginalPartyMember = Value; }
    // AInitialResponse: the line the character says when approached.
    virtual bool WillEngageInConversation(QString& AInitialResponse);

    // --- combat and field actions (log texts are returned for the caller to show)
    virtual QString AttackMonster(TMonster* AMonster);
    // AMonster may be nil (nothing in range).
    virtual QString RangeAttackMonster(TMonster* AMonster);
    virtual void PrepForBatttle();
    // The caller checks the caster's magic points and intelligence first.
    virtual QString Cast(TBaseCharacter* ACharacter, TSpellItem* ASpell);
    virtual QString CastOnMonster(TMonster* AMonster, TSpellItem* ASpell);
    virtual bool CanCast() const;
    virtual bool HasRangeAttack() const;
    bool UnLockChest(TContainerOfInventory* AChest);
    bool BlowUpObstacle(QString& ALogMessage);

private:
    TWeaponItem* Weapon() const;
    TArmorItem* BodyArmour() const;
};

// Splits text into lines the way the temperament lists are kept: CR LF, LF or CR
// end a line, and a final line break does not start an empty line.
QStringList SplitTextLines(const QString& Text);
