// The program entry: the process kept out of core dumps, the run-time, the main
// window (its start-up runs before the data module exists), the data module, the
// rest of start-up, the message loop with the window on the screen (then what
// start-up could not read); then the background work is cancelled and
// joined, and the window and the data module are released in the reverse order.
#include "ai/backgroundwork.h"
#include "app/apptheme.h"
#include "app/closebehindmodal.h"
#include "app/guardedapplication.h"
#include "app/mainform.h"
#include "platform/coredumps.h"
#include "play/pdfviewer.h"
#include "storage/datamodule.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <exception>
#include <memory>

namespace {
struct TBackgroundWorkCloser {
    ~TBackgroundWorkCloser() { TBackgroundWork::Instance().Shutdown(); }
};
} // namespace

int main(int argc, char** argv) {
    // Before anything reads the API key: a crash's core would hold it in the clear.
    if (!KeepOutOfCoreDumps())
        std::fprintf(stderr, "Torvel Adventures: could not keep this process out of core dumps\n");
    TGuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TorvelAdventures"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    ApplyDarkTheme(app);
    InstallPdfViewer();
    try {
        auto mainWindow = std::make_unique<TfrmMain>();
        auto data = std::make_unique<TdmData>(mainWindow->AppFolder());
        InstallDataModule(data.get());
        // Released first, also when start-up raises: no worker may outlive the
        // data module or reach a window being freed.
        auto closing = std::make_unique<TBackgroundWorkCloser>();
        mainWindow->Init();
        // Closing the main window ends every message loop, a modal dialog's
        // included (whatever its windows say to a close), and the window
        // manager's close reaches it behind a modal dialog.
        mainWindow->EndProgram = [] { QCoreApplication::exit(0); };
        TCloseBehindModal closeBehindModal(*mainWindow);
        app.TellFailure = [window = mainWindow.get()](const QString& Text) { window->ShowAppMessageLater(Text); };
        const int result = mainWindow->RunOnScreen();
        app.TellFailure = nullptr;
        closing.reset();
        mainWindow.reset();
        InstallDataModule(nullptr);
        return result;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Torvel Adventures stopped: %s\n", e.what());
        QMessageBox::critical(nullptr, QStringLiteral("Torvel Adventures"), QString::fromUtf8(e.what()));
        return 1;
    }
}
