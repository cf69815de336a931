#pragma once
// What the game data file meets on a player's machine, made in a test: a file
// its user may not write, a full disk, a session killed with its write-ahead
// log still beside the file. Each holds for as long as the object lives.
#include <QString>

#include <linux/capability.h>

// The mode of AFile (a file or a folder) forbids writing, and this thread
// writes as an ordinary user does: a root test thread gives up its power to
// pass over a file's mode until the object goes, when the mode is put back.
// The engine meets the refusal of the system, as it does for a player.
class TFileItsUserMayNotWrite {
public:
    explicit TFileItsUserMayNotWrite(const QString& AFile, unsigned AMode = 0444);
    ~TFileItsUserMayNotWrite();
    TFileItsUserMayNotWrite(const TFileItsUserMayNotWrite&) = delete;
    TFileItsUserMayNotWrite& operator=(const TFileItsUserMayNotWrite&) = delete;

private:
    QString FFile;
    unsigned FMode = 0644;
    __user_cap_data_struct FCapabilities[2] = {};
    bool FLowered = false;
};

// AFile made immutable (chattr +i) until the object goes. Made() is false where
// the file system or the process's rights do not allow it.
class TImmutableFile {
public:
    explicit TImmutableFile(const QString& AFile);
    ~TImmutableFile();
    TImmutableFile(const TImmutableFile&) = delete;
    TImmutableFile& operator=(const TImmutableFile&) = delete;
    bool Made() const { return FMade; }

private:
    QString FFile;
    bool FMade = false;
};

// The engine's files on a disk that cannot grow the write-ahead log's shared
// memory file: sizing it fails as the system fails it, with the system's error
// ASystemErrno (ENOSPC for a full disk). A shared memory file already big
// enough is used as usual. Every connection opened meanwhile meets it.
class TSharedMemoryCannotGrow {
public:
    explicit TSharedMemoryCannotGrow(int ASystemErrno);
    ~TSharedMemoryCannotGrow();
    TSharedMemoryCannotGrow(const TSharedMemoryCannotGrow&) = delete;
    TSharedMemoryCannotGrow& operator=(const TSharedMemoryCannotGrow&) = delete;
};

// A small file system of its own (tmpfs) over AFolder, taken away again when
// the object goes. Mounted() is false where the process may not mount one.
class TSmallDisk {
public:
    TSmallDisk(const QString& AFolder, int AKibibytes);
    ~TSmallDisk();
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;
    bool Mounted() const { return FMounted; }
    // Writes a filler file into the folder until the disk has no room left.
    void Fill() const;

private:
    QString FFolder;
    bool FMounted = false;
};

// Leaves beside ADatabase the write-ahead log of a session that ran ASql and
// was killed before the log was copied into the file.
void LeaveLogOfAKilledSession(const QString& ADatabase, const char* ASql);
