// The JSON forms of characters and monster characters: the instance form (a
// character in play, inside locations and the adventure) and the template form
// (NPC template files). Each form is one table of keys; the pieces both character
// kinds share are made once for either kind.
#include "platform/jsontokens.h"
#include "platform/jsonwriter.h"
#include "platform/picturetext.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/jsonfieldtable.h"
#include "world/monstercharacter.h"

namespace {
// Condition for WrittenWhen that holds in an ordinary save and fails when SaveForExport is set;
// DescriptionFields uses it to keep the past conversation out of an export.
template <class C>
bool NotForExport(const C&, const TJsonFormOptions& AOptions) {
    return !AOptions.SaveForExport;
}

// Builds a text field whose key is left out when the text is empty, so a character without a
// temperament has no such key rather than an empty string.
template <class C>
TJsonField<C> TextWhenSet(const char* AKey, QString C::*AField) {
    // AField is captured by value because the condition is kept in the field table and runs after
    // this call has returned.
    return WrittenWhen(JsonTextField<C>(AKey, AField),
                       std::function<bool(const C&, const TJsonFormOptions&)>(
                           [AField](const C& o, const TJsonFormOptions&) { return !(o.*AField).isEmpty(); }));
}

// --- pieces of the instance forms, in the order each form places them

template <class C>
TJsonFields<C> IdentityFields() {
    // The class argument is spelled out because a member that C inherits has the base class's
    // pointer-to-member type, and deduction from it would pick the base instead of C.
    return {JsonTextField<C>("Title", &C::Title), JsonIntField<C>("ID", &C::ID),
            JsonTextField<C>("Template Title", &C::TemplateTitle)};
}

// A piece of its own because the forms place it differently: after the default conversation for a
// character, straight after the identity for a monster.
template <class C>
TJsonFields<C> PositionFields() {
    return {JsonIntField<C>("X", &C::X), JsonIntField<C>("Y", &C::Y)};
}

template <class C>
TJsonFields<C> DescriptionFields() {
    // The two descriptions carry no condition; the past conversation is the one key here that
    // depends on the save options.
    return {JsonTextField<C>("Description", &C::Description),
            JsonTextField<C>("Visual Description", &C::VisualDescription),
            WrittenWhen(JsonTextField<C>("Past Conversation", &C::PastConversation),
                        std::function<bool(const C&, const TJsonFormOptions&)>(&NotForExport<C>))};
}

template <class C>
TJsonFields<C> KnowledgeFields() {
    return {TextWhenSet<C>("Campaign Knowledge", &C::CampaignKnowledge)};
}

template <class C>
TJsonFields<C> LocationTypeFields() {
    // The location type is text, not a number: GetBackDrop compares it with words such as Hall and
    // Tavern.
    return {JsonTextField<C>("Location Type", &C::LocationType)};
}

template <class C>
TJsonFields<C> StatisticsFields() {
    // The personal image goes out only when SaveImages is set; otherwise its key is missing rather
    // than empty.
    return {JsonIntField<C>("Max HP", &C::MaxHitPoints),
            JsonIntField<C>("HP", &C::HitPoints),
            JsonIntField<C>("MP", &C::MagicPoints),
            JsonIntField<C>("Max MP", &C::MaxMagicPoints),
            JsonIntField<C>("AC", &C::ArmourClass),
            JsonIntField<C>("Dexterity", &C::Dexterity),
            JsonIntField<C>("Strength", &C::Strength),
            JsonIntField<C>("Intelligence", &C::Intelligence),
            JsonOrdinalField<C>("Alignment", &C::Alignment),
            WrittenWhen(JsonTextField<C>("Personal Image", &C::PersonalImageBytes),
                        std::function<bool(const C&, const TJsonFormOptions&)>(
                            [](const C&, const TJsonFormOptions& o) { return o.SaveImages; }))};
}

// The count of the possessions, which follow it; read and ignored, as the lists
// themselves say how many items there are.
template <class C>
TJsonFields<C> PossessionCountFields() {
    // Kept last in both instance forms, because SaveToJSON writes the possessions straight after
    // the table. The read side accepts an integer and stores nothing, so a count that disagrees
    // with the list has no effect.
    return {MakeJsonField<C>(
        "inventorycount",
        [](TJsonTextWriter& w, const QString& k, const C& o) {
            // Counts the general items alone: three items and two weapons give 3. Possesions must
            // exist by the time a character is saved.
            w.Write(k, static_cast<int>(o.Possesions->InventoryItems.size()));
        },
        [](TJsonTokenReader& r, C&) { return r.TokenType() == TJsonToken::Integer; })};
}

// --- pieces of the template forms

template <class C>
TJsonFields<C> TemplateHeadFields() {
    // Gold, hit points, intelligence and dexterity come as a minimum and a maximum here, while
    // armour class is a single number. LocationType goes under the key Location, not Location Type
    // as in the instance form, so the two forms cannot be read for one another.
    return {JsonTextField<C>("Title", &C::Title),
            JsonTextField<C>("Description", &C::Description),
            JsonTextField<C>("Visual Description", &C::VisualDescription),
            JsonTextField<C>("Location", &C::LocationType),
            JsonIntField<C>("AC", &C::ArmourClass),
            JsonIntField<C>("Gold Min", &C::GoldMin),
            JsonIntField<C>("Gold Max", &C::GoldMax),
            JsonIntField<C>("HP Min", &C::HPMin),
            JsonIntField<C>("HP Max", &C::HPMax),
            JsonIntField<C>("Int Min", &C::IntMin),
            JsonIntField<C>("Int Max", &C::IntMax),
            JsonIntField<C>("Dex Min", &C::DexMin),
            JsonIntField<C>("Dex Max", &C::DexMax)};
}

// ASlot picks both the key and the place in Frames, from 0 for Icon1 to 2 for Icon3; a value
// outside that range would index past the key list.
template <class C>
TJsonField<C> IconField(int ASlot) {
    static const char* const keys[] = {"Icon1", "Icon2", "Icon3"};
    return MakeJsonField<C>(
        keys[ASlot],
        [ASlot](TJsonTextWriter& w, const QString& k, const C& o) {
            // A slot beyond the frames is written as an empty string, so a character with one
            // frame still gets the Icon2 and Icon3 keys.
            w.Write(k, ASlot < o.Frames.size() ? BitmapToBase64(o.Frames[ASlot]) : QString());
        },
        [ASlot](TJsonTokenReader& r, C& o) {
            QString text;
            if (!TakeJsonString(r, text))
                return false;
            // Empty text means no picture for this slot. It counts as handled, and returning
            // before the loop below keeps Frames from growing by empty images.
            if (text.isEmpty())
                return true;
            QImage picture = Base64ToBitmap(text);
            // A later frame without the earlier ones keeps its place behind empty ones.
            while (o.Frames.size() < ASlot + 1)
                o.Frames.append(QImage());
            // If Icon3 alone has text, Frames grows from 0 to 3 entries, slots 0 and 1 stay null
            // images and the picture lands in slot 2.
            o.Frames[ASlot] = picture;
            return true;
        });
}

template <class C>
TJsonFields<C> TemplateTailFields() {
    // Separate from the head so that the character template can set its skills, store type and
    // party flag between the two.
    return {JsonTextField<C>("Melee Weapon", &C::MeleeAttack),
            JsonIntField<C>("Melee Damage Min", &C::MeleeMinDamage),
            JsonIntField<C>("Melee Damage Max", &C::MeleeMaxDamage),
            JsonTextField<C>("Range Weapon", &C::RangeAttack),
            JsonIntField<C>("Range Damage Min", &C::RangeMinDamage),
            JsonIntField<C>("Range Damage Max", &C::RangeMaxDamage),
            JsonIntField<C>("Range Count", &C::RangeCount),
            IconField<C>(0),
            IconField<C>(1),
            IconField<C>(2)};
}

// --- the forms

using B = TBaseCharacter;
using M = TMonsterCharacter;

// One condition for the three store keys of the instance form, so they appear together or not at
// all.
bool HasStore(const B& C, const TJsonFormOptions&) { return C.StoreType != stNone; }

// The table is built on the first call and kept for the rest of the program, so saving and loading
// share one list and the returned reference stays valid.
const TJsonFields<B>& CharacterFields() {
    static const auto store = std::function<bool(const B&, const TJsonFormOptions&)>(&HasStore);
    // The order here is the order of the pieces in the form, while reading looks a field up by its
    // key name.
    static const TJsonFields<B> fields = JoinJsonFields<B>({
        IdentityFields<B>(),
        {JsonTextField<B>("Default Conversation", &B::DefaultConversation)},
        PositionFields<B>(),
        DescriptionFields<B>(),
        {TextWhenSet<B>("Temperament", &B::Temperment)},
        KnowledgeFields<B>(),
        {WrittenWhen(JsonTextField<B>("Store Title", &B::StoreTitle), store),
         WrittenWhen(JsonTextField<B>("Store Description", &B::StoreDescription), store),
         WrittenWhen(JsonOrdinalField<B>("Store Type", &B::StoreType), store),
         JsonTextField<B>("Room Title", &B::RoomTitle), JsonTextField<B>("Room Description", &B::RoomDescription),
         MakeJsonField<B>(
             "Room Type",
             [](TJsonTextWriter& w, const QString& k, const B& o) { w.Write(k, static_cast<int>(o.FRoomType)); },
             [](TJsonTokenReader& r, B& o) {
                 int code = 0;
                 // On failure FRoomType keeps its earlier value and the key is reported as not
                 // taken.
                 if (!TakeJsonInt(r, code))
                     return false;
                 o.FRoomType = static_cast<unsigned char>(code);
                 return true;
             })},
        LocationTypeFields<B>(),
        {JsonBoolField<B>("Female", &B::IsFemale), JsonBoolField<B>("In Custody", &B::InCustody),
         JsonBoolField<B>("Original Party Member", &B::IsOriginalPartyMember)},
        StatisticsFields<B>(),
        {JsonIntField<B>("Proficiency", &B::FProficiency)},
        PossessionCountFields<B>(),
    });
    return fields;
}

// Shares its pieces with the character form but sets position and movement type before the
// descriptions, and has no store, room, party or proficiency keys. A key added to a shared piece
// shows up in both kinds of save.
const TJsonFields<M>& MonsterCharacterFields() {
    static const TJsonFields<M> fields = JoinJsonFields<M>({
        IdentityFields<M>(),
        PositionFields<M>(),
        {JsonOrdinalField<M>("Movement Type", &M::MovementType)},
        DescriptionFields<M>(),
        KnowledgeFields<M>(),
        LocationTypeFields<M>(),
        StatisticsFields<M>(),
        PossessionCountFields<M>(),
    });
    return fields;
}

// Store Type carries no condition here, unlike in CharacterFields, so it belongs to the form even
// for a character without a store.
const TJsonFields<B>& CharacterTemplateFields() {
    static const TJsonFields<B> fields = JoinJsonFields<B>({
        TemplateHeadFields<B>(),
        {JsonOrdinalField<B>("Primary Skill", &B::PrimarySkill),
         JsonOrdinalField<B>("Secondary Skill", &B::SecondarySkill), JsonOrdinalField<B>("Store Type", &B::StoreType),
         JsonFlagTextField<B>("Allow In Party", &B::CanBePartyMember)},
        TemplateTailFields<B>(),
    });
    return fields;
}

// Adds no keys of its own, so a change to the head or the tail changes this form and the character
// template together.
const TJsonFields<M>& MonsterTemplateFields() {
    static const TJsonFields<M> fields = JoinJsonFields<M>({TemplateHeadFields<M>(), TemplateTailFields<M>()});
    return fields;
}

// A template file hands the reader over at the start of the document.
void EnterTemplateObject(TJsonTokenReader& Reader) {
    // A fresh reader stands on no token yet, and one Read brings it to the first. A reader already
    // on a token is left alone, so nothing is skipped.
    if (Reader.TokenType() == TJsonToken::None)
        Reader.Read();
}
} // namespace

// --- TBaseCharacter

void TBaseCharacter::SaveToJSON(TJsonTextWriter& Writer, bool SaveImages, bool SaveForExport) const {
    // The two options are matched by position and both are bool, so swapping them would still
    // compile and would exchange their meanings.
    WriteJsonFields(Writer, *this, CharacterFields(), {SaveImages, SaveForExport});
    // Passing true writes weapons and armour whatever the container's own TreasureChest flag says.
    Possesions->SaveContentsToJSON(Writer, true);
}

void TBaseCharacter::LoadFromJSON(TJsonTokenReader& Reader) {
    // The field table is asked first and the possessions second. The test stops at the first
    // taker, so a value is consumed once; a key that neither knows gives false.
    ReadJsonMembers(Reader, [&](const QString& Name) {
        return ReadJsonField(Reader, Name, *this, CharacterFields()) || Possesions->LoadContentFromJSON(Reader, Name);
    });
}

void TBaseCharacter::SaveTemplateToJSON(TJsonTextWriter& Writer) const {
    // Possessions are not part of a template, so nothing follows the table.
    WriteJsonFields(Writer, *this, CharacterTemplateFields());
}

void TBaseCharacter::LoadTemplateFromJSON(TJsonTokenReader& Reader) {
    EnterTemplateObject(Reader);
    ReadJsonMembers(Reader,
                    [&](const QString& Name) { return ReadJsonField(Reader, Name, *this, CharacterTemplateFields()); });
}

// --- TMonsterCharacter

void TMonsterCharacter::SaveToJSON(TJsonTextWriter& Writer, bool SaveImages, bool SaveForExport) const {
    WriteJsonFields(Writer, *this, MonsterCharacterFields(), {SaveImages, SaveForExport});
    Possesions->SaveContentsToJSON(Writer, true);
}

void TMonsterCharacter::LoadFromJSON(TJsonTokenReader& Reader) {
    ReadJsonMembers(Reader, [&](const QString& Name) {
        // The boss flag is tried last, and its name is tested before TakeJsonBool runs, so the
        // value of some other unknown key is not taken for the flag.
        if (ReadJsonField(Reader, Name, *this, MonsterCharacterFields()) ||
            Possesions->LoadContentFromJSON(Reader, Name))
            return true;
        // The model's adventure may mark its chief adversary; no writer emits it.
        return Name == QLatin1String("boss") && TakeJsonBool(Reader, IsBoss);
    });
}

void TMonsterCharacter::SaveTemplateToJSON(TJsonTextWriter& Writer) const {
    WriteJsonFields(Writer, *this, MonsterTemplateFields());
}

// Reads with the monster table, so the skill, store type and party keys of a character template
// are not recognised here.
void TMonsterCharacter::LoadTemplateFromJSON(TJsonTokenReader& Reader) {
    EnterTemplateObject(Reader);
    ReadJsonMembers(Reader,
                    [&](const QString& Name) { return ReadJsonField(Reader, Name, *this, MonsterTemplateFields()); });
}
