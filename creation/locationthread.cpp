/*
 * Picks a stocking builder by the kind of the place, runs it on the worker thread and leaves the
 * reply and the failure in public fields. The run clears both fields, builds, turns any exception
 * into an empty result with a failure, writes the dump and only then hands over the callback,
 * which therefore sees final values.
 */
#include "creation/locationthread.h"

#include "ai/locationstocking.h"
#include "creation/debugdump.h"
#include "storage/promptitem.h"
#include "world/location.h"

#include <QDebug>

TLocationThread::TLocationThread(std::function<void()> ACallBack) : FCallBack(std::move(ACallBack)) {}

QString TLocationThread::DumpFileName(const QString& Title) {
    QString name;
    for (const QChar c : Title)
        if (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_'))
            name += c;
    if (name.trimmed().isEmpty())
        name = QStringLiteral("Location");
    return name + QStringLiteral(".JSON");
}

QString TLocationThread::Build() {
    if (!Prompt || !Location)
        return QString();
    TLocationStocking stocking(*Location);
    const QString tiles = Prompt->GetIncludedTiles();
    const TPromptItem& p = *Prompt;
    QString reply;
    switch (Location->LocationType) {
    case ltTown: reply = stocking.StockTown(p.Prompt, tiles, p.Width, p.Height, nullptr, p.Trait); break;
    case ltCastle: reply = stocking.StockCastle(p.Prompt, tiles, p.Width, p.Height, nullptr, p.Trait); break;
    case ltDungeon:
    case ltDungeonFloor:
        reply = stocking.StockDungeon(p.Prompt, tiles, p.Width, p.Height, nullptr, QString(), p.Trait);
        break;
    case ltRuin: reply = stocking.StockRuin(p.Prompt, tiles, p.Width, p.Height, nullptr, p.Trait); break;
    case ltShrine: reply = stocking.StockShrine(p.Prompt, tiles, p.Width, p.Height, nullptr, p.Trait); break;
    default: break;
    }
    // Read while the builder still exists, since it is local to this call.
    Failure = stocking.LastFailure();
    return reply;
}

void TLocationThread::run() {
    JSONResult.clear();
    Failure = TModelFailure();
    try {
        JSONResult = Build();
    } catch (...) {
        // The caller's wait window closes in the callback all the same; an empty
        // result reads as nothing built.
        qWarning().noquote() << "A location could not be built:" << CurrentExceptionText();
        JSONResult.clear();
        Failure = TModelFailure::FromCurrentException();
    }
    // A failed build is dumped too, with empty text. The check is needed because Build accepts a
    // missing Location and returns an empty reply.
    if (Location)
        WriteDebugDump(DumpFileName(Location->Title()), JSONResult);
    if (FCallBack)
        Complete(FCallBack);
}
