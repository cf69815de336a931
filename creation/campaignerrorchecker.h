#pragma once
// The worker of the second build step: when the adventure does not validate, it
// gives the model the rules, the description and the JSON as context and asks
// for repaired JSON three times (seals, every error listed, the last error left),
// reading each answer into the adventure, and saves it. ID() at the hand-over: 1
// the adventure passed its last validation, 0 it changed since and must be
// validated again, -1 failure.
#include "creation/builderthread.h"

class TCampaignErrorChecker : public TBuilderThread {
public:
    TCampaignErrorChecker() = default;

protected:
    void Execute() override;
};
