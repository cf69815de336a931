#include "world/monster.h"

#include "platform/attributes.h"
#include "platform/base64text.h"
#include "platform/jsonwriter.h"
#include "platform/random.h"
#include "world/cataloguelookup.h"
#include "world/jsonfields.h"

#include <QBuffer>
#include <algorithm>

namespace {
// How long a hit picture stays: it is shown from step 0 through the call that
// moves the step past this.
constexpr int LastHitPictureStep = 3;

const char* FlagText(bool Value) { return Value ? "True" : "False"; }

QString IconText(const QList<QImage>& Frames, int Slot) {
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
    if (!picture.loadFromData(DecodeBase64Lines(text)))
        throw EBase64Error("The icon text is not a picture.");
    while (Frames.size() <= Slot)
        Frames.append(QImage());
    Frames[Slot] = picture;
}
} // namespace

void TMonster::BuildOutByID(int AMonsterID) {
    TMonster* source = Catalogue()->GetTemplateMonsterByID(AMonsterID);
    if (!source)
        return;
    Title = source->Title;
    Description = source->Description;
    Dexterity = Roll(source->DexMin, source->DexMax);
    Strength = Roll(source->StrMin, source->StrMax);
    Intelligence = Roll(source->IntMin, source->IntMax);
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
    PartyMin = source->PartyMin;
    PartyMax = source->PartyMax;
    PartyType = source->PartyType;
    PartySubType = source->PartySubType;
    MonsterType = source->MonsterType;
    Rarity = source->Rarity;
    IsAdvesary = source->IsAdvesary;
    MinLevel = source->MinLevel;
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

void TMonster::BuildParty(std::vector<std::unique_ptr<TMonster>>* AList) {
    if (!AList || (PartyMin == 0 && PartyMax == 0) || PartyMin < 0 || PartyMax < 0 || PartyMax < PartyMin)
        return;
    std::vector<int> candidates;
    if (!PartyType.isEmpty()) {
        for (TMonster* entry : Catalogue()->Monsters()) {
            if (!entry || entry->MonsterType != PartyType)
                continue;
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
    size_t groupSize = static_cast<size_t>(companions) + 1;
    if (candidates.empty() && ID == -1)
        return;
    while (AList->size() < groupSize) {
        int sourceID = candidates.empty() ? ID : candidates[Random(static_cast<int>(candidates.size()))];
        auto companion = std::make_unique<TMonster>();
        companion->BuildOutByID(sourceID);
        AList->push_back(std::move(companion));
    }
}

QString TMonster::CharmAttack(TMonster* AOtherMonster) {
    QString result = QStringLiteral("Charm Attack failed");
    if (!AOtherMonster || AOtherMonster->HitPoints <= 0)
        return result;
    int attack = Roll(1, 30) + std::max(AttributeModifier(Dexterity), AttributeModifier(Strength));
    int defence = Roll(1, 10) + AOtherMonster->AC;
    bool hit = attack > defence || (attack == defence && Dexterity >= AOtherMonster->Dexterity);
    int damage = hit ? Roll(MeleeMinDamage, MeleeMaxDamage) : 0;
    AOtherMonster->HitPoints -= damage;
    result = QStringLiteral("Charm Attack:");
    if (damage <= 0) {
        result += QStringLiteral(" Missed. ");
    } else {
        result += QStringLiteral(" Damage ") + QString::number(damage);
        AOtherMonster->HasBeenHit = true;
    }
    if (AOtherMonster->HitPoints <= 0)
        result += QStringLiteral(" ") + AOtherMonster->Title + QStringLiteral(" has perished.");
    return result;
}

void TMonster::Stun() { StunModifier = Roll(5, 10); }

QImage TMonster::GetNextImage(bool RespectCharacterIndex) {
    if (Frames.isEmpty())
        return QImage();
    if (HasBeenHitByMagic || HasBeenHit) {
        QImage picture = HasBeenHitByMagic ? Catalogue()->AttackMagicImage() : Catalogue()->AttackImage();
        if (++CurrentFrameIndex > LastHitPictureStep) {
            HasBeenHitByMagic = false;
            HasBeenHit = false;
            CurrentFrameIndex = 0;
        }
        return picture;
    }
    if (CurrentFrameIndex < 0 || CurrentFrameIndex >= Frames.size()) {
        CurrentFrameIndex = 0;
        return Frames.first();
    }
    QImage picture = Frames[CurrentFrameIndex];
    if (!RespectCharacterIndex)
        ++CurrentFrameIndex;
    return picture;
}

void TMonster::SaveTemplateToJSON(TJsonTextWriter& Writer) const {
    Writer.Write("Title", Title);
    Writer.Write("Description", Description);
    Writer.Write("Visual Description", VisualDescription);
    Writer.Write("AC", AC);
    Writer.Write("Gold Min", GoldMin);
    Writer.Write("Gold Max", GoldMax);
    Writer.Write("HP Min", HPMin);
    Writer.Write("HP Max", HPMax);
    Writer.Write("Int Min", IntMin);
    Writer.Write("Int Max", IntMax);
    Writer.Write("Dex Min", DexMin);
    Writer.Write("Dex Max", DexMax);
    Writer.Write("Category", MonsterType);
    Writer.Write("Sub Category", MonsterSubType);
    Writer.Write("Pursuit Mode", static_cast<int>(PurSuitMode));
    Writer.Write("Terrain Preferrence", static_cast<int>(WildernessPreferance));
    Writer.Write("In Dugeon", FlagText(InDungeons));
    Writer.Write("Poisonous", FlagText(Poisonous));
    Writer.Write("In Wilderness", FlagText(InWilderness));
    Writer.Write("Min Level", MinLevel);
    Writer.Write("Ambushes", FlagText(Ambushes));
    Writer.Write("Melee Weapon", MeleeAttack);
    Writer.Write("Melee Damage Min", MeleeMinDamage);
    Writer.Write("Melee Damage Max", MeleeMaxDamage);
    Writer.Write("Range Weapon", RangeAttack);
    Writer.Write("Range Damage Min", RangeMinDamage);
    Writer.Write("Range Damage Max", RangeMaxDamage);
    Writer.Write("Range Count", RangeCount);
    Writer.Write("Party Type", PartyType);
    Writer.Write("Party SubType", PartySubType);
    Writer.Write("Party Min", PartyMin);
    Writer.Write("Party Max", PartyMax);
    Writer.Write("Rarity", static_cast<int>(Rarity));
    Writer.Write("Advesary", FlagText(IsAdvesary));
    Writer.Write("Location Type", LocationType);
    Writer.Write("Engages In Conversation", FlagText(WillEngageInCoversation));
    Writer.Write("Image", Image);
    Writer.Write("Icon1", IconText(Frames, 0));
    Writer.Write("Icon2", IconText(Frames, 1));
    Writer.Write("Icon3", IconText(Frames, 2));
}

void TMonster::LoadTemplateFromJSON(TJsonTokenReader& Reader) {
    if (Reader.TokenType() == TJsonToken::None &&
        (!Reader.Read() || Reader.TokenType() != TJsonToken::StartObject))
        return;
    ReadJsonMembers(Reader, [&](const QString& name) {
        if (name == "ac") return TakeJsonInt(Reader, AC);
        if (name == "gold min") return TakeJsonInt(Reader, GoldMin);
        if (name == "gold max") return TakeJsonInt(Reader, GoldMax);
        if (name == "hp min") return TakeJsonInt(Reader, HPMin);
        if (name == "hp max") return TakeJsonInt(Reader, HPMax);
        if (name == "int min") return TakeJsonInt(Reader, IntMin);
        if (name == "int max") return TakeJsonInt(Reader, IntMax);
        if (name == "dex min") return TakeJsonInt(Reader, DexMin);
        if (name == "dex max") return TakeJsonInt(Reader, DexMax);
        if (name == "pursuit mode") return TakeJsonOrdinal(Reader, PurSuitMode);
        if (name == "terrain preferrence") return TakeJsonOrdinal(Reader, WildernessPreferance);
        if (name == "min level") return TakeJsonInt(Reader, MinLevel);
        if (name == "melee damage min") return TakeJsonInt(Reader, MeleeMinDamage);
        if (name == "melee damage max") return TakeJsonInt(Reader, MeleeMaxDamage);
        if (name == "range damage min") return TakeJsonInt(Reader, RangeMinDamage);
        if (name == "range damage max") return TakeJsonInt(Reader, RangeMaxDamage);
        if (name == "range count") return TakeJsonInt(Reader, RangeCount);
        if (name == "party min") return TakeJsonInt(Reader, PartyMin);
        if (name == "party max") return TakeJsonInt(Reader, PartyMax);
        if (name == "rarity") return TakeJsonOrdinal(Reader, Rarity);
        if (name == "title") return TakeJsonString(Reader, Title);
        if (name == "description") return TakeJsonString(Reader, Description);
        if (name == "visual description") return TakeJsonString(Reader, VisualDescription);
        if (name == "image") return TakeJsonString(Reader, Image);
        if (name == "melee weapon") return TakeJsonString(Reader, MeleeAttack);
        if (name == "range weapon") return TakeJsonString(Reader, RangeAttack);
        if (name == "party type") return TakeJsonString(Reader, PartyType);
        if (name == "party subtype") return TakeJsonString(Reader, PartySubType);
        if (name == "category") return TakeJsonString(Reader, MonsterType);
        if (name == "sub category" || name == "subcategory") return TakeJsonString(Reader, MonsterSubType);
        if (name == "location type") return TakeJsonString(Reader, LocationType);
        if (name == "in dugeon") return TakeJsonFlagText(Reader, InDungeons);
        if (name == "in wilderness") return TakeJsonFlagText(Reader, InWilderness);
        if (name == "poisonous") return TakeJsonFlagText(Reader, Poisonous);
        if (name == "ambushes") return TakeJsonFlagText(Reader, Ambushes);
        if (name == "advesary") return TakeJsonFlagText(Reader, IsAdvesary);
        if (name == "engages in conversation") return TakeJsonFlagText(Reader, WillEngageInCoversation);
        for (int slot = 0; slot < 3; ++slot)
            if (name == QStringLiteral("icon%1").arg(slot + 1)) {
                if (Reader.TokenType() != TJsonToken::String)
                    return false;
                ReadIcon(Reader, Frames, slot);
                return true;
            }
        return false;
    });
}
