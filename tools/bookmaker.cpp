// Build step: turns a book's Markdown text into the PDF file that the program
// reads from its folder.  Usage: torvel_bookmaker <book.md> <Book.PDF>
#include "ai/bookwriter.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextDocument>
#include <cstdio>

int main(int argc, char** argv) {
    // Laying out text needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: torvel_bookmaker <book.md> <Book.PDF>\n");
        return 2;
    }
    QString source = QString::fromLocal8Bit(argv[1]);
    QString target = QString::fromLocal8Bit(argv[2]);
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "torvel_bookmaker: cannot read %s\n", argv[1]);
        return 1;
    }
    QTextDocument document;
    LayOutBook(document, QString::fromUtf8(file.readAll()));
    if (!WriteBookPdf(document, QFileInfo(target).completeBaseName(), target)) {
        std::fprintf(stderr, "torvel_bookmaker: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
