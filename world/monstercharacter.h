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
    // The monster character's own instance and template forms (no store, room,
    // party or skill keys; "boss" is read, never written).
    void SaveToJSON(TJsonTextWriter& Writer, bool SaveImages, bool SaveForExport) const override;
    void LoadFromJSON(TJsonTokenReader& Reader) override;
    void SaveTemplateToJSON(TJsonTextWriter& Writer) const override;
    void LoadTemplateFromJSON(TJsonTokenReader& Reader) override;
    // Title + "(" + TemplateTitle + ")"; the argument plays no part.
    QString GetRole(bool IncludeStoreDescription) override;
};
