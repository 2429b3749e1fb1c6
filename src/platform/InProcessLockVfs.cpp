#include "platform/InProcessLockVfs.h"

#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <sqlite3.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace vt {
namespace {

constexpr int kLockCount = SQLITE_SHM_NLOCK;
// The lock a writer takes to start the WAL over: every reader slot but the first.
constexpr int kRestartOffset = 4;
constexpr int kRestartCount = 4;
// A file-control code of our own, far from SQLite's.
constexpr int kKeepFromRestartingOp = 0x56540001;
constexpr const char* kName = "vt-inprocess-locks";
// SQLite writes each WAL frame as its header and then its page, two system calls; the
// header is held back and written with the page that follows it, in one.
constexpr int kFrameHeaderBytes = 24;

// The WAL index locks of one database file, for all of the process's connections to it.
struct LockTable {
    std::mutex mutex;
    int users = 0;
    int mapped = 0; // users that have the stock VFS's index open
    int shared[kLockCount] = {};
    bool exclusive[kLockCount] = {};
    bool othersKeptOut = false; // the process holds every lock at the system level
};

using FileId = std::pair<dev_t, ino_t>;

// Plain data inside the block SQLite allocates for a file; the stock file follows it.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
    LockTable* table;
    FileId id;
    bool hasId;
    bool mapped;
    bool keepFromRestarting;
    bool isWal;
    int heldBytes;
    sqlite3_int64 heldOffset;
    unsigned char held[kFrameHeaderBytes];
    unsigned shared; // lock bits this connection holds
    unsigned exclusive;
};
constexpr std::size_t kRealOffset = (sizeof(File) + 15) & ~std::size_t{15};

sqlite3_vfs* stock = nullptr;
sqlite3_vfs vfs;
sqlite3_io_methods methods;

// Never destroyed: a connection may still close during the process's exit.
std::mutex& TablesMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::map<FileId, LockTable*>& Tables() {
    static auto* tables = new std::map<FileId, LockTable*>;
    return *tables;
}

File* Of(sqlite3_file* file) { return reinterpret_cast<File*>(file); }
sqlite3_file* Real(sqlite3_file* file) { return Of(file)->real; }

void Attach(File* f) {
    if (f->table || !f->hasId) return;
    const std::lock_guard<std::mutex> lock(TablesMutex());
    LockTable*& table = Tables()[f->id];
    if (!table) table = new LockTable;
    ++table->users;
    f->table = table;
}

void ReleaseLocks(File* f, LockTable& t) {
    for (int i = 0; i < kLockCount; ++i) {
        if (f->shared & (1u << i)) --t.shared[i];
        if (f->exclusive & (1u << i)) t.exclusive[i] = false;
    }
    f->shared = 0;
    f->exclusive = 0;
}

void Detach(File* f) {
    LockTable* t = f->table;
    if (!t) return;
    {
        const std::lock_guard<std::mutex> lock(t->mutex);
        ReleaseLocks(f, *t);
        // The stock VFS closes the index, and with it the system-level locks, once no
        // connection has it open.
        if (f->mapped && --t->mapped == 0) t->othersKeptOut = false;
    }
    f->mapped = false;
    f->table = nullptr;
    const std::lock_guard<std::mutex> lock(TablesMutex());
    if (--t->users == 0) {
        Tables().erase(f->id);
        delete t;
    }
}

// Writes a held frame header; every other use of the file comes after it.
int WriteHeld(File* f) {
    if (f->heldBytes == 0) return SQLITE_OK;
    f->heldBytes = 0;
    return f->real->pMethods->xWrite(f->real, f->held, kFrameHeaderBytes, f->heldOffset);
}

int Close(sqlite3_file* file) {
    const int held = WriteHeld(Of(file));
    Detach(Of(file));
    const int rc = Real(file)->pMethods->xClose(Real(file));
    return held != SQLITE_OK ? held : rc;
}
int Read(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
    const int rc = WriteHeld(Of(file));
    return rc != SQLITE_OK ? rc : Real(file)->pMethods->xRead(Real(file), out, amount, offset);
}
int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    File* f = Of(file);
    if (f->isWal && amount == kFrameHeaderBytes && f->heldBytes == 0) {
        std::memcpy(f->held, data, kFrameHeaderBytes);
        f->heldBytes = kFrameHeaderBytes;
        f->heldOffset = offset;
        return SQLITE_OK;
    }
    if (f->heldBytes != 0 && offset == f->heldOffset + kFrameHeaderBytes && amount > 0) {
        thread_local std::vector<unsigned char> frame;
        frame.resize(std::size_t{kFrameHeaderBytes} + static_cast<std::size_t>(amount));
        std::memcpy(frame.data(), f->held, kFrameHeaderBytes);
        std::memcpy(frame.data() + kFrameHeaderBytes, data, static_cast<std::size_t>(amount));
        f->heldBytes = 0;
        return f->real->pMethods->xWrite(f->real, frame.data(), kFrameHeaderBytes + amount, f->heldOffset);
    }
    const int rc = WriteHeld(f);
    return rc != SQLITE_OK ? rc : f->real->pMethods->xWrite(f->real, data, amount, offset);
}
int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    const int rc = WriteHeld(Of(file));
    return rc != SQLITE_OK ? rc : Real(file)->pMethods->xTruncate(Real(file), size);
}
int Sync(sqlite3_file* file, int flags) {
    const int rc = WriteHeld(Of(file));
    return rc != SQLITE_OK ? rc : Real(file)->pMethods->xSync(Real(file), flags);
}
int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    const int rc = WriteHeld(Of(file));
    return rc != SQLITE_OK ? rc : Real(file)->pMethods->xFileSize(Real(file), size);
}
int Lock(sqlite3_file* file, int level) { return Real(file)->pMethods->xLock(Real(file), level); }
int Unlock(sqlite3_file* file, int level) { return Real(file)->pMethods->xUnlock(Real(file), level); }
int CheckReservedLock(sqlite3_file* file, int* out) {
    return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
}
int FileControl(sqlite3_file* file, int op, void* arg) {
    if (op == kKeepFromRestartingOp) {
        Of(file)->keepFromRestarting = true;
        return SQLITE_OK;
    }
    const int rc = WriteHeld(Of(file));
    return rc != SQLITE_OK ? rc : Real(file)->pMethods->xFileControl(Real(file), op, arg);
}
int SectorSize(sqlite3_file* file) { return Real(file)->pMethods->xSectorSize(Real(file)); }
int DeviceCharacteristics(sqlite3_file* file) { return Real(file)->pMethods->xDeviceCharacteristics(Real(file)); }

int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    File* f = Of(file);
    Attach(f);
    const int rc = f->real->pMethods->xShmMap(f->real, region, size, extend, out);
    if (rc == SQLITE_OK && !f->mapped && f->table) {
        const std::lock_guard<std::mutex> lock(f->table->mutex);
        f->mapped = true;
        ++f->table->mapped;
    }
    return rc;
}

int ShmLock(sqlite3_file* file, int offset, int count, int flags) {
    File* f = Of(file);
    Attach(f);
    if (!f->table) return f->real->pMethods->xShmLock(f->real, offset, count, flags);
    if (offset < 0 || count < 1 || offset + count > kLockCount) return SQLITE_MISUSE;
    LockTable& t = *f->table;
    const std::lock_guard<std::mutex> lock(t.mutex);
    const unsigned mask = ((1u << count) - 1) << offset;
    if (flags & SQLITE_SHM_UNLOCK) {
        for (int i = offset; i < offset + count; ++i) {
            const unsigned bit = 1u << i;
            if ((flags & SQLITE_SHM_SHARED) && (f->shared & bit)) --t.shared[i];
            if ((flags & SQLITE_SHM_EXCLUSIVE) && (f->exclusive & bit)) t.exclusive[i] = false;
        }
        if (flags & SQLITE_SHM_SHARED) f->shared &= ~mask;
        if (flags & SQLITE_SHM_EXCLUSIVE) f->exclusive &= ~mask;
        return SQLITE_OK;
    }
    // Once per file, for the process: while the process holds every lock at the system
    // level, no other process can read, write, checkpoint or recover the WAL.
    if (!t.othersKeptOut && f->mapped) {
        if (f->real->pMethods->xShmLock(f->real, 0, kLockCount, SQLITE_SHM_LOCK | SQLITE_SHM_EXCLUSIVE) != SQLITE_OK)
            return SQLITE_BUSY;
        t.othersKeptOut = true;
    }
    if (flags & SQLITE_SHM_SHARED) {
        if (f->shared & mask) return SQLITE_OK;
        if (t.exclusive[offset]) return SQLITE_BUSY;
        ++t.shared[offset];
        f->shared |= mask;
        return SQLITE_OK;
    }
    // The writer then appends to the WAL instead of starting it over.
    if (f->keepFromRestarting && offset == kRestartOffset && count == kRestartCount) return SQLITE_BUSY;
    for (int i = offset; i < offset + count; ++i)
        if (t.exclusive[i] || t.shared[i] > 0) return SQLITE_BUSY;
    for (int i = offset; i < offset + count; ++i)
        t.exclusive[i] = true;
    f->exclusive |= mask;
    return SQLITE_OK;
}

void ShmBarrier(sqlite3_file* file) { Real(file)->pMethods->xShmBarrier(Real(file)); }

int ShmUnmap(sqlite3_file* file, int deleteFlag) {
    File* f = Of(file);
    const int rc = f->real->pMethods->xShmUnmap(f->real, deleteFlag);
    Detach(f);
    return rc;
}

int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    return Real(file)->pMethods->xFetch(Real(file), offset, amount, out);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    return Real(file)->pMethods->xUnfetch(Real(file), offset, page);
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    File* f = new (file) File{};
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kRealOffset);
    const int rc = stock->xOpen(stock, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK || !f->real->pMethods) {
        // SQLite closes a file only when its methods are set.
        if (f->real->pMethods) f->real->pMethods->xClose(f->real);
        f->base.pMethods = nullptr;
        return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
    }
    struct stat st {};
    if ((flags & SQLITE_OPEN_MAIN_DB) && name && ::stat(name, &st) == 0) {
        f->id = FileId(st.st_dev, st.st_ino);
        f->hasId = true;
    }
    f->isWal = (flags & SQLITE_OPEN_WAL) != 0;
    f->base.pMethods = &methods;
    return SQLITE_OK;
}

} // namespace

bool InstallInProcessLockVfs() {
    static const bool installed = [] {
        if (sqlite3_initialize() != SQLITE_OK) return false;
        stock = sqlite3_vfs_find("unix");
        if (!stock || stock->iVersion < 3) return false;
        vfs = *stock;
        vfs.zName = kName;
        vfs.szOsFile = static_cast<int>(kRealOffset) + stock->szOsFile;
        vfs.pNext = nullptr;
        vfs.xOpen = Open;

        methods = sqlite3_io_methods{};
        methods.iVersion = 3;
        methods.xClose = Close;
        methods.xRead = Read;
        methods.xWrite = Write;
        methods.xTruncate = Truncate;
        methods.xSync = Sync;
        methods.xFileSize = FileSize;
        methods.xLock = Lock;
        methods.xUnlock = Unlock;
        methods.xCheckReservedLock = CheckReservedLock;
        methods.xFileControl = FileControl;
        methods.xSectorSize = SectorSize;
        methods.xDeviceCharacteristics = DeviceCharacteristics;
        methods.xShmMap = ShmMap;
        methods.xShmLock = ShmLock;
        methods.xShmBarrier = ShmBarrier;
        methods.xShmUnmap = ShmUnmap;
        methods.xFetch = Fetch;
        methods.xUnfetch = Unfetch;
        return sqlite3_vfs_register(&vfs, /*makeDflt=*/1) == SQLITE_OK;
    }();
    return installed;
}

bool KeepFromRestartingWal(sqlite3* db) {
    return sqlite3_file_control(db, "main", kKeepFromRestartingOp, nullptr) == SQLITE_OK;
}

} // namespace vt
