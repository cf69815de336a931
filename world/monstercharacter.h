#pragma once
// A monster that stands on a map as a character: an adversary, a monster that
// talks, or the monster the party is about to fight. It is tied to its monster
// template by TemplateTitle (exact, case-sensitive match).
#include "world/basecharacter.h"

class TMonsterCharacter : public TBaseCharacter {
public:
    TMonsterCharacter();

    // Fills the character from its monster template; False when the template title
    // is empty or names no template (then nothing changes).
    bool BuildMonster();
    bool WillEngageInConversation(QString& AInitialResponse) override;
    // Title + "(" + TemplateTitle + ")"; the argument plays no part.
    QString GetRole(bool IncludeStoreDescription) override;
};
