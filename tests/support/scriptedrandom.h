#pragma once
// A test whose rolls are scripted: the script starts empty, and every scripted
// roll must have been used by the end of the test.
#include "platform/random.h"

#include <gtest/gtest.h>

class TScriptedRandomTest : public ::testing::Test {
protected:
    void SetUp() override { TRandomService::Instance().ClearScript(); }
    void TearDown() override {
        EXPECT_FALSE(TRandomService::Instance().HasScript()) << "a scripted roll was not used";
        TRandomService::Instance().ClearScript();
    }
    static void Script(std::initializer_list<int> Values) { TRandomService::Instance().Script(Values); }
};
