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
        Data.SetChatKey(QString::fromLatin1(cKey));
        Data.SetModelNames({QStringLiteral("creative-model"), QStringLiteral("cheap-model"),
                            QStringLiteral("chat-model"), QStringLiteral("thinking-model"),
                            QStringLiteral("dall-e-3")});
        FPrevious = dmData;
        dmData = &Data;
    }
    ~TModelTest() override { dmData = FPrevious; }

    // Changes one model name, e.g. SetModel(&TdmData::TModelNames::Image, "gpt-image-1").
    void SetModel(QString TdmData::TModelNames::*Name, const QString& Value) {
        TdmData::TModelNames names = Data.ModelNames();
        names.*Name = Value;
        Data.SetModelNames(names);
    }

    TFakeOpenAiServer Server;
    TScopedBaseUrl BaseUrl;
    QTemporaryDir Folder;
    TdmData Data;

private:
    TdmData* FPrevious = nullptr;
};
