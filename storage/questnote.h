#pragma once
// One note of the play screen's quest list: a quest the party was given, or a
// note the player wrote ("Self Note").
#include <QString>

// The Notes of a note the player wrote or one that only records information.
inline const QString cSelfNote = QStringLiteral("Self Note");

class TQuestNoteItem {
public:
    int ID = -1; // -1 while the note has no row
    QString Title;
    // cSelfNote marks a note the player wrote or one that only records information.
    QString Notes;
    bool Completed = false;
    bool IsMainQuest = false;
    int QuestID = -1; // the quest of the adventure; -1: none
};
