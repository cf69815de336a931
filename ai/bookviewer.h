#pragma once
// The window that shows a loaded book. Books are read as text by the game rules,
// which never link widgets, so the window is made through a factory that the
// program installs at start-up (the PDF viewer window of play/).
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class TBookViewer {
public:
    virtual ~TBookViewer() = default;
    // Loads the document from the bytes of a PDF file; FileName is only for the title.
    virtual void LoadDocument(const QByteArray& Pdf, const QString& FileName) = 0;
    // Shows the window, not modal; showing it again raises it.
    virtual void ShowViewer() = 0;
};

using TBookViewerFactory = std::function<std::unique_ptr<TBookViewer>()>;

// The factory in force; empty when none was installed, and then no window opens.
TBookViewerFactory BookViewerFactory();
void SetBookViewerFactory(TBookViewerFactory Factory);
