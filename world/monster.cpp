/*
 * Turns catalogue templates into battle monsters and moves templates to and from JSON.
 * BuildOutByID does the copying and rolling; BuildOutByTemplateTitle and BuildParty only choose
 * the ID they pass to it. During a battle CharmAttack sets a hit flag on its victim, which
 * GetNextImage shows as a hit picture and clears again. Saving and loading share the field table
 * of MonsterTemplateFields, with the icons handled separately after it.
 */
#include "world/monster.h"

#include "platform/attributes.h"
#include "platform/base64text.h"
#include "platform/jsonwriter.h"
#include "platform/random.h"
#include "world/abilityroll.h"
#include "world/cataloguelookup.h"
#include "world/hitpoints.h"
#include "world/jsonfieldtable.h"

#include <QBuffer>
#include <algorithm>

namespace {
// How long a hit picture stays: it is shown from step 0 through the call that
// moves the step past this.
constexpr int LastHitPictureStep = 3;

QString IconText(const QList<QImage>& Frames, int Slot) {
    // A slot without a picture becomes empty text, which ReadIcon in turn takes as no picture, so
    // a missing frame survives saving and loading.
    if (Slot >= Frames.size() || Frames[Slot].isNull())
        return QString();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Frames[Slot].save(&buffer, "BMP");
    return EncodeBase64Lines(bytes);
}

void ReadIcon(TJsonTokenReader& Reader, QList<QImage>& Frames, int Slot) {
    QString text;
    if (!TakeJsonString(Reader, text) || text.isEmpty())
        return;
    QImage picture;
    // The picture is decoded before Frames is touched, so a bad icon raises without changing the
    // list.
    if (!picture.loadFromData(DecodeBase64Lines(text)))
        throw EBase64Error("The icon text is not a picture.");
    // Null images fill the slots before this one: with an empty list, an icon for slot 2 gives
    // three entries, the first two null, and IconText writes those as empty text.
    while (Frames.size() <= Slot)
        Frames.append(QImage());
    Frames[Slot] = picture;
}
} // namespace

// Ranges in the template become single figures here: abilities, gold and hit points are rolled
// anew on each call, so two monsters of one template differ. Plain figures are copied.
// MonsterSubType, PurSuitMode and Ambushes are not assigned here, so code that needs them has to
// ask the template.
void TMonster::BuildOutByID(int AMonsterID) {
    TMonster* source = Catalogue()->GetTemplateMonsterByID(AMonsterID);
    if (!source)
        return;
    Title = source->Title;
    Description = source->Description;
    RollAbilities(*source, *this);
    GoldCoins = Roll(source->GoldMin, source->GoldMax);
    MeleeAttack = source->MeleeAttack;
    RangeAttack = source->RangeAttack;
    MeleeMinDamage = source->MeleeMinDamage;
    MeleeMaxDamage = source->MeleeMaxDamage;
    Poisonous = source->Poisonous;
    RangeMinDamage = source->RangeMinDamage;
    RangeMaxDamage = source->RangeMaxDamage;
    RangeCount = source->RangeCount;
    AC = source->AC;
    HitPoints = Roll(source->HPMin, source->HPMax);
    // The range goes with the monster: a battle measures its wounds against HPMax.
    HPMin = source->HPMin;
    HPMax = source->HPMax;
    PartyMin = source->PartyMin;
    PartyMax = source->PartyMax;
    PartyType = source->PartyType;
    PartySubType = source->PartySubType;
    MonsterType = source->MonsterType;
    Rarity = source->Rarity;
    IsAdvesary = source->IsAdvesary;
    MinLevel = source->MinLevel;
    // Only an object without an ID takes the template's; one that already has an ID keeps it, even
    // when built from another template.
    if (ID == -1)
        ID = source->ID;
    Frames = source->Frames;
}

void TMonster::BuildOutByTemplateTitle(const QString& ATemplateTitle) {
    // With no such template the ID -1 is used, which finds only a template not yet
    // stored.
    TMonster* source = Catalogue()->GetMonsterTemplateByTitle(ATemplateTitle);
    BuildOutByID(source ? source->ID : -1);
}

// Collects the templates that may accompany this leader, rolls how many companions come, and fills
// the list up to that number. A party range of 0 to 0, a negative bound or a maximum below the
// minimum adds nobody. When PartyType is empty or matches no template, the companions are built
// from the leader's own ID.
void TMonster::BuildParty(std::vector<std::unique_ptr<TMonster>>* AList) {
    if (!AList || (PartyMin == 0 && PartyMax == 0) || PartyMin < 0 || PartyMax < 0 || PartyMax < PartyMin)
        return;
    std::vector<int> candidates;
    if (!PartyType.isEmpty()) {
        for (TMonster* entry : Catalogue()->Monsters()) {
            if (!entry || entry->MonsterType != PartyType)
                continue;
            // A sub-category decides alone, whatever the entry's level. Without one, MinLevel caps
            // the companions, and an adversary also excludes its own template so that it is not
            // accompanied by copies of itself.
            bool fits;
            if (!PartySubType.isEmpty())
                fits = entry->MonsterSubType == PartySubType;
            else if (IsAdvesary)
                fits = entry->ID != ID && entry->MinLevel <= MinLevel;
            else
                fits = entry->MinLevel <= MinLevel;
            if (fits)
                candidates.push_back(entry->ID);
        }
    }
    int companions = Roll(PartyMin, PartyMax);
    if (companions == 0)
        return;
    // One more than the companions, for the leader already in the list: a roll of 3 makes a group
    // of 4, and the loop below adds three.
    size_t groupSize = static_cast<size_t>(companions) + 1;
    // With neither a candidate nor an ID of its own there is no template to build companions from.
    if (candidates.empty() && ID == -1)
        return;
    while (AList->size() < groupSize) {
        // Drawn anew for each companion without removing the choice, so one template can appear
        // several times in a group.
        int sourceID = candidates.empty() ? ID : candidates[Random(static_cast<int>(candidates.size()))];
        auto companion = std::make_unique<TMonster>();
        companion->BuildOutByID(sourceID);
        AList->push_back(std::move(companion));
    }
}

QString TMonster::CharmAttack(TMonster* AOtherMonster) {
    QString result = QStringLiteral("Charm Attack failed");
    if (!AOtherMonster || !IsAlive(AOtherMonster->HitPoints))
        return result;
    // The same contest as a melee blow in StrikePartyMember, without hunger, stun or skill
    // figures. A tie goes to the attacker if its Dexterity is at least the victim's: at 14 against
    // 14, a Dexterity of 9 misses a victim with 11.
    int attack = Roll(1, 30) + std::max(AttributeModifier(Dexterity), AttributeModifier(Strength));
    int defence = Roll(1, 10) + AOtherMonster->AC;
    bool hit = attack > defence || (attack == defence && Dexterity >= AOtherMonster->Dexterity);
    int damage = hit ? Roll(MeleeMinDamage, MeleeMaxDamage) : 0;
    AOtherMonster->HitPoints -= damage;
    result = QStringLiteral("Charm Attack:");
    // A blow that hits but rolls no damage is also reported as missed and leaves the hit flag
    // unset.
    if (damage <= 0) {
        result += QStringLiteral(" Missed. ");
    } else {
        result += QStringLiteral(" Damage ") + QString::number(damage);
        AOtherMonster->HasBeenHit = true;
    }
    if (!IsAlive(AOtherMonster->HitPoints))
        result += QStringLiteral(" ") + AOtherMonster->Title + QStringLiteral(" has perished.");
    return result;
}

// The roll replaces an earlier stun rather than adding to it. Each melee attack subtracts the
// penalty and then works off 5: a roll of 7 costs the next attack 7, the one after it 2, and is
// then gone.
void TMonster::Stun() { StunModifier = Roll(5, 10); }

QImage TMonster::GetNextImage(bool RespectCharacterIndex) {
    if (Frames.isEmpty())
        return QImage();
    if (HasBeenHitByMagic || HasBeenHit) {
        // Magic takes precedence when both flags are set, and one run of the hit picture clears
        // both. The step advances even when RespectCharacterIndex is set, so the hit picture
        // cannot stay up for good.
        QImage picture = HasBeenHitByMagic ? Catalogue()->AttackMagicImage() : Catalogue()->AttackImage();
        if (++CurrentFrameIndex > LastHitPictureStep) {
            HasBeenHitByMagic = false;
            HasBeenHit = false;
            CurrentFrameIndex = 0;
        }
        return picture;
    }
    // The increment below may leave the index one past the last frame; this wraps it, and also
    // catches an index left over from a longer list.
    if (CurrentFrameIndex < 0 || CurrentFrameIndex >= Frames.size()) {
        CurrentFrameIndex = 0;
        return Frames.first();
    }
    QImage picture = Frames[CurrentFrameIndex];
    // With RespectCharacterIndex set the index stays put, so repeated calls return the same frame.
    if (!RespectCharacterIndex)
        ++CurrentFrameIndex;
    return picture;
}

namespace {
// The template form up to "Image"; the icons follow it.
const TJsonFields<TMonster>& MonsterTemplateFields() {
    using M = TMonster;
    // Built once, on first use, and shared by saving and loading. The names are the keys of
    // template files, so they must stay spelled as they are, "In Dugeon" included, or existing
    // files lose those values on loading.
    static const TJsonFields<M> fields{
        JsonTextField<M>("Title", &M::Title),
        JsonTextField<M>("Description", &M::Description),
        JsonTextField<M>("Visual Description", &M::VisualDescription),
        JsonIntField<M>("AC", &M::AC),
        JsonIntField<M>("Gold Min", &M::GoldMin),
        JsonIntField<M>("Gold Max", &M::GoldMax),
        JsonIntField<M>("HP Min", &M::HPMin),
        JsonIntField<M>("HP Max", &M::HPMax),
        JsonIntField<M>("Int Min", &M::IntMin),
        JsonIntField<M>("Int Max", &M::IntMax),
        JsonIntField<M>("Dex Min", &M::DexMin),
        JsonIntField<M>("Dex Max", &M::DexMax),
        JsonTextField<M>("Category", &M::MonsterType),
        JsonTextField<M>("Sub Category", &M::MonsterSubType),
        JsonOrdinalField<M>("Pursuit Mode", &M::PurSuitMode),
        JsonOrdinalField<M>("Terrain Preferrence", &M::WildernessPreferance),
        JsonFlagTextField<M>("In Dugeon", &M::InDungeons),
        JsonFlagTextField<M>("Poisonous", &M::Poisonous),
        JsonFlagTextField<M>("In Wilderness", &M::InWilderness),
        JsonIntField<M>("Min Level", &M::MinLevel),
        JsonFlagTextField<M>("Ambushes", &M::Ambushes),
        JsonTextField<M>("Melee Weapon", &M::MeleeAttack),
        JsonIntField<M>("Melee Damage Min", &M::MeleeMinDamage),
        JsonIntField<M>("Melee Damage Max", &M::MeleeMaxDamage),
        JsonTextField<M>("Range Weapon", &M::RangeAttack),
        JsonIntField<M>("Range Damage Min", &M::RangeMinDamage),
        JsonIntField<M>("Range Damage Max", &M::RangeMaxDamage),
        JsonIntField<M>("Range Count", &M::RangeCount),
        JsonTextField<M>("Party Type", &M::PartyType),
        JsonTextField<M>("Party SubType", &M::PartySubType),
        JsonIntField<M>("Party Min", &M::PartyMin),
        JsonIntField<M>("Party Max", &M::PartyMax),
        JsonOrdinalField<M>("Rarity", &M::Rarity),
        JsonFlagTextField<M>("Advesary", &M::IsAdvesary),
        JsonTextField<M>("Location Type", &M::LocationType),
        JsonFlagTextField<M>("Engages In Conversation", &M::WillEngageInCoversation),
        JsonTextField<M>("Image", &M::Image),
    };
    return fields;
}
} // namespace

void TMonster::SaveTemplateToJSON(TJsonTextWriter& Writer) const {
    WriteJsonFields(Writer, *this, MonsterTemplateFields());
    // All three icon keys are written even without pictures; frames beyond the third are not
    // saved.
    Writer.Write("Icon1", IconText(Frames, 0));
    Writer.Write("Icon2", IconText(Frames, 1));
    Writer.Write("Icon3", IconText(Frames, 2));
}

void TMonster::LoadTemplateFromJSON(TJsonTokenReader& Reader) {
    // A fresh reader has no token yet and is advanced to the opening brace; text that is empty or
    // starts with anything else is left without changing the monster. A reader already in use is
    // taken to stand inside the object.
    if (Reader.TokenType() == TJsonToken::None && (!Reader.Read() || Reader.TokenType() != TJsonToken::StartObject))
        return;
    ReadJsonMembers(Reader, [&](const QString& name) {
        if (ReadJsonField(Reader, name, *this, MonsterTemplateFields()))
            return true;
        // An older spelling of "Sub Category".
        if (name == "subcategory")
            return TakeJsonString(Reader, MonsterSubType);
        for (int slot = 0; slot < 3; ++slot)
            if (name == QStringLiteral("icon%1").arg(slot + 1)) {
                // An icon value that is not text is reported as not handled, like an unknown name,
                // instead of raising.
                if (Reader.TokenType() != TJsonToken::String)
                    return false;
                ReadIcon(Reader, Frames, slot);
                return true;
            }
        return false;
    });
}
