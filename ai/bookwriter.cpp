/*
 * Turns Markdown into a styled text document and prints such a document as an A5 PDF. The two
 * steps share nothing but the QTextDocument. It has to be laid out before it is printed, since
 * printing takes it as it stands.
 */
#include "ai/bookwriter.h"

#include <QFile>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

void LayOutBook(QTextDocument& Document, const QString& Markdown) {
    Document.setDefaultFont(QFont(QStringLiteral("DejaVu Serif"), 11));
    Document.setMarkdown(Markdown);
    bool first = true;
    for (QTextBlock block = Document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() != 1)
            continue;
        // The first chapter gets no break, so a book that begins with a heading does not open with
        // an empty page: three chapters give two breaks.
        if (!first) {
            QTextCursor cursor(block);
            // Starts from the block's own format, because setBlockFormat replaces the whole format
            // and the heading level would be lost.
            QTextBlockFormat format = block.blockFormat();
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            cursor.setBlockFormat(format);
        }
        first = false;
    }
    // Markdown tables come out with double ruled cells; a single thin rule and
    // some padding read better on paper.
    for (QTextFrame* frame : Document.rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            QTextTableFormat format = table->format();
            format.setBorderCollapse(true);
            format.setBorder(0.5);
            format.setCellSpacing(0);
            format.setCellPadding(3);
            table->setFormat(format);
        }
    }
}

bool WriteBookPdf(const QTextDocument& Document, const QString& Title, const QString& PdfFile) {
    QFile file(PdfFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    {
        // The inner scope ends the writer while its file is still open.
        QPdfWriter writer(&file);
        writer.setTitle(Title);
        writer.setCreator(QStringLiteral("Torvel Adventures"));
        writer.setResolution(300);
        // The document adds its own margin of 2 cm and the page numbers when it prints.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                         QPageLayout::Millimeter));
        Document.print(&writer);
    }
    file.close();
    // Closing flushes what is still buffered, so a full disk may show only here.
    return file.error() == QFileDevice::NoError;
}
