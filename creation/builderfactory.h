#pragma once
// Where the campaign creator gets its four workers from. The creator asks for a
// worker of a step, gives it the adventure and its callback and starts it; tests
// install a factory of scripted or slowed-down workers.
#include "creation/builderthread.h"

enum class TBuilderKind { Adventure, ErrorChecker, Wilderness, Stocking };

class TBuilderFactory {
public:
    virtual ~TBuilderFactory() = default;
    // A new worker, not started, that frees itself when it ends.
    virtual TBuilderThread* MakeWorker(TBuilderKind Kind, const TBuildSettings& Settings);
};

// The factory of the program's own workers.
TBuilderFactory& DefaultBuilderFactory();
