// The JSON forms of characters and monster characters: the instance form (a
// character in play, inside locations and the adventure) and the template form
// (NPC template files).
#include "platform/jsontokens.h"
#include "platform/jsonwriter.h"
#include "platform/picturetext.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/jsonfields.h"
#include "world/monstercharacter.h"

namespace {
const QString kEmpty;

// Keys from "inventorycount" to "aux armor", shared by both instance forms.
void WritePossessions(TJsonTextWriter& Writer, const TContainerOfInventory& Possesions) {
    Writer.Write(QStringLiteral("inventorycount"), static_cast<int>(Possesions.InventoryItems.size()));
    Possesions.SaveContentsToJSON(Writer, true);
}

// Keys from "Max HP" to "Personal Image", shared by both instance forms.
void WriteStatistics(TJsonTextWriter& Writer, const TBaseCharacter& C, bool SaveImages) {
    Writer.Write(QStringLiteral("Max HP"), C.MaxHitPoints);
    Writer.Write(QStringLiteral("HP"), C.HitPoints);
    Writer.Write(QStringLiteral("MP"), C.MagicPoints);
    Writer.Write(QStringLiteral("Max MP"), C.MaxMagicPoints);
    Writer.Write(QStringLiteral("AC"), C.ArmourClass);
    Writer.Write(QStringLiteral("Dexterity"), C.Dexterity);
    Writer.Write(QStringLiteral("Strength"), C.Strength);
    Writer.Write(QStringLiteral("Intelligence"), C.Intelligence);
    Writer.Write(QStringLiteral("Alignment"), static_cast<int>(C.Alignment));
    if (SaveImages)
        Writer.Write(QStringLiteral("Personal Image"), C.PersonalImageBytes);
}

// Keys the two instance readers share.
bool ReadCommonInstanceKey(TJsonTokenReader& Reader, const QString& Name, TBaseCharacter& C) {
    struct IntKey { const char* Key; int TBaseCharacter::*Field; };
    static const IntKey ints[] = {
        {"x", &TBaseCharacter::X}, {"y", &TBaseCharacter::Y}, {"id", &TBaseCharacter::ID},
        {"max hp", &TBaseCharacter::MaxHitPoints}, {"hp", &TBaseCharacter::HitPoints},
        {"mp", &TBaseCharacter::MagicPoints}, {"max mp", &TBaseCharacter::MaxMagicPoints},
        {"ac", &TBaseCharacter::ArmourClass}, {"dexterity", &TBaseCharacter::Dexterity},
        {"strength", &TBaseCharacter::Strength}, {"intelligence", &TBaseCharacter::Intelligence},
    };
    for (const IntKey& key : ints)
        if (Name == QLatin1String(key.Key))
            return TakeJsonInt(Reader, C.*key.Field);
    struct TextKey { const char* Key; QString TBaseCharacter::*Field; };
    static const TextKey texts[] = {
        {"title", &TBaseCharacter::Title}, {"location type", &TBaseCharacter::LocationType},
        {"description", &TBaseCharacter::Description}, {"visual description", &TBaseCharacter::VisualDescription},
        {"past conversation", &TBaseCharacter::PastConversation},
        {"campaign knowledge", &TBaseCharacter::CampaignKnowledge},
        {"template title", &TBaseCharacter::TemplateTitle}, {"personal image", &TBaseCharacter::PersonalImageBytes},
    };
    for (const TextKey& key : texts)
        if (Name == QLatin1String(key.Key))
            return TakeJsonString(Reader, C.*key.Field);
    if (Name == QLatin1String("alignment")) return TakeJsonOrdinal(Reader, C.Alignment);
    // Read and ignored: the list itself says how many items there are.
    if (Name == QLatin1String("inventorycount")) return Reader.TokenType() == TJsonToken::Integer;
    return C.Possesions->LoadContentFromJSON(Reader, Name);
}

// Template keys both template forms share, up to "Dex Max".
void WriteTemplateHead(TJsonTextWriter& Writer, const TBaseCharacter& C) {
    Writer.Write(QStringLiteral("Title"), C.Title);
    Writer.Write(QStringLiteral("Description"), C.Description);
    Writer.Write(QStringLiteral("Visual Description"), C.VisualDescription);
    Writer.Write(QStringLiteral("Location"), C.LocationType);
    Writer.Write(QStringLiteral("AC"), C.ArmourClass);
    Writer.Write(QStringLiteral("Gold Min"), C.GoldMin);
    Writer.Write(QStringLiteral("Gold Max"), C.GoldMax);
    Writer.Write(QStringLiteral("HP Min"), C.HPMin);
    Writer.Write(QStringLiteral("HP Max"), C.HPMax);
    Writer.Write(QStringLiteral("Int Min"), C.IntMin);
    Writer.Write(QStringLiteral("Int Max"), C.IntMax);
    Writer.Write(QStringLiteral("Dex Min"), C.DexMin);
    Writer.Write(QStringLiteral("Dex Max"), C.DexMax);
}

// Template keys from "Melee Weapon" to "Icon3".
void WriteTemplateTail(TJsonTextWriter& Writer, const TBaseCharacter& C) {
    Writer.Write(QStringLiteral("Melee Weapon"), C.MeleeAttack);
    Writer.Write(QStringLiteral("Melee Damage Min"), C.MeleeMinDamage);
    Writer.Write(QStringLiteral("Melee Damage Max"), C.MeleeMaxDamage);
    Writer.Write(QStringLiteral("Range Weapon"), C.RangeAttack);
    Writer.Write(QStringLiteral("Range Damage Min"), C.RangeMinDamage);
    Writer.Write(QStringLiteral("Range Damage Max"), C.RangeMaxDamage);
    Writer.Write(QStringLiteral("Range Count"), C.RangeCount);
    for (int i = 0; i < 3; ++i)
        Writer.Write(QStringLiteral("Icon%1").arg(i + 1), i < C.Frames.size() ? BitmapToBase64(C.Frames[i]) : kEmpty);
}

bool ReadCommonTemplateKey(TJsonTokenReader& Reader, const QString& Name, TBaseCharacter& C) {
    struct IntKey { const char* Key; int TBaseCharacter::*Field; };
    static const IntKey ints[] = {
        {"ac", &TBaseCharacter::ArmourClass}, {"gold min", &TBaseCharacter::GoldMin},
        {"gold max", &TBaseCharacter::GoldMax}, {"hp min", &TBaseCharacter::HPMin},
        {"hp max", &TBaseCharacter::HPMax}, {"int min", &TBaseCharacter::IntMin},
        {"int max", &TBaseCharacter::IntMax}, {"dex min", &TBaseCharacter::DexMin},
        {"dex max", &TBaseCharacter::DexMax}, {"melee damage min", &TBaseCharacter::MeleeMinDamage},
        {"melee damage max", &TBaseCharacter::MeleeMaxDamage}, {"range damage min", &TBaseCharacter::RangeMinDamage},
        {"range damage max", &TBaseCharacter::RangeMaxDamage}, {"range count", &TBaseCharacter::RangeCount},
    };
    for (const IntKey& key : ints)
        if (Name == QLatin1String(key.Key))
            return TakeJsonInt(Reader, C.*key.Field);
    struct TextKey { const char* Key; QString TBaseCharacter::*Field; };
    static const TextKey texts[] = {
        {"title", &TBaseCharacter::Title}, {"description", &TBaseCharacter::Description},
        {"visual description", &TBaseCharacter::VisualDescription}, {"location", &TBaseCharacter::LocationType},
        {"melee weapon", &TBaseCharacter::MeleeAttack}, {"range weapon", &TBaseCharacter::RangeAttack},
    };
    for (const TextKey& key : texts)
        if (Name == QLatin1String(key.Key))
            return TakeJsonString(Reader, C.*key.Field);
    for (int i = 0; i < 3; ++i) {
        if (Name != QStringLiteral("icon%1").arg(i + 1))
            continue;
        QString text;
        if (!TakeJsonString(Reader, text))
            return false;
        if (text.isEmpty())
            return true;
        QImage picture = Base64ToBitmap(text);
        // A later frame without the earlier ones keeps its place behind empty ones.
        while (C.Frames.size() < i + 1)
            C.Frames.append(QImage());
        C.Frames[i] = picture;
        return true;
    }
    return false;
}

// A template file hands the reader over at the start of the document.
void EnterTemplateObject(TJsonTokenReader& Reader) {
    if (Reader.TokenType() == TJsonToken::None)
        Reader.Read();
}
} // namespace

// --- TBaseCharacter

void TBaseCharacter::SaveToJSON(TJsonTextWriter& Writer, bool SaveImages, bool SaveForExport) const {
    Writer.Write(QStringLiteral("Title"), Title);
    Writer.Write(QStringLiteral("ID"), ID);
    Writer.Write(QStringLiteral("Template Title"), TemplateTitle);
    Writer.Write(QStringLiteral("Default Conversation"), DefaultConversation);
    Writer.Write(QStringLiteral("X"), X);
    Writer.Write(QStringLiteral("Y"), Y);
    Writer.Write(QStringLiteral("Description"), Description);
    Writer.Write(QStringLiteral("Visual Description"), VisualDescription);
    if (!SaveForExport)
        Writer.Write(QStringLiteral("Past Conversation"), PastConversation);
    if (!Temperment.isEmpty())
        Writer.Write(QStringLiteral("Temperament"), Temperment);
    if (!CampaignKnowledge.isEmpty())
        Writer.Write(QStringLiteral("Campaign Knowledge"), CampaignKnowledge);
    if (StoreType != stNone) {
        Writer.Write(QStringLiteral("Store Title"), StoreTitle);
        Writer.Write(QStringLiteral("Store Description"), StoreDescription);
        Writer.Write(QStringLiteral("Store Type"), static_cast<int>(StoreType));
    }
    Writer.Write(QStringLiteral("Room Title"), RoomTitle);
    Writer.Write(QStringLiteral("Room Description"), RoomDescription);
    Writer.Write(QStringLiteral("Room Type"), static_cast<int>(FRoomType));
    Writer.Write(QStringLiteral("Location Type"), LocationType);
    Writer.Write(QStringLiteral("Female"), IsFemale);
    Writer.Write(QStringLiteral("In Custody"), InCustody);
    Writer.Write(QStringLiteral("Original Party Member"), IsOriginalPartyMember);
    WriteStatistics(Writer, *this, SaveImages);
    Writer.Write(QStringLiteral("Proficiency"), FProficiency);
    WritePossessions(Writer, *Possesions);
}

void TBaseCharacter::LoadFromJSON(TJsonTokenReader& Reader) {
    ReadJsonMembers(Reader, [&](const QString& Name) {
        if (ReadCommonInstanceKey(Reader, Name, *this)) return true;
        if (Name == QLatin1String("proficiency")) return TakeJsonInt(Reader, FProficiency);
        if (Name == QLatin1String("store type")) return TakeJsonOrdinal(Reader, StoreType);
        if (Name == QLatin1String("room type")) {
            int code = 0;
            if (!TakeJsonInt(Reader, code))
                return false;
            FRoomType = static_cast<unsigned char>(code);
            return true;
        }
        if (Name == QLatin1String("default conversation")) return TakeJsonString(Reader, DefaultConversation);
        if (Name == QLatin1String("store title")) return TakeJsonString(Reader, StoreTitle);
        if (Name == QLatin1String("temperament")) return TakeJsonString(Reader, Temperment);
        if (Name == QLatin1String("store description")) return TakeJsonString(Reader, StoreDescription);
        if (Name == QLatin1String("room title")) return TakeJsonString(Reader, RoomTitle);
        if (Name == QLatin1String("room description")) return TakeJsonString(Reader, RoomDescription);
        if (Name == QLatin1String("female")) return TakeJsonBool(Reader, IsFemale);
        if (Name == QLatin1String("in custody")) return TakeJsonBool(Reader, InCustody);
        if (Name == QLatin1String("original party member")) return TakeJsonBool(Reader, IsOriginalPartyMember);
        return false;
    });
}

void TBaseCharacter::SaveTemplateToJSON(TJsonTextWriter& Writer) const {
    WriteTemplateHead(Writer, *this);
    Writer.Write(QStringLiteral("Primary Skill"), static_cast<int>(PrimarySkill));
    Writer.Write(QStringLiteral("Secondary Skill"), static_cast<int>(SecondarySkill));
    Writer.Write(QStringLiteral("Store Type"), static_cast<int>(StoreType));
    Writer.Write(QStringLiteral("Allow In Party"), QString::fromLatin1(CanBePartyMember ? "True" : "False"));
    WriteTemplateTail(Writer, *this);
}

void TBaseCharacter::LoadTemplateFromJSON(TJsonTokenReader& Reader) {
    EnterTemplateObject(Reader);
    ReadJsonMembers(Reader, [&](const QString& Name) {
        if (ReadCommonTemplateKey(Reader, Name, *this)) return true;
        if (Name == QLatin1String("primary skill")) return TakeJsonOrdinal(Reader, PrimarySkill);
        if (Name == QLatin1String("secondary skill")) return TakeJsonOrdinal(Reader, SecondarySkill);
        if (Name == QLatin1String("store type")) return TakeJsonOrdinal(Reader, StoreType);
        if (Name == QLatin1String("allow in party")) return TakeJsonFlagText(Reader, CanBePartyMember);
        return false;
    });
}

// --- TMonsterCharacter

void TMonsterCharacter::SaveToJSON(TJsonTextWriter& Writer, bool SaveImages, bool SaveForExport) const {
    Writer.Write(QStringLiteral("Title"), Title);
    Writer.Write(QStringLiteral("ID"), ID);
    Writer.Write(QStringLiteral("Template Title"), TemplateTitle);
    Writer.Write(QStringLiteral("X"), X);
    Writer.Write(QStringLiteral("Y"), Y);
    Writer.Write(QStringLiteral("Movement Type"), static_cast<int>(MovementType));
    Writer.Write(QStringLiteral("Description"), Description);
    Writer.Write(QStringLiteral("Visual Description"), VisualDescription);
    if (!SaveForExport)
        Writer.Write(QStringLiteral("Past Conversation"), PastConversation);
    if (!CampaignKnowledge.isEmpty())
        Writer.Write(QStringLiteral("Campaign Knowledge"), CampaignKnowledge);
    Writer.Write(QStringLiteral("Location Type"), LocationType);
    WriteStatistics(Writer, *this, SaveImages);
    WritePossessions(Writer, *Possesions);
}

void TMonsterCharacter::LoadFromJSON(TJsonTokenReader& Reader) {
    ReadJsonMembers(Reader, [&](const QString& Name) {
        if (ReadCommonInstanceKey(Reader, Name, *this)) return true;
        if (Name == QLatin1String("movement type")) return TakeJsonOrdinal(Reader, MovementType);
        // The model's adventure may mark its chief adversary; no writer emits it.
        if (Name == QLatin1String("boss")) return TakeJsonBool(Reader, IsBoss);
        return false;
    });
}

void TMonsterCharacter::SaveTemplateToJSON(TJsonTextWriter& Writer) const {
    WriteTemplateHead(Writer, *this);
    WriteTemplateTail(Writer, *this);
}

void TMonsterCharacter::LoadTemplateFromJSON(TJsonTokenReader& Reader) {
    EnterTemplateObject(Reader);
    ReadJsonMembers(Reader, [&](const QString& Name) { return ReadCommonTemplateKey(Reader, Name, *this); });
}
