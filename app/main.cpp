#include <QApplication>
#include <QMainWindow>

#include "play/pdfviewer.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallPdfViewer();
    QMainWindow window;
    window.setWindowTitle("    Torvel Adventures");
    window.resize(1400, 900);
    window.show();
    return app.exec();
}
