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

// What the player can do about a file found so: "Restore it from a copy, or
// move it aside and the next start makes a new one."
QString DataFileRemedy(TDataFault AFault);

// Why a save is refused after start-up found AFault, and what the player can
// do: "nothing is saved into the game data file ..., which was found damaged
// at start-up. Restore it from a copy, ...".
QString SaveRefusedReason(TDataFault AFault, const QString& AFile);
