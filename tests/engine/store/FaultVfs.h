// Test support: a SQLite VFS over the default one that makes the store's folder read-only or its
// disk full, as the kernel would (a read-only folder: files open read-only, no side file can be
// made; a full disk: every write fails), or that opens files as their permission bits let their owner
// when the tests run as root, who may write anything. Default VFS while it lives; the fault can
// change meanwhile.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>

namespace engine::testing_store {

// OwnerPermissions: a file without its owner's write bit (the store, its -wal or its -shm) opens
// read-only, as it does for a player who is not root.
enum class Fault { None, ReadOnlyFolder, DiskFull, OwnerPermissions };

class FaultVfs {
  public:
    explicit FaultVfs(Fault fault) {
        fault_ = fault;
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "velmora-fault";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = open;
        vfs_.xDelete = remove;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    void set(Fault fault) { fault_ = fault; }

  private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        const char* name;  // SQLite keeps it valid until the file is closed
    };

    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static bool lacksOwnerWrite(const std::string& name) {
        std::error_code ec;
        auto status = std::filesystem::status(name, ec);
        return !ec && std::filesystem::exists(status) &&
               (status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
    }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        File* wrapper = reinterpret_cast<File*>(file);
        wrapper->base.pMethods = nullptr;
        wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
        wrapper->name = name;
        const bool storeFile = flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL);
        if (fault_ == Fault::ReadOnlyFolder && name && storeFile) {
            std::error_code ec;
            if (!std::filesystem::exists(name, ec)) return SQLITE_CANTOPEN;  // nothing can be created
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        if (fault_ == Fault::OwnerPermissions && name && storeFile && lacksOwnerWrite(name))
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        int rc = real_->xOpen(real_, name, wrapper->real, flags, outFlags);
        if (rc == SQLITE_OK) wrapper->base.pMethods = &kMethods;
        return rc;
    }

    static int remove(sqlite3_vfs*, const char* name, int syncDir) {
        if (fault_ == Fault::ReadOnlyFolder) return SQLITE_IOERR_DELETE;
        return real_->xDelete(real_, name, syncDir);
    }

    static int close(sqlite3_file* f) {
        int rc = real(f)->pMethods->xClose(real(f));
        return rc;
    }
    static int read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
        return real(f)->pMethods->xRead(real(f), data, amount, offset);
    }
    static int write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        if (fault_ == Fault::DiskFull) return SQLITE_FULL;
        if (fault_ == Fault::ReadOnlyFolder) return SQLITE_READONLY;
        return real(f)->pMethods->xWrite(real(f), data, amount, offset);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) {
        if (fault_ == Fault::ReadOnlyFolder) return SQLITE_READONLY;
        return real(f)->pMethods->xTruncate(real(f), size);
    }
    static int sync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size) {
        return real(f)->pMethods->xFileSize(real(f), size);
    }
    static int lock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
    static int unlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
    static int checkLock(sqlite3_file* f, int* out) {
        return real(f)->pMethods->xCheckReservedLock(real(f), out);
    }
    static int control(sqlite3_file* f, int op, void* arg) {
        return real(f)->pMethods->xFileControl(real(f), op, arg);
    }
    static int sectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
    static int characteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
    // The shared-memory file beside a WAL store cannot be made in a read-only folder or on a full disk;
    // one without its owner's write bit is only read, as SQLite reports with SQLITE_READONLY.
    static int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        if (fault_ == Fault::ReadOnlyFolder) return SQLITE_CANTOPEN;
        if (fault_ == Fault::DiskFull) return SQLITE_FULL;
        const char* name = reinterpret_cast<File*>(f)->name;
        const bool readOnly =
            fault_ == Fault::OwnerPermissions && name && lacksOwnerWrite(std::string(name) + "-shm");
        int rc = real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
        return rc == SQLITE_OK && readOnly ? SQLITE_READONLY : rc;
    }
    static int shmLock(sqlite3_file* f, int offset, int n, int flags) {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    }
    static void shmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
    static int shmUnmap(sqlite3_file* f, int deleteFlag) {
        const bool canDelete = fault_ == Fault::None || fault_ == Fault::OwnerPermissions;
        return real(f)->pMethods->xShmUnmap(real(f), canDelete ? deleteFlag : 0);
    }
    static int fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
        *out = nullptr;  // no memory mapping: every read goes through read()
        (void)f, (void)offset, (void)amount;
        return SQLITE_OK;
    }
    static int unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

    static constexpr sqlite3_io_methods kMethods = {
        3,        close,     read,    write,      truncate,        sync,   fileSize, lock,
        unlock,   checkLock, control, sectorSize, characteristics, shmMap, shmLock,  shmBarrier,
        shmUnmap, fetch,     unfetch};

    static inline std::atomic<Fault> fault_{Fault::None};
    static inline sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
};

}  // namespace engine::testing_store
