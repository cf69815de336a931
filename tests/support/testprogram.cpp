#include "tests/support/testprogram.h"

#include "platform/random.h"
#include "tests/support/fakeopenai.h"

#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <memory>

namespace {

class TPerTestRandomSource : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { FScope = std::make_unique<TRandomScope>(); }
    void OnTestEnd(const ::testing::TestInfo&) override { FScope.reset(); }

    std::unique_ptr<TRandomScope> FScope;
};

} // namespace

void PrepareTestProgram() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // No test reaches the real model service: a request made outside a fake
    // server's scope is refused on loopback instead.
    if (qEnvironmentVariableIsEmpty("OPENAI_BASE_URL"))
        qputenv("OPENAI_BASE_URL", QByteArray::fromStdString(TFakeOpenAiServer::RefusedBaseUrl()));
}

int RunTestProgram(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TPerTestRandomSource);
    return RUN_ALL_TESTS();
}
