#include "storage/datafault.h"

#include <QDir>

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <cerrno>

namespace {

struct TFaultText {
    TDataFault Fault;
    const char* State;   // after "The game data file <file> "
    const char* Refused; // after "..., which "
    const char* Remedy;  // what the player can do about it
};

// clang-format off
const TFaultText cFaultTexts[] = {
    {TDataFault::dfDamaged, "is damaged", "was found damaged at start-up",
     "Restore it from a copy, or move it aside and the next start makes a new one."},
    {TDataFault::dfNotWritable, "could not be opened for writing: the file or its folder may be read-only",
     "could not be opened for writing at start-up",
     "Make the file and its folder writable, or move the file aside and the next start makes a new one."},
    {TDataFault::dfDiskFull, "could not be written: the disk is full", "could not be written at start-up: the disk was full",
     "Free some space on the disk, then start the game again."},
    {TDataFault::dfInUse, "is in use by another program", "was in use by another program at start-up",
     "Close the other program, then start the game again."},
    {TDataFault::dfUnreadable, "could not be read: the disk or the system reported an error",
     "could not be read at start-up",
     "Restore it from a copy, or move it aside and the next start makes a new one."},
};
// clang-format on

const TFaultText& TextOf(TDataFault AFault) {
    for (const TFaultText& text : cFaultTexts)
        if (text.Fault == AFault)
            return text;
    return cFaultTexts[0];
}

} // namespace

TDataFault DataFaultOf(const std::exception& AError, int ASystemErrno) {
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
    // The connection's system error is fresh only after an I/O error or a
    // failed open, and a failed open may leave another one than the error that
    // stopped it: only an I/O error is told apart by it.
    case SQLITE_IOERR: return ASystemErrno == ENOSPC ? TDataFault::dfDiskFull : TDataFault::dfUnreadable;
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

QString DataFileRemedy(TDataFault AFault) { return QString::fromLatin1(TextOf(AFault).Remedy); }

QString SaveRefusedReason(TDataFault AFault, const QString& AFile) {
    return QStringLiteral("nothing is saved into the game data file %1, which %2. %3")
        .arg(QDir::toNativeSeparators(AFile), QString::fromLatin1(TextOf(AFault).Refused), DataFileRemedy(AFault));
}
