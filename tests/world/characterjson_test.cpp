// The JSON forms of characters and monster characters: the instance form written
// byte for byte, read back, and read tolerantly; the template form of NPC template
// files.
#include "platform/jsontokens.h"
#include "platform/jsonwriter.h"
#include "platform/picturetext.h"
#include "tests/support/fakecatalogue.h"
#include "world/container.h"
#include "world/monstercharacter.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// EXPECT_TRUE is used because ASSERT_TRUE cannot stand in a function that returns a value. If the
// file cannot be opened, the failure names it and the text comes back empty, so the comparison
// that follows fails as well. The file is opened without the Text flag, so line ends reach the
// comparison as they are stored.
QString Golden(const char* Name) {
    QFile file(QStringLiteral(TORVEL_TEST_DATA_DIR "/world/%1").arg(Name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Name;
    return QString::fromUtf8(file.readAll());
}

// Supplies the outer braces, because the save methods write only properties into an object that
// the caller has opened. Both the instance and the template form go through here.
template <typename TWrite>
QString Object(TWrite&& Write) {
    TJsonTextWriter writer;
    writer.WriteStartObject();
    Write(writer);
    writer.WriteEndObject();
    return writer.Text();
}

QString Instance(const TBaseCharacter& C, bool SaveImages, bool SaveForExport) {
    return Object([&](TJsonTextWriter& W) { C.SaveToJSON(W, SaveImages, SaveForExport); });
}

QString Template(const TBaseCharacter& C) {
    return Object([&](TJsonTextWriter& W) { C.SaveTemplateToJSON(W); });
}

// Reads Text into C with the reader on the object's opening brace, as the location
// and adventure readers call it.
void ReadInstance(TBaseCharacter& C, const QString& Text) {
    TJsonTokenReader reader(Text);
    // ASSERT_TRUE leaves only this helper when it fails, not the test that called it; the caller
    // goes on with C as it was.
    ASSERT_TRUE(reader.Read());
    C.LoadFromJSON(reader);
}

void ReadTemplate(TBaseCharacter& C, const QString& Text) {
    TJsonTokenReader reader(Text);
    C.LoadTemplateFromJSON(reader); // a template file: the reader at the document's start
}

// Each test gets a new catalogue with three known titles. No test hands it to a character, yet
// titles read from JSON come back as these same pointers, so the entries must exist before any
// text is read.
class CharacterJsonTest : public ::testing::Test {
protected:
    CharacterJsonTest() {
        Hammer = Catalogue.AddWeapon("Hammer");
        Mail = Catalogue.AddArmor("Chain Mail");
        Buckler = Catalogue.AddAuxArmor("Buckler");
    }
    // These values and character.json must agree: a change to either one breaks the golden
    // comparison. The flags test also relies on the past conversation and the picture being set
    // here, as otherwise their absence would prove nothing.
    void FillSmith(TBaseCharacter& C) {
        C.Title = "Brom";
        C.ID = 7;
        C.TemplateTitle = "Blacksmith";
        C.DefaultConversation = "Hail.";
        C.X = 3;
        C.Y = 4;
        C.Description = "A burly smith.";
        // The inner quotes make the golden text cover escaping when writing and unescaping when
        // reading.
        C.VisualDescription = "Soot on his \"arms\".";
        C.PastConversation = "We spoke of iron.";
        C.Temperment = "Gruff";
        C.CampaignKnowledge = "The mine is haunted.";
        C.StoreTitle = "Brom's Forge";
        C.StoreDescription = "Blades and mail.";
        C.StoreType = stArmory;
        C.RoomTitle = "Forge";
        C.RoomDescription = "Hot and loud.";
        C.FRoomType = 2;
        C.LocationType = "Forge";
        C.InCustody = true;
        C.MaxHitPoints = 12;
        C.HitPoints = 10;
        C.MagicPoints = 0;
        C.MaxMagicPoints = 0;
        C.ArmourClass = 6;
        C.Dexterity = 11;
        C.Strength = 15;
        C.Intelligence = 9;
        C.Alignment = altGood;
        C.PersonalImageBytes = "iVBORw0KGgo=";
        C.FProficiency = 3;
        auto key = std::make_unique<TInventoryItem>();
        key->Title = "Iron Key";
        key->Description = "Opens the mine.";
        key->ID = 31;
        key->ItemType = itQuestItem;
        key->WasQuestItem = true;
        // The container takes ownership of the item, and key is null from here on. The three lists
        // below hold plain pointers to catalogue entries instead.
        C.Possesions->InventoryItems.push_back(std::move(key));
        C.Possesions->Weapons = {Hammer};
        C.Possesions->Armor = {Mail};
        C.Possesions->AuxArmor = {Buckler};
    }
    TFakeCatalogue Catalogue;
    TWeaponItem* Hammer;
    TArmorItem* Mail;
    TArmorAuxItem* Buckler;
};

TEST_F(CharacterJsonTest, InstanceFormMatchesTheGoldenTextAndReadsBack) {
    TBaseCharacter smith(true);
    FillSmith(smith);
    EXPECT_EQ(Instance(smith, true, false), Golden("character.json"));

    TBaseCharacter copy(true);
    ReadInstance(copy, Golden("character.json"));
    // Writing the copy again checks the reader across the whole form: a key it passed over would
    // leave a default in the copy, and the text would differ.
    EXPECT_EQ(Instance(copy, true, false), Golden("character.json"));
    // This compares pointers, so the title must have led to the catalogue's own entry and not to a
    // new weapon of the same name.
    EXPECT_EQ(copy.Possesions->Weapons, std::vector<TWeaponItem*>{Hammer});
    EXPECT_EQ(copy.Possesions->Armor, std::vector<TArmorItem*>{Mail});
    EXPECT_EQ(copy.FRoomType, 2);
    EXPECT_EQ(copy.StoreType, stArmory);
}

TEST_F(CharacterJsonTest, FlagsAndEmptyFieldsLeaveKeysOut) {
    TBaseCharacter smith(true);
    FillSmith(smith);
    // SaveImages is off and SaveForExport is on. FillSmith set both fields, so it is the flags
    // that keep the two keys out.
    QString export_ = Instance(smith, false, true);
    EXPECT_FALSE(export_.contains("\"Past Conversation\""));
    EXPECT_FALSE(export_.contains("\"Personal Image\""));

    TBaseCharacter plain(true);
    // Only weapons and armour are set, so every key in the list below belongs to a field still at
    // its starting value.
    plain.Possesions->Weapons = {Hammer};
    plain.Possesions->Armor = {Mail};
    QString text = Instance(plain, true, false);
    for (const char* absent : {"\"Store Title\"", "\"Store Description\"", "\"Store Type\"", "\"Temperament\"",
                               "\"Campaign Knowledge\"", "\"inventory\"", "\"aux armor\""})
        EXPECT_FALSE(text.contains(absent)) << absent;
    // The count is written even at zero, while the empty inventory array is left out. The closing
    // brace in the expected text shows that nothing follows the armor key when there is no
    // auxiliary armour.
    EXPECT_TRUE(text.contains("\"inventorycount\":0,\"weapons\":[\"Hammer\"],\"armor\":[\"Chain Mail\"]}"));
}

TEST_F(CharacterJsonTest, ReaderTakesOnlyValuesOfTheExpectedKind) {
    // One JSON text and what must hold after reading it. Where a value is to be skipped, Check
    // expects what a new character has, such as 1 hit point. Check is a std::function so that a
    // row can also hold a lambda that captures the fixture to reach Hammer.
    struct Case {
        const char* Name;
        const char* Json;
        std::function<void(const TBaseCharacter&)> Check;
    };
    // clang-format off
    const Case cases[] = {
        {"float HP is skipped", R"({"HP":12.0})", [](const TBaseCharacter& C) { EXPECT_EQ(C.HitPoints, 1); }},
        {"string flag is skipped", R"({"Female":"true"})", [](const TBaseCharacter& C) { EXPECT_FALSE(C.IsFemale); }},
        {"capitals", R"({"TITLE":"Ada","max HP":9})", [](const TBaseCharacter& C) {
             EXPECT_EQ(C.Title, "Ada");
             EXPECT_EQ(C.MaxHitPoints, 9);
         }},
        {"titles match case-sensitively", R"({"weapons":["hammer","Hammer",5,{"x":1}]})",
         [this](const TBaseCharacter& C) { EXPECT_EQ(C.Possesions->Weapons, std::vector<TWeaponItem*>{Hammer}); }},
        {"an unknown object is skipped whole", R"({"notes":{"title":"Wrong","hp":99},"title":"Right","hp":4})",
         [](const TBaseCharacter& C) {
             // The nested object carries the same key names with other values, so a title of Wrong
             // or 99 hit points would show that the reader had gone into it.
             EXPECT_EQ(C.Title, "Right");
             EXPECT_EQ(C.HitPoints, 4);
         }},
        {"an unknown array is skipped whole", R"({"tags":[{"title":"Wrong"}],"title":"Right"})",
         [](const TBaseCharacter& C) { EXPECT_EQ(C.Title, "Right"); }},
        {"boss is not a character key", R"({"boss":true})", [](const TBaseCharacter& C) { EXPECT_FALSE(C.IsBoss); }},
        {"inventory replaces the items", R"({"inventory":[{"title":"Rope"},7]})", [](const TBaseCharacter& C) {
             // The character starts with one blank item, so a reader that appended would leave
             // two. The number 7 in the array makes no item. ASSERT_EQ ends the lambda before the
             // index below could reach into an empty list.
             ASSERT_EQ(C.Possesions->InventoryItems.size(), 1u);
             EXPECT_EQ(C.Possesions->InventoryItems[0]->Title, "Rope");
         }},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TBaseCharacter character(true);
        character.Possesions->InventoryItems.push_back(std::make_unique<TInventoryItem>());
        ReadInstance(character, c.Json);
        c.Check(character);
    }
    // The reader stops at its own closing brace: what follows is the caller's.
    TJsonTokenReader reader(QStringLiteral(R"([{"title":"A"},{"title":"B"}])"));
    // The first Read lands on the array's bracket and the second on the first object's brace,
    // which is where LoadFromJSON expects the reader.
    reader.Read();
    reader.Read();
    TBaseCharacter first(true);
    first.LoadFromJSON(reader);
    // One more Read must give the brace of the second object. Had the load taken one token too
    // many, this would be a property name.
    ASSERT_TRUE(reader.Read());
    EXPECT_EQ(reader.TokenType(), TJsonToken::StartObject);
    EXPECT_EQ(first.Title, "A");
}

TEST_F(CharacterJsonTest, MonsterCharacterInstanceForm) {
    TMonsterCharacter chief;
    chief.Title = "Grashnak";
    chief.ID = 12;
    chief.TemplateTitle = "Orc";
    chief.X = 5;
    chief.Y = 6;
    chief.MovementType = charMTLair;
    chief.Description = "A scarred orc chief.";
    chief.VisualDescription = "Tusks and a broken helm.";
    chief.CampaignKnowledge = "Knows the cave.";
    chief.LocationType = "Lair";
    chief.MaxHitPoints = 20;
    chief.HitPoints = 18;
    chief.MagicPoints = 0;
    chief.MaxMagicPoints = 0;
    chief.ArmourClass = 5;
    chief.Dexterity = 10;
    chief.Strength = 16;
    chief.Intelligence = 8;
    chief.Alignment = altEvil;
    // Set so that the golden comparison would fail if the picture were written while SaveImages is
    // off.
    chief.PersonalImageBytes = "not written without images";
    chief.Possesions->Weapons = {Hammer};
    EXPECT_EQ(Instance(chief, false, false), Golden("monstercharacter.json"));

    TMonsterCharacter copy;
    ReadInstance(copy, Golden("monstercharacter.json"));
    EXPECT_EQ(Instance(copy, false, false), Golden("monstercharacter.json"));
    EXPECT_EQ(copy.MovementType, charMTLair);
    // This second read goes onto the filled copy. The store type and the flag have the right kind
    // of value, a number and a boolean, so they stay unset because a monster character does not
    // take those keys. Boss is the reverse: a monster takes it, a plain character ignores it.
    ReadInstance(copy, R"({"Boss":true,"Store Type":3,"Female":true})");
    EXPECT_TRUE(copy.IsBoss);
    EXPECT_EQ(copy.StoreType, stNone);
    EXPECT_FALSE(copy.IsFemale);
}

TEST_F(CharacterJsonTest, TemplateFormMatchesTheGoldenTextAndReadsBack) {
    TBaseCharacter smith(true);
    smith.Title = "Blacksmith";
    smith.Description = "Works the forge.";
    smith.VisualDescription = "Broad shoulders.";
    smith.LocationType = "Forge";
    smith.ArmourClass = 7;
    smith.GoldMin = 5;
    smith.GoldMax = 20;
    smith.HPMin = 8;
    smith.HPMax = 14;
    smith.IntMin = 6;
    smith.IntMax = 10;
    smith.DexMin = 8;
    smith.DexMax = 12;
    smith.StrMin = 12; // not part of the form
    smith.PrimarySkill = sklHandToHand;
    smith.SecondarySkill = sklTinkering;
    smith.StoreType = stArmory;
    smith.MeleeAttack = "Hammer";
    smith.MeleeMinDamage = 2;
    smith.MeleeMaxDamage = 7;
    EXPECT_EQ(Template(smith), Golden("template.json"));

    TBaseCharacter copy(true);
    ReadTemplate(copy, Golden("template.json"));
    EXPECT_EQ(Template(copy), Golden("template.json"));
    // The smith had a StrMin of 12. The copy still has the 4 of a new character, so the value was
    // neither written nor read.
    EXPECT_EQ(copy.StrMin, 4);
    EXPECT_EQ(copy.StrMax, 10);

    // The monster character's template form has no skill, store or party keys.
    TMonsterCharacter monster;
    QString monsterText = Template(monster);
    // Counts property names at any depth. The total pins the size of the monster form, so adding
    // or removing a key there means changing the number below.
    TJsonTokenReader reader(monsterText);
    int keys = 0;
    while (reader.Read())
        if (reader.TokenType() == TJsonToken::PropertyName)
            ++keys;
    EXPECT_EQ(keys, 23);
    EXPECT_FALSE(monsterText.contains("Skill"));
    EXPECT_FALSE(monsterText.contains("Allow In Party"));

    // Read with the reader already on the opening brace; the base keys it lacks
    // are passed over.
    TMonsterCharacter read;
    TJsonTokenReader onBrace(Golden("template.json"));
    ASSERT_TRUE(onBrace.Read());
    read.LoadTemplateFromJSON(onBrace);
    EXPECT_EQ(read.Title, "Blacksmith");
    EXPECT_EQ(read.HPMax, 14);
    // The golden text names a primary skill and a store type, yet the monster keeps its own
    // starting values, since it does not read those keys.
    EXPECT_EQ(read.PrimarySkill, sklNone);
    EXPECT_EQ(read.StoreType, stNone);
    EXPECT_FALSE(onBrace.Read()) << "the whole object was read";
}

TEST_F(CharacterJsonTest, TemplatePicturesAndTheAllowFlag) {
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QString icon = BitmapToBase64(picture);
    // A JSON string may not hold raw control characters, so each line break in the encoded picture
    // becomes its escape sequence. The reader turns it back before decoding.
    icon.replace("\r\n", "\\r\\n"); // as JSON text

    TBaseCharacter character(true);
    ReadTemplate(character, QStringLiteral(R"({"Icon3":"%1","Icon1":"","Allow In Party":"TRUE"})").arg(icon));
    // The number in the key picks the slot, one lower: Icon3 alone makes three frames. Slot 0
    // stays null because its text is empty, slot 1 because Icon2 is absent.
    ASSERT_EQ(character.Frames.size(), 3);
    EXPECT_TRUE(character.Frames[0].isNull());
    EXPECT_TRUE(character.Frames[1].isNull());
    EXPECT_EQ(character.Frames[2].pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(character.CanBePartyMember);

    // Read onto the same character, this fills slot 0 and keeps the list at three. The flag was
    // true from the read above, so "yes" must actively clear it, while "TRUE" in capitals had set
    // it.
    ReadTemplate(character, QStringLiteral(R"({"Icon1":"%1","Allow In Party":"yes"})").arg(icon));
    EXPECT_EQ(character.Frames.size(), 3);
    EXPECT_FALSE(character.Frames[0].isNull());
    EXPECT_FALSE(character.CanBePartyMember);

    // A picture that cannot be decoded reaches the caller.
    TBaseCharacter broken(true);
    EXPECT_ANY_THROW(ReadTemplate(broken, R"({"Icon1":"not a picture"})"));
}

} // namespace
