#include "storage/datafault.h"

#include "platform/failurereason.h"

#include "storage/datamodule.h"

#include <QDir>
#include <QFileInfo>

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <cerrno>

namespace {

struct TFaultText {
    TDataFault Fault;
    const char* State;   // after "The game data file <file> "
    const char* Refused; // after "..., which "
    // What the player can do about it: %1 the file, %2 and %3 its write-ahead
    // log and shared memory file. Remedy follows a sentence that named the
    // file; Retry follows a command that failed in mid-session, when the
    // player has not been told where the file is.
    const char* Remedy;
    const char* Retry;
};

// A file moved aside alone leaves its write-ahead log behind: the commits of a
// session that was killed are lost with the moved file, and the engine would
// lay the old log over whatever file takes its place, a restored copy too.
// Every remedy that moves or replaces the file takes the log with it.
// clang-format off
const TFaultText cFaultTexts[] = {
    {TDataFault::dfDamaged, "is damaged", "was found damaged at start-up",
     "Move it aside together with %2 and %3 beside it; then restore it from a copy, or the next start makes a new one.",
     "Close the game and move the game data file %1 aside together with %2 and %3 beside it; then restore it from a copy, or the next start makes a new one."},
    {TDataFault::dfNotWritable, "could not be opened for writing: the file or its folder may be read-only",
     "could not be opened for writing at start-up",
     "Make the file and its folder writable, or move the file aside together with %2 and %3 beside it, and the next start makes a new one.",
     "Make the game data file %1 and its folder writable, then try again."},
    {TDataFault::dfDiskFull, "could not be written: the disk is full", "could not be written at start-up: the disk was full",
     "Free some space on the disk, then start the game again.",
     "Free some space on the disk, then try again."},
    {TDataFault::dfInUse, "is in use by another program", "was in use by another program at start-up",
     "Close the other program, then start the game again.",
     "Close the other program, then try again."},
    {TDataFault::dfUnreadable, "could not be read: the disk or the system reported an error",
     "could not be read at start-up",
     "Move it aside together with %2 and %3 beside it; then restore it from a copy, or the next start makes a new one.",
     "Close the game and move the game data file %1 aside together with %2 and %3 beside it; then restore it from a copy, or the next start makes a new one."},
};
// clang-format on

const TFaultText& TextOf(TDataFault AFault) {
    for (const TFaultText& text : cFaultTexts)
        if (text.Fault == AFault)
            return text;
    return cFaultTexts[0];
}

// One of the texts above with the file and its companions put in.
QString WithFiles(const char* AText, const QString& AFile) {
    const QString name = QFileInfo(AFile).fileName();
    // Not arg(): a text need not name all three.
    return QString::fromLatin1(AText)
        .replace(QStringLiteral("%1"), QDir::toNativeSeparators(AFile))
        .replace(QStringLiteral("%2"), name + QStringLiteral("-wal"))
        .replace(QStringLiteral("%3"), name + QStringLiteral("-shm"));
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

QString DataFileRemedy(TDataFault AFault, const QString& AFile) { return WithFiles(TextOf(AFault).Remedy, AFile); }

QString RefusedSaveReason(TDataFault AFault, const QString& AFile) {
    return QStringLiteral("nothing is saved into the game data file %1, which %2. %3")
        .arg(QDir::toNativeSeparators(AFile), QString::fromLatin1(TextOf(AFault).Refused),
             DataFileRemedy(AFault, AFile));
}

QString CaughtFailureReasonWithRemedy() {
    try {
        throw;
    } catch (const std::exception& Error) {
        return FailureReason(Error);
    } catch (...) {
        return CaughtFailureReason();
    }
}

QString FailureReason(const std::exception& AError, const QString& AFile) {
    QString reason = QString::fromUtf8(AError.what());
    // Only the engine's own errors are faults of the file; any other failure
    // (a refused session's reason among them) says all there is to say.
    if (!dynamic_cast<const SQLite::Exception*>(&AError))
        return reason;
    if (!reason.endsWith(QLatin1Char('.')))
        reason += QLatin1Char('.');
    const QString file = !AFile.isEmpty() ? AFile
                         : dmData         ? dmData->DatabaseFileName()
                                          : QStringLiteral("TorvelAdventure.db");
    return reason + QLatin1Char(' ') + WithFiles(TextOf(DataFaultOf(AError)).Retry, file);
}

QString FailureMessage(const QString& WhatFailed, const QString& Reason) {
    return WhatFailed + QStringLiteral(": ") + Reason;
}

QString FailureMessage(const QString& WhatFailed, const std::exception& Error) {
    return FailureMessage(WhatFailed, FailureReason(Error));
}
