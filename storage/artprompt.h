#pragma once
// One of the three picture prompts ("NPC", "Monster", "Party") put before a
// picture request for that kind of subject.
#include <QString>

struct TArtPromptItem {
    int ID = 0; // row identity; 0 until loaded, and then never saved
    QString Title;
    QString Prompt;
};
