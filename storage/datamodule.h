#pragma once
// The data module: the one storage object of the process (global dmData).
#include <QString>
#include <mutex>

class TdmData {
public:
    TdmData();
    ~TdmData();

    // The user's OpenAI API key; set by the main window's start-up.
    QString ChatKey;

    // Model names, read from section "AI" of the settings file by LoadData.
    QString cstrGPTCreativeModel;
    QString cstrGPTCheaperModel;
    QString cstrGTPChatModel;
    QString cstrGPTThinkingModel;
    QString cstrGPTImageModel;

    // Every database operation runs under this lock: the builder threads of
    // campaign creation save while the UI thread works.
    std::recursive_mutex& Lock() { return FLock; }

private:
    std::recursive_mutex FLock;
};

// Created at program start right after the main window; lives until exit.
extern TdmData* dmData;
