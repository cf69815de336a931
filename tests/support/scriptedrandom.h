#pragma once
// A test whose rolls are scripted: it draws from a source of its own for its
// whole life (so no other thread's script reaches it, and its script reaches no
// other thread), the script starts empty, and every scripted roll must have been
// used by the end of the test. TRandomService::Instance() inside the test is
// that source.
#include "platform/random.h"

#include <gtest/gtest.h>

class TScriptedRandomTest : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_FALSE(TRandomService::Instance().HasScript()) << "a scripted roll was not used";
        TRandomService::Instance().ClearScript();
    }
    static void Script(std::initializer_list<int> Values) { TRandomService::Instance().Script(Values); }
    static void ScriptFloat(std::initializer_list<double> Values) { TRandomService::Instance().ScriptFloat(Values); }

    TRandomScope RandomSource;
};
