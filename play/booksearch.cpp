/*
 * Collects the places of a text page by page and steps through them in a circle. Search fills the
 * list in ascending page order, and Step relies on that order when it looks for the nearest place
 * from the page shown.
 */
#include "play/booksearch.h"

void TBookSearch::Search(const QStringList& PageTexts, const QString& Text) {
    FText = Text;
    FHits.clear();
    FCurrent = -1;
    if (Text.isEmpty())
        return;
    // The search resumes behind each hit, so places do not overlap: "aa" in "aaaa" is found at 0
    // and 2.
    for (int page = 0; page < PageTexts.size(); ++page)
        for (qsizetype at = PageTexts[page].indexOf(Text, 0, Qt::CaseInsensitive); at >= 0;
             at = PageTexts[page].indexOf(Text, at + Text.size(), Qt::CaseInsensitive))
            FHits.append({page, int(at), int(Text.size())});
}

void TBookSearch::Clear() {
    FText.clear();
    FHits.clear();
    FCurrent = -1;
}

// The pointer leads into the hit list and does not outlast the next Search or Clear.
const TBookHit* TBookSearch::Current() const { return FCurrent >= 0 ? &FHits[FCurrent] : nullptr; }

const TBookHit* TBookSearch::Step(int PageShown, bool Backwards) {
    const int count = int(FHits.size());
    if (count == 0)
        return nullptr;
    if (FCurrent >= 0 && FHits[FCurrent].Page == PageShown) {
        // Adding count - 1 steps back without going negative: with 3 hits, 0 becomes 2.
        FCurrent = (FCurrent + (Backwards ? count - 1 : 1)) % count;
        return &FHits[FCurrent];
    }
    if (Backwards) {
        // The last place on the page shown or before it; none before: the book's last.
        FCurrent = count - 1;
        for (int hit = count - 1; hit >= 0; --hit)
            if (FHits[hit].Page <= PageShown) {
                FCurrent = hit;
                break;
            }
    } else {
        // Stays at the first hit when none lies on or after the page shown, which wraps round to
        // the start.
        FCurrent = 0;
        for (int hit = 0; hit < count; ++hit)
            if (FHits[hit].Page >= PageShown) {
                FCurrent = hit;
                break;
            }
    }
    return &FHits[FCurrent];
}
