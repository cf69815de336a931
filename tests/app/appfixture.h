#pragma once
// The program as its entry starts it, on a temporary program folder and a
// temporary folder for the per-user key file, with every message box and modal
// dialog answered by the test.
#include "app/mainform.h"
#include "tests/support/ui/answeringprompts.h"
#include "storage/datamodule.h"
#include "world/adventure.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

class AppTest : public ::testing::Test {
protected:
    QTemporaryDir Folder;
    QTemporaryDir SecretFolder;
    TAnsweringPrompts Prompts;
    std::unique_ptr<TfrmMain> Main;
    std::unique_ptr<TdmData> Data;

    AppTest() { SetUserPrompts(&Prompts); }
    ~AppTest() override {
        Stop();
        SetUserPrompts(nullptr);
    }

    QString ProgramFile(const QString& Name) const { return QDir(Folder.path()).filePath(Name); }
    QString IniPath() const { return ProgramFile(QStringLiteral("Adventures.ini")); }

    void WriteIni(const QByteArray& Text) {
        QFile f(IniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(Text);
    }
    QByteArray ReadIni() const {
        QFile f(IniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The entry's order: window, data module, Init.
    void Start() {
        Main = std::make_unique<TfrmMain>(Folder.path(), SecretFolder.path());
        Data = std::make_unique<TdmData>(Main->AppFolder());
        InstallDataModule(Data.get());
        Main->Init();
    }
    // Closes the window and releases both, as at the end of the program.
    void Stop() {
        if (Main) {
            Main->close();
            Main.reset();
        }
        if (Data) {
            InstallDataModule(nullptr);
            Data.reset();
        }
    }
};

// The main window with an open adventure of its own, closed again before the
// adventure goes.
class AppWithAdventureTest : public AppTest {
protected:
    TAdventure Adventure;

    void SetUp() override {
        Start();
        Main->SetActiveAdventure(&Adventure);
    }
    void TearDown() override {
        if (Main)
            Main->SetActiveAdventure(nullptr);
    }
};
