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
    switch (Location->LocationType) {
    case ltTown: return stocking.StockTown(p.Prompt, tiles, p.Width, p.Height, nullptr, p.Trait);
    case ltCastle: return stocking.StockCastle(p.Prompt, tiles, p.Width, p.Height, nullptr, p.Trait);
    case ltDungeon:
    case ltDungeonFloor: return stocking.StockDungeon(p.Prompt, tiles, p.Width, p.Height, nullptr, QString(), p.Trait);
    case ltRuin: return stocking.StockRuin(p.Prompt, tiles, p.Width, p.Height, nullptr, p.Trait);
    case ltShrine: return stocking.StockShrine(p.Prompt, tiles, p.Width, p.Height, nullptr, p.Trait);
    default: return QString();
    }
}

void TLocationThread::run() {
    JSONResult.clear();
    try {
        JSONResult = Build();
    } catch (...) {
        // The caller's wait window closes in the callback all the same; an empty
        // result reads as nothing built.
        qWarning().noquote() << "A location could not be built:" << CurrentExceptionText();
        JSONResult.clear();
    }
    if (Location)
        WriteDebugDump(DumpFileName(Location->Title()), JSONResult);
    if (FCallBack)
        Complete(FCallBack);
}
