#include "storagefixture.h"

#include "platform/random.h"
#include "storage/partyediting.h"
#include "tests/support/fakegamecontext.h"
#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/party.h"
#include "world/spellitem.h"
#include "world/weaponitem.h"

#include <functional>

namespace {

QImage Tile(QRgb AColour) {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(AColour);
    return image;
}

QRgb Colour(const QImage& AImage) { return AImage.pixel(5, 5) & 0xFFFFFF; }

std::unique_ptr<TInventoryItem> Item(TInventoryType AType, const QString& ATitle, int AHitPoints, int AGold = 0) {
    auto item = std::make_unique<TInventoryItem>();
    item->ItemType = AType;
    item->Title = ATitle;
    item->HitPoints = AHitPoints;
    item->GoldCoins = AGold;
    return item;
}

TBaseCharacter* Member(TParty& AParty, const QString& ATitle, int AHitPoints) {
    TBaseCharacter* member = AParty.Add(std::make_unique<TBaseCharacter>(false));
    member->Title = ATitle;
    member->HitPoints = AHitPoints;
    return member;
}

// Every stored fact of a member but its equipment and pictures.
QString Facts(const TBaseCharacter& c) {
    return QStringList{c.Title, c.Description, c.ClassName, c.PersonalImageBytes}.join('|') +
           QStringLiteral("|%1/%2 %3/%4 %5 %6 %7 %8 %9 %10 %11/%12")
               .arg(c.HitPoints)
               .arg(c.MaxHitPoints)
               .arg(c.MagicPoints)
               .arg(c.MaxMagicPoints)
               .arg(c.Intelligence)
               .arg(c.Dexterity)
               .arg(c.Strength)
               .arg(c.IsFemale)
               .arg(c.Poisoned)
               .arg(c.AdventurePoints)
               .arg(int(c.PrimarySkill))
               .arg(int(c.SecondarySkill));
}

class PartyStorageTest : public StorageTest {
protected:
    void SetUp() override {
        Module = Start();
        Module->LoadCommonAuxArmor();
        InstallDataModule(Module.get());
    }
    void TearDown() override { InstallDataModule(nullptr); }

    std::unique_ptr<TParty> Reload() {
        auto party = std::make_unique<TParty>();
        Module->LoadParty(party.get());
        return party;
    }

    TWeaponItem* Weapon(int AIndex) const { return Module->CommonWeapons().at(AIndex); }
    TArmorItem* Armor(int AIndex) const { return Module->CommonArmor().at(AIndex); }
    TArmorAuxItem* AuxArmor(int AIndex) const { return Module->CommonAuxArmor().at(AIndex); }
    TSpellItem* Spell(int AIndex) const { return Module->CommonSpells().at(AIndex); }

    // A fresh module on the same file, as the next run of the game opens it: the
    // catalogue objects are new ones, so equipment is compared by title.
    std::unique_ptr<TParty> Reopen() {
        Module.reset();
        InstallDataModule(nullptr);
        Module = Start();
        Module->LoadCommonAuxArmor();
        InstallDataModule(Module.get());
        return Reload();
    }

    // A character as the adventure's custody list gives it back to the party:
    // with the adventure's ID and its own kit.
    static TBaseCharacter* AddCaptive(TParty& AParty, int AID, std::vector<TWeaponItem*> AWeapons,
                                      std::vector<TArmorItem*> AArmor) {
        auto captive = std::make_unique<TBaseCharacter>(true);
        captive->ID = AID;
        captive->Title = QStringLiteral("Captive %1").arg(AID);
        captive->HitPoints = 5;
        captive->InCustody = true;
        if (!captive->Possesions)
            captive->Possesions = std::make_unique<TContainerOfInventory>(false);
        captive->Possesions->Weapons = std::move(AWeapons);
        captive->Possesions->Armor = std::move(AArmor);
        return AParty.Add(std::move(captive));
    }

    // The item rows each stored member has, as "CharID:count".
    std::string RowsPerMember() const {
        return Texts(
                   "SELECT CharID || ':' || COUNT(*) FROM PartyItems WHERE CharID > 0 GROUP BY CharID ORDER BY CharID")
            .join(' ')
            .toStdString();
    }

    std::unique_ptr<TdmData> Module;
};

// Every member's title, ID and equipment by title, in party order.
std::string Kits(const TParty& AParty) {
    QStringList kits;
    for (const TBaseCharacter* member : AParty.Characters()) {
        QStringList items;
        for (const TWeaponItem* weapon : member->Possesions->Weapons)
            items << weapon->Title;
        for (const TArmorItem* armor : member->Possesions->Armor)
            items << armor->Title;
        for (const TArmorAuxItem* armor : member->Possesions->AuxArmor)
            items << armor->Title;
        for (const TSpellItem* spell : member->Spells)
            items << spell->Title;
        kits << QStringLiteral("%1 #%2: %3").arg(member->Title).arg(member->ID).arg(items.join(", "));
    }
    return kits.join(" | ").toStdString();
}

} // namespace

TEST_F(PartyStorageTest, PartyRoundTripGivesBackMembersFramesEquipmentGoldAndChest) {
    TParty party;
    TBaseCharacter* mage = Member(party, "Ilsa O'Dell", 7);
    mage->Description = "Quotes ' and \"";
    mage->ClassName = "Wizard";
    mage->MaxHitPoints = 9;
    mage->MagicPoints = 4;
    mage->MaxMagicPoints = 11;
    mage->Intelligence = 17;
    mage->Dexterity = 13;
    mage->Strength = 8;
    mage->IsFemale = true;
    mage->Poisoned = true;
    mage->AdventurePoints = 250;
    mage->PrimarySkill = sklSorcery;
    mage->SecondarySkill = sklTinkering;
    mage->PersonalImageBytes = "iVBORw0KGgo=";
    mage->Frames = {Tile(0xff0000), Tile(0x00ff00), Tile(0x0000ff), Tile(0xffffff)};
    mage->Possesions->Weapons = {Weapon(0), Weapon(3)};
    mage->Possesions->Armor = {Armor(1)};
    mage->Possesions->AuxArmor = {AuxArmor(0)};
    mage->Spells = {Spell(2), Spell(0)};
    TBaseCharacter* fighter = Member(party, "Brom", 12);
    fighter->Possesions->Weapons = {Weapon(0)}; // the same catalogue weapon as the mage's
    party.Chest->InventoryItems.push_back(Item(itGold, "Gold", 0, 123));
    party.Chest->InventoryItems.push_back(Item(itRation, "Rations", 14));
    party.Chest->Weapons = {Weapon(5)};
    party.Chest->AuxArmor = {AuxArmor(0)}; // auxiliary armour but no body armour

    Module->SaveParty(&party);
    EXPECT_EQ(mage->ID, 1);
    EXPECT_EQ(fighter->ID, 2);
    EXPECT_EQ(Texts("SELECT Title || ':' || PartyOrder FROM Party ORDER BY ID"),
              QStringList({"Ilsa O'Dell:0", "Brom:1"}));

    auto loaded = Reload();
    ASSERT_EQ(loaded->Characters().size(), 2u);
    const TBaseCharacter* mage2 = loaded->Characters()[0];
    const TBaseCharacter* fighter2 = loaded->Characters()[1];
    EXPECT_EQ(mage2->ID, 1);
    EXPECT_EQ(Facts(*mage2), Facts(*mage));
    EXPECT_EQ(Facts(*fighter2), Facts(*fighter));
    // The first three frames only.
    ASSERT_EQ(mage2->Frames.size(), 3);
    EXPECT_EQ(QList<QRgb>({Colour(mage2->Frames[0]), Colour(mage2->Frames[1]), Colour(mage2->Frames[2])}),
              QList<QRgb>({0xff0000, 0x00ff00, 0x0000ff}));
    EXPECT_TRUE(fighter2->Frames.isEmpty());
    // Equipment comes back as the catalogue's own objects, in list order.
    EXPECT_EQ(mage2->Possesions->Weapons, mage->Possesions->Weapons);
    EXPECT_EQ(mage2->Possesions->Armor, mage->Possesions->Armor);
    EXPECT_EQ(mage2->Possesions->AuxArmor, mage->Possesions->AuxArmor);
    EXPECT_EQ(mage2->Spells, mage->Spells);
    EXPECT_EQ(fighter2->Possesions->Weapons.at(0), mage2->Possesions->Weapons.at(0));
    // The chest: its general items from its JSON, its equipment from its rows.
    const TContainerOfInventory& chest = *loaded->Chest;
    EXPECT_FALSE(chest.TreasureChest);
    ASSERT_EQ(chest.InventoryItems.size(), 2u);
    EXPECT_EQ(chest.InventoryItems[0]->ItemType, itGold);
    EXPECT_EQ(chest.InventoryItems[0]->GoldCoins, 123);
    EXPECT_EQ(chest.InventoryItems[1]->ItemType, itRation);
    EXPECT_EQ(chest.InventoryItems[1]->HitPoints, 14);
    EXPECT_EQ(chest.Weapons, party.Chest->Weapons);
    EXPECT_TRUE(chest.Armor.empty());
    EXPECT_EQ(chest.AuxArmor, party.Chest->AuxArmor);
    // The chest row holds the chest's members without braces.
    const QStringList other = Texts("SELECT Other FROM PartyItems WHERE CharID = -1 AND Other <> ''");
    ASSERT_EQ(other.size(), 1);
    EXPECT_TRUE(other[0].startsWith("\"unlockattemptsby\":"));
}

TEST_F(PartyStorageTest, DeadMembersStayOutAndAChestWithoutGeneralItemsGetsStartingGold) {
    TParty party;
    Member(party, "Alive", 1);
    Member(party, "Dead", 0);
    Member(party, "Also alive", 5);
    party.Chest->Weapons = {Weapon(1)};
    Module->SaveParty(&party);

    TRandomService::Instance().Script({13});
    auto loaded = Reload();
    TRandomService::Instance().ClearScript();
    ASSERT_EQ(loaded->Characters().size(), 2u);
    EXPECT_EQ(loaded->Characters()[1]->Title, "Also alive");
    ASSERT_EQ(loaded->Chest->InventoryItems.size(), 1u);
    EXPECT_EQ(loaded->Chest->InventoryItems[0]->ItemType, itGold);
    EXPECT_EQ(loaded->Chest->InventoryItems[0]->GoldCoins, 13 * 2);
    EXPECT_EQ(loaded->Chest->Weapons, std::vector<TWeaponItem*>({Weapon(1)}));

    // Nothing stored: no members and gold for four.
    Module->DeleteParty();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Party") + Count("SELECT COUNT(*) FROM PartyItems"), 0);
    for (int i = 0; i < 20; ++i) {
        auto empty = Reload();
        EXPECT_TRUE(empty->Characters().empty());
        const int gold = empty->Chest->InventoryItems.at(0)->GoldCoins;
        EXPECT_TRUE(gold >= 32 && gold <= 80 && gold % 4 == 0) << gold;
    }
}

TEST_F(PartyStorageTest, MembersInCustodyLeaveTheirRowAsItWasAndStoreNoItems) {
    TParty party;
    Member(party, "First", 5);
    TBaseCharacter* captive = Member(party, "Captive", 5);
    Member(party, "Third", 5);
    Module->SaveParty(&party);

    captive->InCustody = true;
    captive->Possesions->Weapons = {Weapon(2)};
    captive->HitPoints = 99;
    party.Characters()[2]->Title = "Third, renamed";
    Module->SaveParty(&party);
    EXPECT_EQ(Texts("SELECT Title || ':' || PartyOrder || ':' || HP FROM Party ORDER BY ID"),
              QStringList({"First:0:5", "Captive:1:5", "Third, renamed:1:5"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PartyItems WHERE CharID = 2"), 0);

    // A new member in custody has no row, so its equipment is not stored at all
    // (it would otherwise pass for the chest's).
    TBaseCharacter* stranger = Member(party, "Stranger", 5);
    stranger->InCustody = true;
    stranger->Possesions->Weapons = {Weapon(4)};
    Module->SaveParty(&party);
    EXPECT_EQ(stranger->ID, -1);
    auto loaded = Reload();
    EXPECT_TRUE(loaded->Chest->Weapons.empty());
    ASSERT_EQ(loaded->Characters().size(), 3u); // the captive's old row is still loaded
}

// A captive keeps the ID its adventure gave it, which is often a stored member's
// (both are numbered from 1). Its kit travels with the adventure, and none of it
// lands on that member, however many times the game is saved and opened again.
TEST_F(PartyStorageTest, CaptivesWithAMembersIDGiveThatMemberNothingAcrossSavesAndReopenings) {
    auto party = std::make_unique<TParty>();
    Member(*party, "Aldo", 9)->Possesions->Weapons = {Weapon(3)};
    TBaseCharacter* brom = Member(*party, "Brom", 9);
    brom->Possesions->Weapons = {Weapon(0)};
    brom->Possesions->AuxArmor = {AuxArmor(0)};
    brom->Spells = {Spell(1)};
    Member(*party, "Cara", 9);
    Member(*party, "Dun", 9)->Possesions->Armor = {Armor(0)};
    Module->SaveParty(party.get());
    const std::string kits = Kits(*party);
    ASSERT_EQ(kits,
              QStringList({"Aldo #1: " + Weapon(3)->Title,
                           "Brom #2: " + QStringList{Weapon(0)->Title, AuxArmor(0)->Title, Spell(1)->Title}.join(", "),
                           "Cara #3: ", "Dun #4: " + Armor(0)->Title})
                  .join(" | ")
                  .toStdString());

    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        // Taken in with J: the first on a stored member's ID, the second on the
        // ID of a member without items, the third on no member's.
        AddCaptive(*party, 2, {Module->CommonWeapons().at(1)}, {Module->CommonArmor().at(1)});
        AddCaptive(*party, 3, {Module->CommonWeapons().at(1)}, {});
        AddCaptive(*party, 9, {Module->CommonWeapons().at(2)}, {});
        Module->SaveParty(party.get());
        EXPECT_EQ(RowsPerMember(), "1:1 2:3 4:1");
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Party"), 4);
        party = Reopen();
        EXPECT_EQ(Kits(*party), kits);
    }
}

// A party stored by a save that wrote a captive's kit under a member's ID: those
// rows cannot be told from the member's own, so the member loads with them as
// before, and no save adds to them again.
TEST_F(PartyStorageTest, APartyStoredWithACaptivesCopiesGetsNoMoreOfThem) {
    auto party = std::make_unique<TParty>();
    Member(*party, "Aldo", 9);
    Member(*party, "Brom", 9)->Possesions->Weapons = {Weapon(3)};
    Module->SaveParty(party.get());
    {
        SQLite::Database db(DataPath("TorvelAdventure.db").toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement copy(db, "INSERT INTO PartyItems (CharID, WeaponID, ArmorID, AuxArmorID, SpellID, Other) "
                                   "VALUES (?, ?, ?, -1, -1, '')");
        for (const auto& [weapon, armor] : {std::pair{Weapon(1)->ID, -1}, std::pair{-1, Armor(1)->ID}}) {
            copy.reset();
            copy.bind(1, 2);
            copy.bind(2, weapon);
            copy.bind(3, armor);
            copy.exec();
        }
    }
    const std::string kits = "Aldo #1:  | Brom #2: " +
                             QStringList{Weapon(3)->Title, Weapon(1)->Title, Armor(1)->Title}.join(", ").toStdString();

    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        party = Reopen();
        EXPECT_EQ(Kits(*party), kits);
        AddCaptive(*party, 2, {Module->CommonWeapons().at(1)}, {Module->CommonArmor().at(1)});
        Module->SaveParty(party.get());
        EXPECT_EQ(RowsPerMember(), "2:3");
    }
}

// A member dropped off in a place is still the player's: saves made while it
// waits keep its row and its equipment, also the first one after it left and
// after it changed, and a fresh module on the same file gives it all back.
TEST_F(PartyStorageTest, MembersLeftBehindKeepTheirEquipmentAndSpellsAcrossSaves) {
    TParty party;
    TParty leftBehind;
    Member(party, "Aldo", 9)->Possesions->Weapons = {Weapon(1)};
    TBaseCharacter* mage = Member(party, "Ilsa", 7);
    mage->Possesions->Weapons = {Weapon(0)};
    mage->Possesions->Armor = {Armor(0)};
    Module->SaveParty(&party, &leftBehind);

    // Changed after that save, then left behind (the party keeps owning nothing of it).
    mage->Possesions->AuxArmor = {AuxArmor(0)};
    mage->Spells = {Spell(1), Spell(0)};
    mage->HitPoints = 5;
    std::unique_ptr<TBaseCharacter> dropped = party.Remove(mage);
    leftBehind.Add(std::move(dropped));
    // A member found in both is written once.
    leftBehind.AddReference(party.Characters()[0]);
    Module->SaveParty(&party, &leftBehind);
    Module->SaveParty(&party, &leftBehind);
    EXPECT_EQ(Texts("SELECT Title || ':' || PartyOrder || ':' || HP FROM Party ORDER BY ID"),
              QStringList({"Aldo:0:9", "Ilsa:1:5"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PartyItems WHERE CharID = 1"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PartyItems WHERE CharID = 2"), 5);

    Module.reset();
    InstallDataModule(nullptr);
    Module = Start();
    Module->LoadCommonAuxArmor();
    InstallDataModule(Module.get());
    auto loaded = Reload();
    ASSERT_EQ(loaded->Characters().size(), 2u);
    const TBaseCharacter* back = loaded->Characters()[1];
    EXPECT_EQ(back->Title, "Ilsa");
    EXPECT_EQ(back->HitPoints, 5);
    EXPECT_EQ(back->Possesions->Weapons, std::vector<TWeaponItem*>({Weapon(0)}));
    EXPECT_EQ(back->Possesions->Armor, std::vector<TArmorItem*>({Armor(0)}));
    EXPECT_EQ(back->Possesions->AuxArmor, std::vector<TArmorAuxItem*>({AuxArmor(0)}));
    EXPECT_EQ(back->Spells, std::vector<TSpellItem*>({Spell(1), Spell(0)}));
    EXPECT_EQ(loaded->Characters()[0]->Possesions->Weapons, std::vector<TWeaponItem*>({Weapon(1)}));
}

TEST_F(PartyStorageTest, FailureInsideSaveLeavesTheStoredPartyAsItWas) {
    TParty party;
    TBaseCharacter* first = Member(party, "First", 5);
    first->Possesions->Weapons = {Weapon(0)};
    party.Chest->InventoryItems.push_back(Item(itGold, "Gold", 0, 40));
    Module->SaveParty(&party);

    first->HitPoints = 2;
    first->Possesions->Weapons = {Weapon(6)};
    TBaseCharacter* recruit = Member(party, "Recruit", 8);
    party.Chest->InventoryItems[0]->GoldCoins = 7;
    // The chest row is the last but its equipment: the members are rewritten and
    // the old items deleted by then.
    FailWritesTo("PartyItems", "INSERT", "NEW.Other <> ''");
    EXPECT_THROW(Module->SaveParty(&party), std::exception);
    EXPECT_EQ(recruit->ID, -1); // its row went with the transaction
    StopFailing();

    auto loaded = Reload();
    ASSERT_EQ(loaded->Characters().size(), 1u);
    EXPECT_EQ(loaded->Characters()[0]->HitPoints, 5);
    EXPECT_EQ(loaded->Characters()[0]->Possesions->Weapons, std::vector<TWeaponItem*>({Weapon(0)}));
    EXPECT_EQ(loaded->Chest->InventoryItems.at(0)->GoldCoins, 40);

    Module->SaveParty(&party);
    EXPECT_EQ(recruit->ID, 2); // the identity of the rolled-back row is handed out again
    loaded = Reload();
    ASSERT_EQ(loaded->Characters().size(), 2u);
    EXPECT_EQ(loaded->Chest->InventoryItems.at(0)->GoldCoins, 7);
}

TEST_F(PartyStorageTest, EquipmentGoneFromTheCatalogueAndBrokenChestTexts) {
    TParty party;
    TBaseCharacter* member = Member(party, "Holder", 5);
    member->Possesions->Weapons = {Weapon(0), Weapon(1)};
    member->Frames = {QImage(), Tile(0x123456)}; // the first picture is missing
    Module->SaveParty(&party);
    Module->DeleteWeapon(Weapon(0));
    Module->LoadCommonWeapons();
    auto loaded = Reload();
    ASSERT_EQ(loaded->Characters().size(), 1u);
    ASSERT_EQ(loaded->Characters()[0]->Possesions->Weapons.size(), 1u);
    EXPECT_EQ(loaded->Characters()[0]->Possesions->Weapons[0]->Title, "Short Sword");
    ASSERT_EQ(loaded->Characters()[0]->Frames.size(), 1);
    EXPECT_EQ(Colour(loaded->Characters()[0]->Frames[0]), 0x123456u);

    Exec("UPDATE PartyItems SET Other = '\"inventory\": [' WHERE Other <> ''");
    TParty broken;
    EXPECT_THROW(Module->LoadParty(&broken), std::exception);
    EXPECT_EQ(broken.Characters().size(), 1u); // the members read before the fault stay

    Module->SaveParty(nullptr);
    TParty nobody;
    Module->SaveParty(&nobody);
    Module->LoadParty(nullptr);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Party"), 1);
}

// The party editor's deletions go through the store; the chest stays with the
// party until it is cleared, also when its last member goes.
TEST_F(PartyStorageTest, DeletingMembersKeepsTheChestAndClearingEmptiesIt) {
    TParty party;
    Member(party, "Ana", 5);
    Member(party, "Bo", 5);
    party.Chest->InventoryItems.push_back(Item(itGold, "Gold", 0, 120));
    party.Chest->InventoryItems.push_back(Item(itQuestItem, "Ember Crown", 0));
    party.Chest->Weapons = {Weapon(1)};
    Module->SaveParty(&party);
    auto chestOf = [](const TParty& AParty) {
        QStringList facts;
        for (const auto& item : AParty.Chest->InventoryItems)
            facts << QStringLiteral("%1:%2").arg(item->Title).arg(item->GoldCoins);
        for (const TWeaponItem* weapon : AParty.Chest->Weapons)
            facts << weapon->Title;
        return facts;
    };
    const QStringList chest = chestOf(party);

    DeletePartyMember(*Module, party, party.Characters()[1]);
    ASSERT_EQ(party.Characters().size(), 1u);
    EXPECT_EQ(chestOf(party), chest);
    DeletePartyMember(*Module, party, party.Characters()[0]);
    EXPECT_TRUE(party.Characters().empty());
    EXPECT_EQ(chestOf(party), chest);
    auto stored = Reload();
    EXPECT_TRUE(stored->Characters().empty());
    EXPECT_EQ(chestOf(*stored), chest);

    ClearParty(*Module, party);
    EXPECT_TRUE(chestOf(party).isEmpty());
    stored = Reload();
    ASSERT_EQ(stored->Chest->InventoryItems.size(), 1u); // fresh starting gold only
    EXPECT_EQ(stored->Chest->InventoryItems[0]->ItemType, itGold);
    EXPECT_TRUE(stored->Chest->Weapons.empty());
}

// Each editor command stores the party whole or leaves the file, the party and
// its chest as they were; a later command that succeeds stores only itself.
TEST_F(PartyStorageTest, AnEditorCommandThatCannotBeStoredChangesNothing) {
    TParty party;
    for (const char* title : {"Ana", "Bo", "Cy", "Dee"})
        Member(party, title, 5)->Possesions->Weapons = {Weapon(0), Weapon(1), Weapon(2)};
    party.Chest->InventoryItems.push_back(Item(itGold, "Gold", 0, 120));
    party.Chest->Weapons = {Weapon(3)};
    Module->SaveParty(&party);
    const char* everyRow = "SELECT group_concat(r, ';') FROM (SELECT ID || ',' || Title || ',' || PartyOrder AS r "
                           "FROM Party UNION ALL SELECT CharID || ',' || WeaponID || ',' || Other FROM PartyItems)";
    const QStringList stored = Texts(everyRow);
    const std::vector<TBaseCharacter*> members = party.Characters();
    auto ids = [&] {
        std::vector<int> result;
        for (const TBaseCharacter* member : party.Characters())
            result.push_back(member->ID);
        return result;
    };
    const std::vector<int> before = ids();

    struct TCase {
        const char* Name;
        const char* Table;
        const char* Event;
        const char* Condition;
        std::function<void()> Command;
    };
    const TCase cases[] = {
        // The old rows are gone by then, inside the command.
        {"delete, new member rows refused", "Party", "INSERT", "1",
         [&] { DeletePartyMember(*Module, party, members[1]); }},
        {"delete, chest row refused", "PartyItems", "INSERT", "NEW.Other <> ''",
         [&] { DeletePartyMember(*Module, party, members[0]); }},
        {"delete of the last, refused", "PartyItems", "INSERT", "1",
         [&] { DeletePartyMember(*Module, party, members[3]); }},
        {"clear, chest row refused", "PartyItems", "INSERT", "1", [&] { ClearParty(*Module, party); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FailWritesTo(c.Table, c.Event, c.Condition);
        EXPECT_THROW(c.Command(), std::exception);
        StopFailing();
        EXPECT_EQ(Texts(everyRow), stored);
        EXPECT_EQ(party.Characters(), members);
        EXPECT_EQ(ids(), before);
        EXPECT_EQ(party.Chest->InventoryItems.size(), 1u);
        EXPECT_EQ(party.Chest->Weapons, std::vector<TWeaponItem*>({Weapon(3)}));
        for (const TBaseCharacter* member : members)
            EXPECT_EQ(member->Possesions->Weapons.size(), 3u);
    }

    DeletePartyMember(*Module, party, members[2]);
    auto loaded = Reload();
    ASSERT_EQ(loaded->Characters().size(), 3u);
    EXPECT_EQ(loaded->Characters()[1]->Title, "Bo");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PartyItems WHERE WeaponID > 0"), 10);

    // The defeat's clearing empties the fallen party whatever the store says.
    FailWritesTo("PartyItems", "INSERT", "1");
    EXPECT_THROW(ClearFallenParty(*Module, party), std::exception);
    StopFailing();
    EXPECT_TRUE(party.Characters().empty());
    EXPECT_EQ(Reload()->Characters().size(), 3u);
}

// What an escort carries is stored with the party, under a key no member or
// chest row has, for the adventure open at the save; a save or delete with no
// adventure open keeps it, and the party's load never hands it to anyone.
TEST_F(PartyStorageTest, AnEscortsKitIsKeptForItsAdventureAndForNoMember) {
    TFakeGameContext context;
    TAdventure adventure;
    context.Adventure = &adventure;
    Module->SaveAdventure(&adventure); // its row gives it its ID
    TParty party;
    Member(party, "Ana", 5);
    TBaseCharacter* escort = Member(party, "Jory", 4);
    escort->ID = 1; // the adventure's numbering; Ana's row is 1 too
    escort->InCustody = true;
    escort->Possesions->Weapons = {Weapon(1)};
    Module->SaveParty(&party);
    ASSERT_EQ(party.Characters()[0]->ID, 1);
    const QStringList kept = Texts("SELECT Other FROM PartyItems WHERE CharID = -2");
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0], EscortsJSON(party, adventure.ID));
    EXPECT_TRUE(kept[0].contains(QStringLiteral("\"adventure\":%1").arg(adventure.ID)));
    EXPECT_TRUE(kept[0].contains("Jory"));

    auto loaded = Reload();
    ASSERT_EQ(loaded->Characters().size(), 1u);
    EXPECT_TRUE(loaded->Characters()[0]->Possesions->Weapons.empty());
    EXPECT_TRUE(loaded->Chest->Weapons.empty());

    context.Adventure = nullptr;
    party.Remove(escort);
    Module->SaveParty(&party);
    Module->DeleteParty();
    EXPECT_EQ(Texts("SELECT Other FROM PartyItems WHERE CharID = -2"), kept);
    Module->LoadAdventures();
    ASSERT_EQ(Module->Adventures().size(), 1u);
    EXPECT_EQ(Module->Adventures()[0]->StoredEscorts, kept[0]);
}
