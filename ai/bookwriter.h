#pragma once
// Turns the text of a book into the PDF file the program reads. The two books
// are written as Markdown; each chapter (a first-level heading) starts a page.
#include <QString>

class QTextDocument;

// Lays the book out from Markdown.
void LayOutBook(QTextDocument& Document, const QString& Markdown);
// Prints the document into a PDF file with the given title; false when the file
// cannot be written.
bool WriteBookPdf(const QTextDocument& Document, const QString& Title, const QString& PdfFile);
