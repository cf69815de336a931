// The three picture prompts.
#include "storage/datamodule.h"
#include "storage/sqlrow.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace {

// Put into a prompt whose row is still empty; they reach the table only when
// the art editor saves the prompts.
const char* const cBuiltInNPCArtPrompt =
    "A high-fantasy character illustration in a dynamic and detailed digital art style set in a "
    "medieval world. The style is richly detailed and atmospheric, with natural lighting, worn "
    "textures, and subdued earthy tones. The character is depicted with realistic features, subtle "
    "expressions, and period-appropriate clothing or armor. The setting hints at a world shaped by "
    "old magic.";
const char* const cBuiltInMonsterArtPrompt =
    "A high-fantasy monster illustration in a dynamic and detailed digital art style, similar to "
    "modern RPG concept art. The advesary should be depicted in an action pose with expressive "
    "features. The background should be a mystical or battle-themed setting, filled with magical "
    "effects, glowing elements, and atmospheric lighting that enhances the dramatic tone. The color "
    "palette should be rich and vibrant, with strong contrasts to emphasize the fantasy aesthetic. "
    "The scene should convey a sense of motion and adventure, capturing the epic nature of fantasy "
    "role-playing games.";
const char* const cBuiltInPartyArtPrompt =
    "A high-fantasy character illustration in a dynamic and detailed digital art style, similar to "
    "modern RPG concept art. The character should be depicted in an action pose with expressive "
    "facial features, wearing intricately designed armor or robes with ornate patterns and "
    "textures. The background should be a mystical or battle-themed setting, filled with magical "
    "effects, glowing elements, and atmospheric lighting that enhances the dramatic tone. The color "
    "palette should be rich and vibrant, with strong contrasts to emphasize the fantasy aesthetic. "
    "The art style should be realistic yet stylized, with sharp details in the characters "
    "equipment, facial expressions, and magical effects. The scene should convey a sense of motion "
    "and adventure, capturing the epic nature of fantasy role-playing games.";

} // namespace

// Fills the three members in two passes: the table's rows first, then the built-in text for
// whichever prompt is still empty. A member whose title has no row keeps what it held before,
// which on a first load is ID 0 and no text.
void TdmData::LoadArtPrompts() {
    std::lock_guard lock(Lock());
    SQLite::Statement select(Connection(), "SELECT * FROM ArtPrompts ORDER BY Title");
    TRowReader row(select);
    while (select.executeStep()) {
        const QString title = row.Text("Title");
        // The match is exact and case-sensitive, so a row titled "npc" gets no target and is
        // passed over.
        TArtPromptItem* target = title == QLatin1String("NPC")       ? &NPCArtPrompt
                                 : title == QLatin1String("Monster") ? &MonsterArtPrompt
                                 : title == QLatin1String("Party")   ? &PartyArtPrompt
                                                                     : nullptr;
        // Replaces the whole item, so the row's ID comes along and SaveArtPrompts can find the row
        // later. Were a title stored twice, the row read last would win.
        if (target)
            *target = {row.Int("ID"), title, row.Text("Prompt")};
    }
    // The pairs hold pointers, so the loop below fills the members themselves and not copies.
    const std::pair<TArtPromptItem*, const char*> builtIn[] = {{&NPCArtPrompt, cBuiltInNPCArtPrompt},
                                                               {&MonsterArtPrompt, cBuiltInMonsterArtPrompt},
                                                               {&PartyArtPrompt, cBuiltInPartyArtPrompt}};
    // An empty row and a missing one look alike here but save differently: a row with ID 2 and no
    // text keeps ID 2 and takes the built-in text, which SaveArtPrompts then writes, while a
    // missing row leaves ID 0 and its text stays in memory. A prompt saved as empty comes back as
    // the built-in one at the next load.
    for (const auto& [prompt, text] : builtIn)
        if (prompt->Prompt.isEmpty())
            prompt->Prompt = QString::fromUtf8(text);
}

// Only the texts are written; the titles are fixed by the seeding. A prompt whose
// row was never loaded (ID 0) has nothing to update.
void TdmData::SaveArtPrompts() {
    std::lock_guard lock(Lock());
    SQLite::Database& db = WriteConnection();
    // The updates share one transaction: an exception in one of them skips Commit, so new and old
    // texts do not end up mixed in the table. Declared after the lock, it also ends before the
    // lock is released.
    TWriteTransaction transaction(db);
    for (const TArtPromptItem* prompt : {&NPCArtPrompt, &MonsterArtPrompt, &PartyArtPrompt})
        if (prompt->ID > 0)
            UpdateRow(db, "ArtPrompts", prompt->ID, {{"Prompt", prompt->Prompt}});
    transaction.Commit();
}
