#pragma once
// What a failed read or write says about the game data file. Only an engine
// that found the file's contents wrong makes it "damaged": a file that could not
// be opened for writing, a full disk or a lock held by another program leave a
// whole file, and a player told it is damaged might delete a good one.
#include <QString>

#include <exception>

enum class TDataFault {
    dfDamaged,     // the contents are not what the game wrote (malformed, not a database, a table gone)
    dfNotWritable, // the file or its folder cannot be written
    dfDiskFull,
    dfInUse,     // another program holds the file locked
    dfUnreadable // the disk or the system failed; nothing is known of the contents
};

// The fault an exception of the storage layer stands for: the engine's result
// code where it gives one; any other failure of a read means rows that do not
// read as the game wrote them. ASystemErrno is the system's error the
// connection last met (sqlite3_system_errno): the engine reports a disk that
// is full while it sizes its shared memory file as an I/O error, and only the
// system's error tells that it is full.
TDataFault DataFaultOf(const std::exception& AError, int ASystemErrno = 0);

// The state of AFile as the player reads it at start-up: "The game data file
// ... is damaged", "... could not be opened for writing: ...".
QString DataFileState(TDataFault AFault, const QString& AFile);

// What the player can do about AFile found so, told after its state: "Move it
// aside together with TorvelAdventure.db-wal and TorvelAdventure.db-shm beside
// it; then restore it from a copy, or the next start makes a new one."
QString DataFileRemedy(TDataFault AFault, const QString& AFile);

// Why a save is refused for the whole session after start-up found AFault, and
// what the player can do: "nothing is saved into the game data file ..., which
// was found damaged at start-up. Move it aside ...".
QString RefusedSaveReason(TDataFault AFault, const QString& AFile);

// Why an operation failed and, when the storage engine raised it, what the
// player can do about the game data file AFile (by default the data module's):
// "database or disk is full. Free some space on the disk, then try again."
// Any other failure is told by its own text alone, which for a refused
// session already carries its remedy.
QString FailureReason(const std::exception& AError, const QString& AFile = QString());
// Called inside a catch block: FailureReason of the failure being handled, or
// for anything thrown that is no standard exception, a plain reason.
QString CaughtFailureReasonWithRemedy();

// What the player reads when an operation fails: what failed first, then why,
// then what to do. FailureMessage("The armour could not be saved", e) gives
// "The armour could not be saved: database is locked. Close the other
// program, then try again."
QString FailureMessage(const QString& WhatFailed, const QString& Reason);
QString FailureMessage(const QString& WhatFailed, const std::exception& Error);
