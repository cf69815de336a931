/*
 * Builds a character from a catalogue template, derives its level, armour class and magic from the
 * rolled values, chooses the picture to draw and takes in items, gear and spells. General items
 * are owned and move by unique_ptr, while weapons, armour and spells are plain pointers passed
 * between lists. CalculateArmourClass reads the gear in Possesions, so the methods that take
 * armour store its result in ArmourClass again afterwards. The player's party, the active quests
 * and the log are reached through GameContext().
 */
#include "world/basecharacter.h"

#include "platform/attributes.h"
#include "platform/picturetext.h"
#include "platform/random.h"
#include "world/abilityroll.h"
#include "world/armorauxitem.h"
#include "world/armoritem.h"
#include "world/cataloguelookup.h"
#include "world/container.h"
#include "world/gamecontext.h"
#include "world/inventoryitem.h"
#include "world/party.h"
#include "world/spellitem.h"
#include "world/weaponitem.h"

#include <QRegularExpression>
#include <algorithm>

// Possesions exists from construction on, which is why the methods below dereference it without a
// null check.
TBaseCharacter::TBaseCharacter(bool IsNPC) : Possesions(std::make_unique<TContainerOfInventory>(false)) {
    Possesions->ItemType = ttPersonalEffects;
}

TBaseCharacter::~TBaseCharacter() = default;

QStringList SplitTextLines(const QString& Text) {
    // The pair \r\n must come first in the pattern, or a Windows line end would count as two
    // breaks and give an empty line between.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = Text.split(lineBreak);
    // One empty last line is dropped, so "a\nb\n" gives two lines and an empty text gives none;
    // empty lines further up stay.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// --- templates

void TBaseCharacter::BuildOutCharacterByTemplateTitle(const QString& AString) {
    BuildOutCharacter(Catalogue()->GetCharacterTemplateByTitle(AString));
}

// A null template leaves the character as it is, so a title the catalogue can't resolve has no
// effect.
void TBaseCharacter::BuildOutCharacter(const TBaseCharacter* ATemplateCharacter) {
    if (!ATemplateCharacter)
        return;
    Frames = ATemplateCharacter->Frames;
    // A character that already has a name only takes the template's pictures.
    if (!Title.isEmpty())
        return;
    // Once this is filled, a later call stops at the check above and rerolls nothing.
    Title = ATemplateCharacter->Title;
    TemplateTitle = ATemplateCharacter->Title;
    if (Description.isEmpty())
        Description = ATemplateCharacter->Description;
    if (VisualDescription.isEmpty())
        VisualDescription = ATemplateCharacter->VisualDescription;
    IsFemale = PercentRoll() <= 35;
    HitPoints = Roll(ATemplateCharacter->HPMin, ATemplateCharacter->HPMax);
    // The maximum is the rolled value, not the template's HPMax, so the character starts at full
    // health.
    MaxHitPoints = HitPoints;
    RollAbilities(*ATemplateCharacter, *this);
    StoreType = ATemplateCharacter->StoreType;
    PrimarySkill = ATemplateCharacter->PrimarySkill;
    SecondarySkill = ATemplateCharacter->SecondarySkill;
    LocationType = ATemplateCharacter->LocationType;
    // Comes after the abilities and skills are set: CanCastSpells reads the skills, and the magic
    // points depend on the skills and Intelligence.
    if (CanCastSpells()) {
        MagicPoints = CalculateMaxMagicPoints();
        MaxMagicPoints = MagicPoints;
    }
    // A temperament already set is kept; otherwise one line of the template's traits is picked at
    // random.
    if (Temperment.isEmpty() && !ATemplateCharacter->TempermentTraits.isEmpty()) {
        QStringList traits = SplitTextLines(ATemplateCharacter->TempermentTraits);
        if (!traits.isEmpty())
            Temperment = traits[Random(static_cast<int>(traits.size()))];
    }
}

// --- derived values

namespace {
int StatisticLevel(int Value) {
    if (Value >= 0 && Value <= 11)
        return 0;
    if (Value == 12 || Value == 13)
        return 1;
    if (Value == 14 || Value == 15)
        return 2;
    if (Value == 16 || Value == 17)
        return 3;
    return 4; // 18 and more, and negative values
}

// The primary skill is tested first. With sklDefense as primary and sklHandToHand as secondary,
// the caps are 18 for dexterity, 16 for strength and 14 for intelligence.
int SkillCap(TSkillSet Primary, TSkillSet Secondary, std::initializer_list<TSkillSet> Skills) {
    auto has = [&](TSkillSet Skill) { return std::find(Skills.begin(), Skills.end(), Skill) != Skills.end(); };
    if (has(Primary))
        return 18;
    if (has(Secondary))
        return 16;
    return 14;
}
} // namespace

// The best of the three decides, not their sum: intelligence 9, dexterity 14 and strength 17 give
// 0, 2 and 3, so level 3.
int TBaseCharacter::GetLevel() const {
    return std::max({StatisticLevel(Intelligence), StatisticLevel(Dexterity), StatisticLevel(Strength)});
}

int TBaseCharacter::CalculateArmourClass() const {
    int result = 9;
    // Body armour replaces the base of 9 instead of adding to it: an AC of 12 gives 12, an AC of 7
    // still gives 9. Auxiliary pieces and weapons are then added on top.
    if (TArmorItem* armour = BodyArmour())
        result = std::max(result, armour->AC);
    for (const TArmorAuxItem* aux : Possesions->AuxArmor)
        result += aux->AC;
    for (const TWeaponItem* weapon : Possesions->Weapons)
        result += weapon->ACModifier;
    // Nimbleness helps only light defences: a modifier that would lift the sum past
    // 21 is left out altogether.
    int modifier = AttributeModifier(Dexterity);
    // At a sum of 20 a modifier of 1 counts and gives 21, but a modifier of 2 is dropped and the
    // sum stays 20.
    if (result + modifier <= 21)
        result += modifier;
    // Gear alone can pass 21, so the total needs its own limit.
    return std::min(result, 25);
}

int TBaseCharacter::GetMaxStrength() const { return SkillCap(PrimarySkill, SecondarySkill, {sklHandToHand}); }

int TBaseCharacter::GetMaxDexterity() const {
    return SkillCap(PrimarySkill, SecondarySkill, {skRangeWeapons, sklDefense});
}

int TBaseCharacter::GetMaxIntelligence() const {
    return SkillCap(PrimarySkill, SecondarySkill, {sklSorcery, sklPrayer, sklTinkering, sklRanging});
}

bool TBaseCharacter::HasSorcery() const { return PrimarySkill == sklSorcery || SecondarySkill == sklSorcery; }

bool TBaseCharacter::HasPrayer() const { return PrimarySkill == sklPrayer || SecondarySkill == sklPrayer; }

bool TBaseCharacter::CanCastSpells() const { return HasSorcery() || HasPrayer(); }

// Intelligence 15 gives 30 to a primary caster and 15 to anyone else, even one without magic;
// callers have to check CanCastSpells first.
int TBaseCharacter::CalculateMaxMagicPoints() const {
    const bool primaryCaster = PrimarySkill == sklSorcery || PrimarySkill == sklPrayer;
    return primaryCaster ? 2 * Intelligence : Intelligence;
}

// WearSingle keeps one weapon at a time, so the first entry is the one in use; null means none is
// held.
TWeaponItem* TBaseCharacter::Weapon() const {
    return Possesions->Weapons.empty() ? nullptr : Possesions->Weapons.front();
}

TArmorItem* TBaseCharacter::BodyArmour() const {
    return Possesions->Armor.empty() ? nullptr : Possesions->Armor.front();
}

// --- pictures

QImage TBaseCharacter::GetNextImage(bool RespectCharacterIndex) {
    // A hit is shown for four calls from step 0, then the frames resume.
    auto hitPicture = [this](const QImage& Picture) {
        // The step is shared with the frame animation, so a hit arriving at step 2 shows for two
        // calls: the first makes it 3, the second passes 3 and ends the hit.
        ++FCurrentImageIndex;
        if (FCurrentImageIndex > 3) {
            HasBeenHit = false;
            HasBeenHitByMagic = false;
            FCurrentImageIndex = 0;
        }
        return Picture;
    };
    // Magic is tested first, so when both flags are set its picture is shown, and both flags end
    // together.
    if (HasBeenHitByMagic)
        return hitPicture(Catalogue()->AttackMagicImage());
    if (HasBeenHit)
        return hitPicture(Catalogue()->AttackImage());
    if (Frames.isEmpty())
        return QImage();
    // Besides ending the cycle, this guards the access below when BuildOutCharacter has put in a
    // shorter list of frames.
    if (FCurrentImageIndex >= Frames.size()) {
        FCurrentImageIndex = 0;
        return Frames.first();
    }
    QImage frame = Frames[FCurrentImageIndex];
    // With RespectCharacterIndex the step stays put and the same frame comes back on the next
    // call; hit pictures advance regardless.
    if (!RespectCharacterIndex)
        ++FCurrentImageIndex;
    return frame;
}

void TBaseCharacter::SaveImage(const QImage& pngimage) { PersonalImageBytes = PNGToBase64(pngimage); }

// Without a personal picture the caller's image is left untouched, so it can hold a default
// beforehand.
void TBaseCharacter::GetImage(QImage& pngimage) const {
    if (!PersonalImageBytes.isEmpty())
        pngimage = Base64ToPNG(PersonalImageBytes);
}

// --- role

QString TBaseCharacter::GetRole(bool IncludeStoreDescription) {
    QString result = Title + " (" + TemplateTitle + ") ";
    // The default name is written to the member, so it lasts beyond this call and is used even if
    // StoreType changes later. This is why the method can't be const.
    if (StoreTitle.isEmpty()) {
        switch (StoreType) {
        case stArmory: StoreTitle = "forge"; break;
        case stHealer: StoreTitle = "the apothecary"; break;
        case stTavern: StoreTitle = "ale house"; break;
        case stMagic: StoreTitle = "the emporium"; break;
        case stProvisions: StoreTitle = "general goods"; break;
        case stTinkerer: StoreTitle = "the trading post"; break;
        case stNone: break;
        }
    }
    switch (StoreType) {
    // Leaves before the store description is added, so a description without a store type is never
    // shown.
    case stNone: return result;
    case stArmory: result += "Owner of the armory " + StoreTitle + "."; break;
    case stHealer: result += "A healer in " + StoreTitle + " that provides healing services."; break;
    case stTavern: result += "Owner of the tavern " + StoreTitle + "."; break;
    case stMagic: result += "Owner of the magic shop " + StoreTitle + "."; break;
    case stProvisions:
        result += "Owner of provisions shop " + StoreTitle + " that provides dry goods and food stock rations.";
        break;
    case stTinkerer:
        result += "Owner of guild shop " + StoreTitle + " that provides torches, powder and lock picks.";
        break;
    }
    if (IncludeStoreDescription && !StoreDescription.isEmpty())
        result += " The shop is described as" + StoreDescription;
    return result;
}

// --- receiving

namespace {
// Null when there is no player party; callers must check before using it.
TContainerOfInventory* PlayerPartyChest() {
    TParty* party = GameContext()->MyParty();
    return party ? party->Chest.get() : nullptr;
}

// The chest keeps ownership; the pointer is good only while the item stays in it.
TInventoryItem* FirstOfType(TContainerOfInventory& Chest, TInventoryType Type) {
    for (const auto& item : Chest.InventoryItems)
        if (item->ItemType == Type)
            return item.get();
    return nullptr;
}

template <typename T>
bool HoldsID(const std::vector<T*>& List, int ID) {
    return std::any_of(List.begin(), List.end(), [ID](const T* Entry) { return Entry->ID == ID; });
}

// Empty for kinds that are not stacked; OnReceiveInventory asks only for the four named here.
QString StackTitle(TInventoryType Type) {
    switch (Type) {
    case itRation: return QStringLiteral("Rations");
    case itTorch: return QStringLiteral("Torches");
    case itLockPick: return QStringLiteral("Lock Picks");
    case itPowder: return QStringLiteral("Powder");
    default: return QString();
    }
}
} // namespace

// True means the item was taken over or used up and AInventoryItem is now null; false means the
// caller still owns it.
bool TBaseCharacter::OnReceiveInventory(std::unique_ptr<TInventoryItem>& AInventoryItem, TContainerOfInventory*) {
    if (!AInventoryItem)
        return false;
    TInventoryItem& item = *AInventoryItem;
    switch (item.ItemType) {
    case itRation:
    case itTorch:
    case itLockPick:
    case itPowder: {
        // Counted stacks live in the player's party chest, one item per kind.
        TContainerOfInventory* chest = PlayerPartyChest();
        if (!chest)
            return false;
        if (TInventoryItem* stack = FirstOfType(*chest, item.ItemType)) {
            // HitPoints serves as the count of a stack: 3 torches added to 5 make one item with 8,
            // and the incoming object is destroyed.
            stack->HitPoints += item.HitPoints;
            AInventoryItem.reset();
        } else {
            // Moving the unique_ptr does not move the item itself, but the title is set first,
            // while this character still holds it.
            item.Title = StackTitle(item.ItemType);
            chest->InventoryItems.push_back(std::move(AInventoryItem));
        }
        return true;
    }
    // Provisions take effect at once and are never stored. The effect is chosen by title, ignoring
    // case.
    case itProvisions: {
        QString title = item.Title.toLower();
        if (title == QLatin1String("invisibility potion")) {
            Visible = false;
            SpellRounds = item.Rounds;
        } else {
            if (title == QLatin1String("healing potion"))
                Poisoned = false;
            // What a potion heals beyond full health refreshes a caster's magic.
            int surplus = item.HitPoints + HitPoints - MaxHitPoints;
            // The surplus has to be worked out before this line changes HitPoints. At 18 of 20, a
            // potion of 6 leaves a surplus of 4: health becomes 20 and a caster regains up to 4
            // magic points.
            HitPoints = std::min(HitPoints + item.HitPoints, MaxHitPoints);
            if (surplus > 0 && CanCastSpells())
                MagicPoints = std::min(MagicPoints + surplus, MaxMagicPoints);
        }
        AInventoryItem.reset();
        return true;
    }
    case itQuestItem:
        // Quest items stay with the character instead of the party chest, because HasQuestItems
        // looks in Possesions.
        Possesions->InventoryItems.push_back(std::move(AInventoryItem));
        ArmourClass = CalculateArmourClass();
        return true;
    // Other kinds are refused and remain with the caller; only the armour class is refreshed.
    default: ArmourClass = CalculateArmourClass(); return false;
    }
}

namespace {
// A character wears one piece of a kind at a time: the one worn goes to the chest,
// never into thin air, so without a chest the new piece is refused.
template <typename T>
bool WearSingle(std::vector<T*>& Worn, T* Piece, std::vector<T*>* ChestList) {
    // Compares IDs, not pointers, so another object with the ID of the worn piece is refused too.
    if (!Piece || HoldsID(Worn, Piece->ID))
        return false;
    if (!Worn.empty()) {
        if (!ChestList)
            return false;
        // The worn piece is handed to the chest before it is erased, since its pointer would
        // otherwise be lost. A refusal happens earlier, with both lists still unchanged.
        ChestList->push_back(Worn.front());
        Worn.erase(Worn.begin());
    }
    Worn.push_back(Piece);
    return true;
}
} // namespace

// PartyChest may be null as long as no weapon is held, because nothing then has to be put away.
bool TBaseCharacter::OnReceiveWeapon(TWeaponItem* AWeapon, TContainerOfInventory* PartyChest) {
    return WearSingle(Possesions->Weapons, AWeapon, PartyChest ? &PartyChest->Weapons : nullptr);
}

bool TBaseCharacter::OnReceiveArmor(TArmorItem* Armor, TContainerOfInventory* PartyChest) {
    if (!WearSingle(Possesions->Armor, Armor, PartyChest ? &PartyChest->Armor : nullptr))
        return false;
    // Reached only when the armour was really changed.
    ArmourClass = CalculateArmourClass();
    return true;
}

bool TBaseCharacter::OnReceiveAuxArmor(TArmorAuxItem* AuxArmor, TContainerOfInventory* PartyChest) {
    if (!AuxArmor || HoldsID(Possesions->AuxArmor, AuxArmor->ID))
        return false;
    // Light pieces accumulate; a heavy piece replaces the heavy pieces worn.
    if (AuxArmor->MinStrength > 5) {
        // Same limit as the test above, since MinStrength is whole. Wearing pieces of 3 and 8 and
        // receiving one of 10 sends the 8 to the chest and keeps the 3.
        auto isHeavy = [](const TArmorAuxItem* Piece) { return Piece->MinStrength >= 6; };
        auto& worn = Possesions->AuxArmor;
        if (std::any_of(worn.begin(), worn.end(), isHeavy)) {
            if (!PartyChest)
                return false;
            // Copied before remove_if runs, because remove_if shifts the kept pointers forward and
            // leaves the tail unspecified.
            std::copy_if(worn.begin(), worn.end(), std::back_inserter(PartyChest->AuxArmor), isHeavy);
            worn.erase(std::remove_if(worn.begin(), worn.end(), isHeavy), worn.end());
        }
    }
    Possesions->AuxArmor.push_back(AuxArmor);
    ArmourClass = CalculateArmourClass();
    return true;
}

bool TBaseCharacter::OnReceiveSpell(TSpellItem* ASpell, TContainerOfInventory*) {
    if (!ASpell)
        return false;
    // A known spell and too little intelligence are each reported in the log; the refusals further
    // down are silent.
    if (HoldsID(Spells, ASpell->ID)) {
        GameContext()->LogMessage(QStringLiteral("You already have this spell."));
        return false;
    }
    if (Intelligence < ASpell->MinIntelligence) {
        GameContext()->LogMessage(QStringLiteral("You need more intelligence for this spell."));
        return false;
    }
    switch (ASpell->SpellType) {
    case stOther:
    case stMove:
    case stGuidance:
    case stAttack:
    case stCharm:
        // Sorcery as either skill is enough for these types. Prayer alone is not, and types
        // outside this list are refused for everyone.
        if (HasSorcery()) {
            Spells.push_back(ASpell);
            return true;
        }
        return false;
    default: return false;
    }
}

void TBaseCharacter::DumpInventory() {
    // Without a party chest the method stops before anything is moved, so no item is lost.
    TContainerOfInventory* chest = PlayerPartyChest();
    if (!chest)
        return;
    // General items change hands; weapons and armour are catalogue references.
    for (auto& item : Possesions->InventoryItems)
        chest->InventoryItems.push_back(std::move(item));
    // The moves leave null pointers behind; they must go, as FirstOfType dereferences each entry.
    Possesions->InventoryItems.clear();
    chest->Weapons.insert(chest->Weapons.end(), Possesions->Weapons.begin(), Possesions->Weapons.end());
    chest->Armor.insert(chest->Armor.end(), Possesions->Armor.begin(), Possesions->Armor.end());
    chest->AuxArmor.insert(chest->AuxArmor.end(), Possesions->AuxArmor.begin(), Possesions->AuxArmor.end());
}

// --- quests and talking

bool TBaseCharacter::HasQuestItems() const { return FirstOfType(*Possesions, itQuestItem) != nullptr; }

// True while at least one active quest names this character as giver and has not been received
// yet.
bool TBaseCharacter::HastQuestsToGrant() const {
    for (const TQuestFacts& quest : GameContext()->ActiveQuests())
        if (quest.IDOfNPCGivingTheQuest == ID && !GameContext()->QuestItemAlreadyReceived(quest.ID))
            return true;
    return false;
}

// Judges by the quests of the game in play; the overload takes a list, so that ValidateAdventure
// can pass an adventure's own quests.
bool TBaseCharacter::GameEndsWhenKilled() const { return GameEndsWhenKilled(GameContext()->ActiveQuests()); }

bool TBaseCharacter::GameEndsWhenKilled(const std::vector<TQuestFacts>& Quests) const {
    // All three conditions must hold for the same quest: a monster named by a quest that ends the
    // game but is not a slay quest does not count.
    for (const TQuestFacts& quest : Quests)
        if (quest.MonsterToDefeatID == ID && quest.EndsGame && quest.IsSlayQuest)
            return true;
    return false;
}

// Original members always may join; others only while an active quest has them as the person to
// get.
bool TBaseCharacter::GetWillJoinParty() const {
    if (IsOriginalPartyMember)
        return true;
    for (const TQuestFacts& quest : GameContext()->ActiveQuests())
        if (quest.PersonToGetID == ID)
            return true;
    return false;
}

// False means AInitialResponse is all the character says; true means a conversation can follow it.
// The response is set in either case.
bool TBaseCharacter::WillEngageInConversation(QString& AInitialResponse) {
    AInitialResponse = QStringLiteral("Greetings");
    if (Title == QLatin1String("Cow")) {
        AInitialResponse = QStringLiteral("Mooo.");
        return false;
    }
    // The fixed line is used only when nothing else is on offer: a shopkeeper, someone with
    // campaign knowledge or someone who would join still gets a real conversation.
    if (!DefaultConversation.trimmed().isEmpty() && StoreType == stNone && CampaignKnowledge.isEmpty() &&
        !GetWillJoinParty()) {
        AInitialResponse = DefaultConversation;
        return false;
    }
    return true;
}
