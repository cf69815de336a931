// The stored adventure and the quest notes of the play screen. The store keeps
// one adventure at a time; its locations, characters and quests travel inside the
// AdventureJSON column.
#include "platform/base64text.h"
#include "platform/passwordhash.h"
#include "storage/columnbinding.h"
#include "storage/datamodule.h"
#include "storage/questnote.h"
#include "world/adventure.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <mutex>

namespace {

// The password column is written apart: it holds the salted hash only.
const TTableBindings<TAdventure>& AdventureColumns() {
    using A = TAdventure;
    static const TTableBindings<A> columns{
        TextColumn<A>("Title", &A::Title),
        TextColumn<A>("Description", &A::Description),
        IntColumn<A>("MapX", &A::LastPosX),
        IntColumn<A>("MapY", &A::LastPosY),
        IntColumn<A>("LocationID", &A::LastLocation),
        BoolColumn<A>("BuildSuccess", &A::WasBuilt),
        IntColumn<A>("LastBuildStep", &A::LastBuildStep),
        TextColumn<A>("DescriptionFromAI", &A::DescriptionFromAI),
        TextColumn<A>("AdventureJSON", &A::AdventureJSON),
        TextColumn<A>("WildernessPrompt", &A::WildernessPrompt),
        TextColumn<A>("Advesary", &A::AdvesaryPrompt),
        BoolColumn<A>("Completed", &A::Completed),
    };
    return columns;
}

const TTableBindings<TQuestNoteItem>& QuestNoteColumns() {
    using Q = TQuestNoteItem;
    static const TTableBindings<Q> columns{
        TextColumn<Q>("Title", &Q::Title),         TextColumn<Q>("Notes", &Q::Notes),
        BoolColumn<Q>("Completed", &Q::Completed), BoolColumn<Q>("MainQuest", &Q::IsMainQuest),
        IntColumn<Q>("QuestID", &Q::QuestID),
    };
    return columns;
}

// A password column from before passwords were hashed holds the password as
// Base64 text; it is taken as the clear password and hashed at the next save.
void ReadPassword(TAdventure& AAdventure, const TRowReader& ARow) {
    const QString stored = ARow.Text("Password");
    if (stored.startsWith(QLatin1String("$argon2")))
        AAdventure.PasswordHash = stored;
    else
        AAdventure.Password = QString::fromUtf8(DecodeBase64Lines(stored));
}

// Saves one row, inserting it first for an object without one, in one
// transaction: a failure leaves no empty row behind, and the object goes back to
// having no row so that its next save inserts it again.
template <class T>
void SaveRowOrForget(SQLite::Database& ADatabase, const char* ATable, T& AObject,
                     const std::vector<TFieldValue>& AFields) {
    const int before = AObject.ID;
    try {
        TWriteTransaction transaction(ADatabase);
        SaveRow(ADatabase, ATable, AObject.ID, AFields);
        transaction.Commit();
    } catch (...) {
        AObject.ID = before;
        throw;
    }
}

void DeleteAdventureTables(SQLite::Database& ADatabase) {
    TWriteTransaction transaction(ADatabase);
    ADatabase.exec("DELETE FROM Adventures");
    ADatabase.exec("DELETE FROM QuestItems");
    transaction.Commit();
}

} // namespace

// The JSON and the hash are made before the lock is taken: both take long, and
// the builder thread that saves is the only one changing its adventure.
void TdmData::SaveAdventure(TAdventure* AItem) {
    if (!AItem)
        return;
    AItem->AdventureJSON = AItem->SaveToJSON(true, false);
    // A password given in this run is hashed once; the check keeps a hash that
    // no longer fits the password (set without SetPassword) from being stored.
    if (!AItem->Password.isEmpty() &&
        (AItem->PasswordHash.isEmpty() || !VerifyPassword(AItem->PasswordHash, AItem->Password)))
        AItem->PasswordHash = HashPassword(AItem->Password);
    std::vector<TFieldValue> fields = BoundFields(*AItem, AdventureColumns());
    fields.push_back({"Password", AItem->PasswordHash});
    std::lock_guard lock(Lock());
    SaveRowOrForget(WriteConnection(), "Adventures", *AItem, fields);
}

void TdmData::HoldAdventure(const TAdventure* AItem) {
    std::lock_guard lock(Lock());
    FAdventures.Hold(AItem);
}

// Of the list's earlier adventures only the held one stays alive: the main
// window plays it.
void TdmData::LoadAdventures() {
    std::lock_guard lock(Lock());
    LoadLargeBoundRows<TAdventure>(Connection(), "Adventures", "ORDER BY Title, ID", FAdventures, AdventureColumns(),
                                   {"Password"}, nullptr, &ReadPassword, {"AdventureJSON"});
    // The text names the adventure it was kept for; the open reads it for that one only.
    SQLite::Statement select(Connection(), "SELECT Other FROM PartyItems WHERE CharID = ? ORDER BY ID DESC LIMIT 1");
    select.bind(1, cEscortsCharID);
    const QString escorts = select.executeStep() ? QString::fromUtf8(select.getColumn(0).getText()) : QString();
    for (TAdventure* adventure : FAdventures.Items())
        adventure->StoredEscorts = escorts;
}

void TdmData::DeleteAdventures() {
    std::lock_guard lock(Lock());
    DeleteAdventureTables(WriteConnection());
}

// The store holds one adventure at a time, so deleting one deletes them all.
void TdmData::DeleteAdventure(TAdventure* AItem) {
    if (!AItem)
        return;
    std::lock_guard lock(Lock());
    DeleteAdventureTables(WriteConnection());
}

TQuestNoteItem* TdmData::AddQuestNote(std::unique_ptr<TQuestNoteItem> ANote) {
    if (!ANote)
        return nullptr;
    std::lock_guard lock(Lock());
    return FQuestNotes.Add(std::move(ANote));
}

void TdmData::SaveQuestNotes(TQuestNoteItem* AQuestItem) {
    if (!AQuestItem)
        return;
    std::lock_guard lock(Lock());
    SaveRowOrForget(WriteConnection(), "QuestItems", *AQuestItem, BoundFields(*AQuestItem, QuestNoteColumns()));
}

void TdmData::LoadQuestNotes() {
    std::lock_guard lock(Lock());
    LoadBoundRows(Connection(), "SELECT * FROM QuestItems ORDER BY Title, ID", FQuestNotes, QuestNoteColumns());
}

void TdmData::DeleteQuestNote(TQuestNoteItem* AQuestItem) {
    if (!AQuestItem)
        return;
    std::lock_guard lock(Lock());
    DeleteRowByID(WriteConnection(), "QuestItems", AQuestItem->ID);
}

bool TdmData::QuestItemAlreadyReceived(int ID) {
    if (ID < 0)
        return false;
    std::lock_guard lock(Lock());
    return FQuestNotes.FindFirst([ID](const TQuestNoteItem& n) { return n.QuestID == ID && n.Notes != cSelfNote; }) !=
           nullptr;
}
