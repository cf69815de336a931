#include "storage/datafault.h"

#include <QDir>

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

namespace {

struct TFaultText {
    TDataFault Fault;
    const char* State;   // after "The game data file <file> "
    const char* Refused; // after "..., which "
};

// clang-format off
const TFaultText cFaultTexts[] = {
    {TDataFault::dfDamaged, "is damaged", "was found damaged at start-up"},
    {TDataFault::dfNotWritable, "could not be opened for writing: the file or its folder may be read-only",
     "could not be opened for writing at start-up"},
    {TDataFault::dfDiskFull, "could not be written: the disk is full", "could not be written at start-up: the disk was full"},
    {TDataFault::dfInUse, "is in use by another program", "was in use by another program at start-up"},
    {TDataFault::dfUnreadable, "could not be read: the disk or the system reported an error",
     "could not be read at start-up"},
};
// clang-format on

const TFaultText& TextOf(TDataFault AFault) {
    for (const TFaultText& text : cFaultTexts)
        if (text.Fault == AFault)
            return text;
    return cFaultTexts[0];
}

} // namespace

TDataFault DataFaultOf(const std::exception& AError) {
    const auto* engine = dynamic_cast<const SQLite::Exception*>(&AError);
    if (!engine)
        return TDataFault::dfDamaged;
    switch (engine->getErrorCode() & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return TDataFault::dfNotWritable;
    case SQLITE_FULL: return TDataFault::dfDiskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return TDataFault::dfInUse;
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_NOLFS:
    case SQLITE_PROTOCOL:
    case SQLITE_INTERRUPT:
    case SQLITE_ABORT: return TDataFault::dfUnreadable;
    // SQLITE_CORRUPT, SQLITE_NOTADB, SQLITE_FORMAT, SQLITE_ERROR (a table or
    // column gone) and the wrapper's own errors about a row.
    default: return TDataFault::dfDamaged;
    }
}

QString DataFileState(TDataFault AFault, const QString& AFile) {
    return QStringLiteral("The game data file %1 %2")
        .arg(QDir::toNativeSeparators(AFile), QString::fromLatin1(TextOf(AFault).State));
}

QString SaveRefusedReason(TDataFault AFault, const QString& AFile) {
    return QStringLiteral("nothing is saved into the game data file %1, which %2")
        .arg(QDir::toNativeSeparators(AFile), QString::fromLatin1(TextOf(AFault).Refused));
}
