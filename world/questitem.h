#pragma once
// One quest of an adventure. Every ID names an object of the same adventure; -1
// means none.
#include <QString>

class TAdventure;
class TJsonTokenReader;
class TJsonTextWriter;

// Ordinals are stored and used in the model's campaign JSON: never reorder.
enum TQuestType : int { qtFetch = 0, qtTransfer, qtSlay, qtInformation };

class TQuestItem {
public:
    explicit TQuestItem(TAdventure* Adventure);

    int ID = -1;
    // The inventory item to retrieve (a fetch quest).
    int QuestItemID = -1;
    // Grants the quest and receives the item or the transferred character.
    int IDOfNPCGivingTheQuest = -1;
    // Learns NewCampaingKnowledge when the quest is completed.
    int GiveNewInfoToID = -1;
    QString NewCampaingKnowledge;
    bool EndsGame = false;
    TQuestType QuestType = qtFetch;
    // An inventory item the quest giver hands over as reward.
    int ItemToGiveAfterReceive = -1;
    int PersonToGetID = -1;
    int MonsterToDefeatID = -1;
    bool Commpleted = false;
    QString Narrative;

    TAdventure* Adventure() const { return FAdventure; }

    // Members only; the caller writes the braces.
    void SaveToJSON(TJsonTextWriter& Writer) const;
    // Called on the object's opening brace; reads through its closing brace.
    void LoadFromJSON(TJsonTokenReader& Reader);

private:
    TAdventure* FAdventure;
};
