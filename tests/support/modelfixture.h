#pragma once
// A test fixture for code that talks to the model: the fake OpenAI server with
// OPENAI_BASE_URL pointing at it, and a data module (dmData) holding a key and
// the five model names. Tests that need more of the data module set it up on
// Data themselves.
#include "storage/datamodule.h"
#include "tests/support/fakeopenai.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

class TModelTest : public ::testing::Test {
protected:
    static inline const char* cKey = "sk-test-key";

    TModelTest() : BaseUrl(Server.BaseUrl()), Data(Folder.path()) {
        Data.ChatKey = QString::fromLatin1(cKey);
        Data.cstrGPTCreativeModel = QStringLiteral("creative-model");
        Data.cstrGPTCheaperModel = QStringLiteral("cheap-model");
        Data.cstrGTPChatModel = QStringLiteral("chat-model");
        Data.cstrGPTThinkingModel = QStringLiteral("thinking-model");
        Data.cstrGPTImageModel = QStringLiteral("dall-e-3");
        FPrevious = dmData;
        dmData = &Data;
    }
    ~TModelTest() override { dmData = FPrevious; }

    TFakeOpenAiServer Server;
    TScopedBaseUrl BaseUrl;
    QTemporaryDir Folder;
    TdmData Data;

private:
    TdmData* FPrevious = nullptr;
};
