#pragma once
// The worker of the first build step: in one conversation it has the model
// describe a new adventure, write it as JSON under the campaign rules, repair its
// dungeon seals and up to three rounds of validation errors, and describe it for
// the player; then it saves the adventure.
#include "ai/textcleaning.h"
#include "creation/builderthread.h"

#include <QString>

class TCampaignBuilder : public TBuilderThread {
public:
    TCampaignBuilder() = default;

    // The party level: it selects the adversaries and the adventure templates.
    int Level = 0;
    // Background lore for the description (the book of lore's text), or empty.
    QString Lore;

protected:
    void Execute() override;
};
