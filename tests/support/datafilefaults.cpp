/*
 * Creates real failure conditions for a database file: refused writes, an immutable file, shared
 * memory that cannot grow, a small disk and a leftover write-ahead log. The classes set their
 * condition up in the constructor and undo it in the destructor; where the system may refuse, a
 * flag records whether there is something to undo. The shared memory case puts a shim VFS in front
 * of SQLite's unix VFS, so it affects only connections opened after the shim is registered. Its
 * state is global, which leaves room for one such object at a time. The leftover log is made by a
 * plain function and stays after it returns.
 */
#include "tests/support/datafilefaults.h"

#include <QDir>
#include <QFile>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// The old mode is read before it is changed. If either call fails the constructor throws, and the
// destructor, which would put the mode back, does not run.
TFileItsUserMayNotWrite::TFileItsUserMayNotWrite(const QString& AFile, unsigned AMode) : FFile(AFile) {
    struct stat status {};
    if (::stat(QFile::encodeName(FFile).constData(), &status) != 0 ||
        ::chmod(QFile::encodeName(FFile).constData(), AMode) != 0)
        throw std::runtime_error("cannot make the file read-only");
    // st_mode also holds the file type; the mask keeps only what chmod takes, so 0100644 becomes
    // 0644.
    FMode = status.st_mode & 07777;
    // Capabilities belong to the thread: the raw call changes this one only.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Without the current capabilities there is nothing to restore later; FLowered stays false and
    // only the mode change applies.
    if (::syscall(SYS_capget, &header, FCapabilities) != 0)
        return;
    // Version 3 of the interface uses two 32-bit words, and CAP_DAC_OVERRIDE lies in the first.
    // Only the effective bit is cleared: the permitted one stays, which lets the destructor raise
    // it again.
    __user_cap_data_struct lowered[2] = {FCapabilities[0], FCapabilities[1]};
    lowered[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    FLowered = ::syscall(SYS_capset, &header, lowered) == 0;
}

TFileItsUserMayNotWrite::~TFileItsUserMayNotWrite() {
    // Must run on the thread that built the object, because capset acts on the calling thread.
    if (FLowered) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        ::syscall(SYS_capset, &header, FCapabilities);
    }
    ::chmod(QFile::encodeName(FFile).constData(), FMode);
}

namespace {

bool SetImmutable(const QString& AFile, bool AImmutable) {
    // Read-only is enough to change the flags, and an immutable file could not be opened for
    // writing when the flag is to be cleared.
    const int fd = ::open(QFile::encodeName(AFile).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // The other flags are kept, since the set call replaces them all: 0x80000 becomes 0x80010
        // and later 0x80000 again.
        flags = AImmutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

} // namespace

TImmutableFile::TImmutableFile(const QString& AFile) : FFile(AFile), FMade(SetImmutable(AFile, true)) {}

TImmutableFile::~TImmutableFile() {
    if (FMade)
        SetImmutable(FFile, false);
}

namespace {

// A file of the shim: its methods, then the file of the system's own VFS.
struct TShimFile {
    // Must stay the first member: SQLite holds a pointer to it, which is cast back to TShimFile.
    // The system's file begins directly behind the struct, in space that szOsFile reserves.
    sqlite3_file Base;
    sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

// VFS callbacks are plain functions without a captured object, so what they need is kept here.
sqlite3_vfs* gSystemVfs = nullptr;
sqlite3_vfs gShimVfs;
int gSystemErrno = 0;
bool gShmFailed = false;

sqlite3_file* Real(sqlite3_file* AFile) { return reinterpret_cast<TShimFile*>(AFile)->Real(); }

// Passes 0 for the extend argument, so the system's VFS maps a region that exists but never
// enlarges the file. For a missing region it returns SQLITE_OK with a null pointer; that becomes
// an error only if the engine had asked to extend.
int ShmMap(sqlite3_file* AFile, int ARegion, int ASize, int AExtend, void volatile** AMapped) {
    sqlite3_file* real = Real(AFile);
    const int rc = real->pMethods->xShmMap(real, ARegion, ASize, 0, AMapped);
    if (rc != SQLITE_OK || *AMapped || !AExtend)
        return rc;
    // The region is not in the file yet and the file cannot grow.
    gShmFailed = true;
    return SQLITE_IOERR_SHMSIZE;
}

// clang-format off
const sqlite3_io_methods cShimMethods = {
    3,
    [](sqlite3_file* f) { return Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK; },
    [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); },
    [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xWrite(Real(f), b, n, o); },
    [](sqlite3_file* f, sqlite3_int64 s) { return Real(f)->pMethods->xTruncate(Real(f), s); },
    [](sqlite3_file* f, int fl) { return Real(f)->pMethods->xSync(Real(f), fl); },
    [](sqlite3_file* f, sqlite3_int64* s) { return Real(f)->pMethods->xFileSize(Real(f), s); },
    [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); },
    [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); },
    [](sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); },
    [](sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); },
    [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
    [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
    ShmMap,
    [](sqlite3_file* f, int o, int n, int fl) { return Real(f)->pMethods->xShmLock(Real(f), o, n, fl); },
    [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
    [](sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); },
    [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Real(f)->pMethods->xFetch(Real(f), o, n, p); },
    [](sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); },
};
// clang-format on

int ShimOpen(sqlite3_vfs*, const char* AName, sqlite3_file* AFile, int AFlags, int* AOutFlags) {
    auto* shim = reinterpret_cast<TShimFile*>(AFile);
    // Cleared first so that, after a failed open, it can be told whether the system's VFS set any
    // methods.
    shim->Real()->pMethods = nullptr;
    const int rc = gSystemVfs->xOpen(gSystemVfs, AName, shim->Real(), AFlags, AOutFlags);
    // The engine closes a file whose methods are set even when the open failed.
    shim->Base.pMethods = shim->Real()->pMethods ? &cShimMethods : nullptr;
    return rc;
}

} // namespace

TSharedMemoryCannotGrow::TSharedMemoryCannotGrow(int ASystemErrno) {
    gSystemVfs = sqlite3_vfs_find("unix");
    if (!gSystemVfs)
        throw std::runtime_error("no unix VFS");
    gSystemErrno = ASystemErrno;
    // Otherwise a failure met under an earlier object would still decide the reported error.
    gShmFailed = false;
    // Copying keeps the system's callbacks and application data for everything not replaced below.
    gShimVfs = *gSystemVfs;
    gShimVfs.zName = "torvel-shared-memory-cannot-grow";
    // SQLite allocates this many bytes per file: the shim's part plus the system's part behind it.
    gShimVfs.szOsFile = int(sizeof(TShimFile)) + gSystemVfs->szOsFile;
    gShimVfs.pNext = nullptr;
    gShimVfs.xOpen = ShimOpen;
    // The engine asks for the system's error after a failure: the one of the
    // failed sizing, else the thread's errno, as the system's VFS gives.
    gShimVfs.xGetLastError = [](sqlite3_vfs*, int, char*) { return gShmFailed ? gSystemErrno : errno; };
    // The 1 makes the shim the default, so code that names no VFS opens its files through it.
    sqlite3_vfs_register(&gShimVfs, 1);
}

TSharedMemoryCannotGrow::~TSharedMemoryCannotGrow() {
    sqlite3_vfs_unregister(&gShimVfs);
    sqlite3_vfs_register(gSystemVfs, 1);
}

TSmallDisk::TSmallDisk(const QString& AFolder, int AKibibytes) : FFolder(AFolder) {
    // For 512 this gives "size=512k,mode=0755".
    const QByteArray options = "size=" + QByteArray::number(AKibibytes) + "k,mode=0755";
    FMounted = ::mount("tmpfs", QFile::encodeName(FFolder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                       options.constData()) == 0;
}

// MNT_DETACH takes the mount out of the folder tree even while files on it are open.
TSmallDisk::~TSmallDisk() {
    if (FMounted)
        ::umount2(QFile::encodeName(FFolder).constData(), MNT_DETACH);
}

// Call it only when Mounted() is true; otherwise the filler grows on the disk that holds the
// folder.
void TSmallDisk::Fill() const {
    QFile filler(QDir(FFolder).filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot make the filler file");
    // Each block is flushed after writing, because QFile buffers and a full disk shows only when
    // the data reaches the system.
    const QByteArray block(4096, '\0');
    while (filler.write(block) == block.size() && filler.flush()) {}
}

void LeaveLogOfAKilledSession(const QString& ADatabase, const char* ASql) {
    SQLite::Database db(QFile::encodeName(ADatabase).toStdString(), SQLite::OPEN_READWRITE);
    db.exec("PRAGMA journal_mode = WAL");
    // A killed session never copies its log into the file; neither does this close.
    sqlite3_db_config(db.getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // The changes go to the log, and db's destructor then closes the connection with the log left
    // in place.
    db.exec(ASql);
}
