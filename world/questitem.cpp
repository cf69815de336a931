/*
 * Writes a quest as JSON members and reads them back. Saving uses keys with capitals, while
 * loading compares lower-case names, so the names must reach the callback already in lower case.
 * An ID left out on saving keeps its default of -1 when a fresh quest is loaded, which makes the
 * two methods agree. A new stored field needs an entry in both.
 */
#include "world/questitem.h"

#include "platform/jsontokens.h"
#include "platform/jsonwriter.h"
#include "world/jsonfields.h"

TQuestItem::TQuestItem(TAdventure* Adventure) : FAdventure(Adventure) {}

void TQuestItem::SaveToJSON(TJsonTextWriter& Writer) const {
    // Leaves out a negative ID but writes 0. The quest's own ID and the giver's are written
    // directly, so they appear even as -1.
    auto writeID = [&Writer](const char* Key, int Value) {
        if (Value >= 0)
            Writer.Write(QString::fromLatin1(Key), Value);
    };
    Writer.Write(QStringLiteral("ID"), ID);
    Writer.Write(QStringLiteral("Narrative"), Narrative);
    Writer.Write(QStringLiteral("Quest Type"), static_cast<int>(QuestType));
    Writer.Write(QStringLiteral("ID of the NPC Giving the Quest"), IDOfNPCGivingTheQuest);
    writeID("ID of the Quest Item to Get", QuestItemID);
    writeID("ID of the NPC to Transfer", PersonToGetID);
    writeID("ID of the Monster to Defeat", MonsterToDefeatID);
    writeID("ID of the NPC To Give New Information", GiveNewInfoToID);
    Writer.Write(QStringLiteral("New Knowledge"), NewCampaingKnowledge);
    Writer.Write(QStringLiteral("Ends Game when Completed"), EndsGame);
    Writer.Write(QStringLiteral("Completed"), Commpleted);
    writeID("ID of an Inventory Item to Give as a Reward", ItemToGiveAfterReceive);
}

void TQuestItem::LoadFromJSON(TJsonTokenReader& Reader) {
    struct IntKey {
        const char* Key;
        int TQuestItem::*Field;
    };
    // One row for each integer member: the lower-case key and the field it fills. The pointer to
    // member is applied to this quest in the callback below.
    static const IntKey ints[] = {
        {"id of the quest item to get", &TQuestItem::QuestItemID},
        {"id", &TQuestItem::ID},
        {"id of the npc to transfer", &TQuestItem::PersonToGetID},
        {"id of the monster to defeat", &TQuestItem::MonsterToDefeatID},
        {"id of the npc to give new information", &TQuestItem::GiveNewInfoToID},
        {"id of the npc giving the quest", &TQuestItem::IDOfNPCGivingTheQuest},
        {"id of an inventory item to give as a reward", &TQuestItem::ItemToGiveAfterReceive},
    };
    // A value of a kind that does not fit its key is passed over: the model's
    // quests keep their defaults rather than a guessed conversion.
    ReadJsonMembers(Reader, [&](const QString& RawName) {
        const QString name = RawName.trimmed();
        for (const IntKey& key : ints)
            if (name == QLatin1String(key.Key))
                return TakeJsonInt(Reader, this->*key.Field);
        if (name == QLatin1String("narrative"))
            return TakeJsonString(Reader, Narrative);
        if (name == QLatin1String("new knowledge"))
            return TakeJsonString(Reader, NewCampaingKnowledge);
        if (name == QLatin1String("completed"))
            return TakeJsonBool(Reader, Commpleted);
        if (name == QLatin1String("ends game when completed"))
            return TakeJsonBool(Reader, EndsGame);
        // The bound is one past the last type: 3 + 1 = 4, so ordinals 0 to 3 fit. A type added
        // after qtInformation must move this bound.
        if (name == QLatin1String("quest type"))
            return TakeJsonOrdinalInRange(Reader, QuestType, static_cast<int>(qtInformation) + 1);
        return false;
    });
}
