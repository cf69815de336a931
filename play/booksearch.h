#pragma once
// Where a text stands in the pages of a book, and which of those places Find
// shows next: every one in reading order, the places on one page from its top,
// and round from the last to the first. No window is needed to step through.
#include <QList>
#include <QString>
#include <QStringList>

// One place the text stands: a page (from 0) and where on the page's text it starts.
struct TBookHit {
    int Page = -1;
    int Start = 0;
    int Length = 0;
    bool operator==(const TBookHit&) const = default;
};

class TBookSearch {
public:
    // Finds every place Text stands in the pages' texts, letter case ignored,
    // and forgets the place shown last.
    void Search(const QStringList& PageTexts, const QString& Text);
    void Clear();

    const QString& Text() const { return FText; }
    const QList<TBookHit>& Hits() const { return FHits; }
    // The place shown last, or nullptr before the first step.
    const TBookHit* Current() const;

    // Moves to the place after the one shown last (Backwards: before it),
    // round the end of the book; nullptr when the text stands nowhere. When
    // the reader has turned away from the page of the place shown last (or
    // nothing was shown yet), the search goes on from PageShown instead: its
    // first place or the first after it, backwards its last or the last before.
    const TBookHit* Step(int PageShown, bool Backwards);

private:
    QString FText;
    QList<TBookHit> FHits;
    int FCurrent = -1;
};
