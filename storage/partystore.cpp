// The player's party between runs: one row of Party per member, and in PartyItems
// one row per weapon, armour piece or spell a member or the chest holds, plus one
// row with the chest's own JSON (its general items and fields).
#include "platform/jsontokens.h"
#include "platform/jsonwriter.h"
#include "platform/random.h"
#include "storage/columnbinding.h"
#include "storage/datamodule.h"
#include "storage/iconcolumns.h"
#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/gamecontext.h"
#include "world/party.h"
#include "world/spellitem.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <mutex>

namespace {

// PartyOrder, the pictures (Icon1 to Icon3) and the equipment are written apart.
const TTableBindings<TBaseCharacter>& PartyColumns() {
    using C = TBaseCharacter;
    static const TTableBindings<C> columns{
        TextColumn<C>("Title", &C::Title),
        TextColumn<C>("Description", &C::Description),
        IntColumn<C>("HP", &C::HitPoints),
        IntColumn<C>("HPMax", &C::MaxHitPoints),
        IntColumn<C>("INT", &C::Intelligence),
        IntColumn<C>("DEX", &C::Dexterity),
        IntColumn<C>("STR", &C::Strength),
        IntColumn<C>("MP", &C::MagicPoints),
        IntColumn<C>("MPMax", &C::MaxMagicPoints),
        BoolColumn<C>("IsFemale", &C::IsFemale),
        BoolColumn<C>("Poisoned", &C::Poisoned),
        IntColumn<C>("AdvPoints", &C::AdventurePoints),
        EnumColumn<C>("PrimarySkill", &C::PrimarySkill),
        EnumColumn<C>("SecondarySkill", &C::SecondarySkill),
        TextColumn<C>("ClassName", &C::ClassName),
        TextColumn<C>("Image", &C::PersonalImageBytes),
    };
    return columns;
}

// One PartyItems row: whose it is (-1: the chest) and the catalogue ID of the
// one object it stands for, or the chest's JSON.
class TPartyItemWriter {
public:
    explicit TPartyItemWriter(SQLite::Database& ADatabase)
        : FInsert(ADatabase, "INSERT INTO PartyItems (CharID, WeaponID, ArmorID, AuxArmorID, SpellID, Other) "
                             "VALUES (?, ?, ?, ?, ?, ?)") {}

    enum TKind { kWeapon = 0, kArmor, kAuxArmor, kSpell };

    template <class T>
    void Objects(int ACharID, TKind AKind, const std::vector<T*>& AObjects) {
        for (const T* object : AObjects) {
            int ids[4] = {-1, -1, -1, -1};
            ids[AKind] = object->ID;
            Write(ACharID, ids, QString());
        }
    }

    void Chest(const QString& AJson) { Text(-1, AJson); }

    void Text(int ACharID, const QString& AJson) {
        const int ids[4] = {-1, -1, -1, -1};
        Write(ACharID, ids, AJson);
    }

private:
    void Write(int ACharID, const int (&AIDs)[4], const QString& AOther) {
        FInsert.reset();
        FInsert.bind(1, ACharID);
        for (int i = 0; i < 4; ++i)
            FInsert.bind(2 + i, AIDs[i]);
        BindText(FInsert, 6, AOther);
        FInsert.exec();
    }

    SQLite::Statement FInsert;
};

template <class T>
void AppendByID(const TCatalogueList<T>& ACatalogue, int AID, std::vector<T*>& ATarget) {
    if (AID <= 0)
        return;
    if (T* found = ACatalogue.FindFirst([AID](const T& o) { return o.ID == AID; }))
        ATarget.push_back(found);
}

// Every item row but the escorts' row, which belongs to the adventure they
// were stored in rather than to the party's members or chest.
void DeletePartyItems(SQLite::Database& ADatabase) {
    SQLite::Statement remove(ADatabase, "DELETE FROM PartyItems WHERE CharID <> ?");
    remove.bind(1, TdmData::cEscortsCharID);
    remove.exec();
}

} // namespace

void TdmData::LoadParty(TParty* AParty) {
    if (!AParty)
        return;
    std::lock_guard lock(Lock());
    SQLite::Database& db = Connection();
    {
        SQLite::Statement select(db, "SELECT * FROM Party WHERE HP > 0 ORDER BY PartyOrder ASC, ID");
        TRowReader row(select);
        while (select.executeStep()) {
            TBaseCharacter* member = AParty->Add(std::make_unique<TBaseCharacter>(false));
            member->ID = row.Int("ID");
            for (const TColumnBinding<TBaseCharacter>& b : PartyColumns())
                b.Set(*member, row);
            ReadIconColumns(*member, row);
            // No equipment yet: callers work the class out again after loading.
            member->ArmourClass = member->CalculateArmourClass();
        }
    }

    if (!AParty->Chest)
        AParty->Chest = std::make_unique<TContainerOfInventory>(false);
    TContainerOfInventory& chest = *AParty->Chest;
    chest.InventoryItems.clear();

    SQLite::Statement select(db, "SELECT * FROM PartyItems ORDER BY ID");
    TRowReader row(select);
    while (select.executeStep()) {
        const int charID = row.Int("CharID");
        if (charID == cEscortsCharID)
            continue;
        if (charID < 1) {
            const QString other = row.Text("Other");
            if (!other.isEmpty()) {
                TJsonTokenReader reader(QStringLiteral("{") + other + QStringLiteral("}"));
                reader.Read();
                chest.LoadFromJSON(reader);
                continue;
            }
            AppendByID(FCommonWeapons, row.Int("WeaponID"), chest.Weapons);
            AppendByID(FCommonArmor, row.Int("ArmorID"), chest.Armor);
            AppendByID(FCommonAuxArmor, row.Int("AuxArmorID"), chest.AuxArmor);
            continue;
        }
        TBaseCharacter* member = AParty->FindCharacterByID(charID);
        if (!member)
            continue;
        AppendByID(FCommonWeapons, row.Int("WeaponID"), member->Possesions->Weapons);
        AppendByID(FCommonArmor, row.Int("ArmorID"), member->Possesions->Armor);
        AppendByID(FCommonAuxArmor, row.Int("AuxArmorID"), member->Possesions->AuxArmor);
        AppendByID(FSpells, row.Int("SpellID"), member->Spells);
    }

    if (chest.InventoryItems.empty()) {
        const int members = static_cast<int>(AParty->Characters().size());
        auto gold = std::make_unique<TInventoryItem>();
        gold->Title = QStringLiteral("Gold Coins");
        gold->Description = QStringLiteral("Gold Coins");
        gold->ItemType = itGold;
        gold->GoldCoins = Roll(8, 20) * (members > 0 ? members : 4);
        chest.InventoryItems.push_back(std::move(gold));
    }
}

// The whole party is written in one transaction: a failure part-way leaves the
// party stored before intact, and members that got their row in this save go
// back to having none, so the next save inserts them again. A party without
// members still has its chest written: the chest is the party's, not a member's,
// and waits for the members the player makes next.
// The members left behind are written after the others: every item row is
// replaced, so a member who is not written here loses its equipment and spells
// for good, and its row would keep the values of the last save it was in.
void TdmData::SaveParty(TParty* AParty, const TParty* ALeftBehind) {
    if (!AParty)
        return;
    std::vector<TBaseCharacter*> members = AParty->Characters();
    if (ALeftBehind)
        for (TBaseCharacter* member : ALeftBehind->Characters())
            if (std::find(members.begin(), members.end(), member) == members.end())
                members.push_back(member);
    std::lock_guard lock(Lock());
    SQLite::Database& db = WriteConnection();
    std::vector<TBaseCharacter*> inserted;
    try {
        TWriteTransaction transaction(db);
        int order = 0;
        for (TBaseCharacter* member : members) {
            if (member->InCustody)
                continue;
            if (member->ID == -1) {
                member->ID = InsertEmptyRow(db, "Party");
                inserted.push_back(member);
            }
            std::vector<TFieldValue> fields = BoundFields(*member, PartyColumns());
            fields.push_back({"PartyOrder", order});
            // A member whose row has gone is not stored again.
            if (!UpdateRow(db, "Party", member->ID, fields))
                continue;
            WriteIconColumns(db, "Party", *member);
            ++order;
        }

        // The escorts' row is kept while no adventure is open (the editor, the
        // levels at the welcome page): it is the only record of what they carry
        // once the adventure's own text is older than the party's rows.
        const TAdventure* adventure = GameContext()->ActiveAdventure();
        if (adventure)
            db.exec("DELETE FROM PartyItems");
        else
            DeletePartyItems(db);
        TPartyItemWriter items(db);
        // Item rows belong to Party rows. A member in custody has none: its ID is
        // the adventure's numbering, not the party's, so rows under it would be
        // handed to whichever stored member has that ID on loading (and doubled on
        // every save after). Its equipment goes into the escorts' row below. A
        // member without a row yet has no items stored: under ID -1 they would
        // pass for the chest's.
        for (const TBaseCharacter* member : members) {
            if (member->InCustody || member->ID < 1)
                continue;
            items.Objects(member->ID, TPartyItemWriter::kWeapon, member->Possesions->Weapons);
            items.Objects(member->ID, TPartyItemWriter::kArmor, member->Possesions->Armor);
            items.Objects(member->ID, TPartyItemWriter::kAuxArmor, member->Possesions->AuxArmor);
            items.Objects(member->ID, TPartyItemWriter::kSpell, member->Spells);
        }
        if (const TContainerOfInventory* chest = AParty->Chest.get()) {
            // The chest's members without the braces around them.
            TJsonTextWriter writer;
            chest->SaveToJSON(writer);
            items.Chest(writer.Text());
            items.Objects(-1, TPartyItemWriter::kWeapon, chest->Weapons);
            items.Objects(-1, TPartyItemWriter::kArmor, chest->Armor);
            items.Objects(-1, TPartyItemWriter::kAuxArmor, chest->AuxArmor);
        }
        // What an escort carries is stored with the party it was taken from or
        // given to, so that no save stores one side of a hand-over alone. An
        // adventure without a row yet has nothing to keep them for.
        if (adventure && adventure->ID > 0)
            items.Text(cEscortsCharID, EscortsJSON(*AParty, adventure->ID));
        transaction.Commit();
    } catch (...) {
        for (TBaseCharacter* member : inserted)
            member->ID = -1;
        throw;
    }
}

void TdmData::DeleteParty() {
    std::lock_guard lock(Lock());
    SQLite::Database& db = WriteConnection();
    TWriteTransaction transaction(db);
    db.exec("DELETE FROM Party");
    DeletePartyItems(db);
    transaction.Commit();
}

void TdmData::ReplaceParty(TParty* AParty) {
    std::lock_guard lock(Lock());
    TWriteTransaction transaction(WriteConnection());
    DeleteParty();
    SaveParty(AParty);
    transaction.Commit();
}

void TdmData::SaveAdventureAndParty(TAdventure* AAdventure, TParty* AParty, const TParty* ALeftBehind) {
    std::lock_guard lock(Lock());
    // A failure of the outer commit undoes rows the inner saves thought kept.
    const int adventureID = AAdventure ? AAdventure->ID : -1;
    std::vector<std::pair<TBaseCharacter*, int>> memberIDs;
    for (const TParty* party : {static_cast<const TParty*>(AParty), ALeftBehind})
        if (party)
            for (TBaseCharacter* member : party->Characters())
                memberIDs.emplace_back(member, member->ID);
    try {
        TWriteTransaction transaction(WriteConnection());
        SaveAdventure(AAdventure);
        SaveParty(AParty, ALeftBehind);
        transaction.Commit();
    } catch (...) {
        if (AAdventure)
            AAdventure->ID = adventureID;
        for (auto& [member, id] : memberIDs)
            member->ID = id;
        throw;
    }
}
