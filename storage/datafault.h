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
// read as the game wrote them.
TDataFault DataFaultOf(const std::exception& AError);

// The state of AFile as the player reads it at start-up: "The game data file
// ... is damaged", "... could not be opened for writing: ...".
QString DataFileState(TDataFault AFault, const QString& AFile);

// Why a save is refused after start-up found AFault: "nothing is saved into
// the game data file ..., which was found damaged at start-up".
QString SaveRefusedReason(TDataFault AFault, const QString& AFile);
