/*
 * Wraps SQLite's default VFS so that writes, truncates and syncs can be made to fail on demand.
 * Register installs a copy of the default VFS with its own xOpen; a file opened through it gets a
 * method table whose functions forward to the real file beneath. The three write-like ones first
 * ask Fault, which counts down in a single global state shared by all files of this VFS. Arm
 * resets that state, so the counters must be read before the next Arm.
 */
#include "tests/engine/store/fault_vfs.h"

#include <sqlite3.h>

#include <cstring>

namespace engine::test {
namespace {

struct State {
  bool armed = false;
  bool persistent = false;
  bool triggered = false;
  int countdown = 0;
  int operations = 0;
  int code = SQLITE_IOERR_WRITE;
};
State g;

// Doubles as the sign that registration has been done.
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;

// SQLite sees only the base, which must stay the first member for the casts between the two types
// to hold.
struct FaultFile {
  sqlite3_file base;
  sqlite3_file* real;  // follows this struct in the same block
};

sqlite3_file* Real(sqlite3_file* f) {
  return reinterpret_cast<FaultFile*>(f)->real;
}

// True when this write-like operation must fail.
bool Fault() {
  // Armed with 3, the countdown goes to 2, then 1, then 0, and the third call fails. Afterwards a
  // persistent fault fails every call and a single one lets them through. Operations counts the
  // failed calls too.
  if (!g.armed) return false;
  ++g.operations;
  if (g.triggered && g.persistent) return true;
  if (g.triggered) return false;
  if (--g.countdown > 0) return false;
  g.triggered = true;
  return true;
}

int Close(sqlite3_file* f) {
  return Real(f)->pMethods->xClose(Real(f));
}
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
  return Real(f)->pMethods->xRead(Real(f), buf, n, off);
}
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
  if (Fault()) return g.code;
  return Real(f)->pMethods->xWrite(Real(f), buf, n, off);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  // A full disk is reported as such; any other code becomes the I/O error belonging to this
  // operation, as in Sync.
  if (Fault()) return g.code == SQLITE_FULL ? SQLITE_FULL : SQLITE_IOERR_TRUNCATE;
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
  if (Fault()) return g.code == SQLITE_FULL ? SQLITE_FULL : SQLITE_IOERR_FSYNC;
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
  return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
  return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
  return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
  return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
  return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
  return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
  return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
  Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
  return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}

// Version 2: shared memory for the write-ahead log, no memory-mapped reads (off by default).
const sqlite3_io_methods g_methods = {
    2,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    nullptr,
    nullptr,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* f = reinterpret_cast<FaultFile*>(file);
  // The real file lives right behind the wrapper, in space that SQLite allocates according to
  // szOsFile.
  f->real = reinterpret_cast<sqlite3_file*>(f + 1);
  int rc = g_real->xOpen(g_real, name, f->real, flags, outFlags);
  // With a null method table SQLite doesn't call xClose on the file, so a failed open leaves
  // nothing to forward.
  f->base.pMethods = rc == SQLITE_OK && f->real->pMethods ? &g_methods : nullptr;
  return rc;
}

}  // namespace

void FaultVfs::Register() {
  if (g_real) return;
  g_real = sqlite3_vfs_find(nullptr);
  g_vfs = *g_real;
  // Must cover both parts, or the real VFS would write past the end of the block.
  g_vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + g_real->szOsFile;
  g_vfs.zName = kName;
  g_vfs.pNext = nullptr;
  g_vfs.xOpen = Open;
  // The zero keeps it from becoming the default, so only connections that name this VFS are
  // affected.
  sqlite3_vfs_register(&g_vfs, 0);
}

void FaultVfs::Arm(int nth, bool persistent, int errorCode) {
  // Clears the counters and the triggered flag of an earlier run.
  g = State{};
  g.armed = true;
  g.countdown = nth;
  g.persistent = persistent;
  g.code = errorCode;
}

void FaultVfs::Disarm() {
  // Leaves the triggered flag and the count alone, so both can still be read after disarming.
  g.armed = false;
}
bool FaultVfs::Triggered() {
  return g.triggered;
}
int FaultVfs::Operations() {
  return g.operations;
}

}  // namespace engine::test
