// The save store on SQLite.
//
// Sections:
//   [SECTION] Memory       the key map, dirty list and pending deletions
//   [SECTION] Lock         the advisory lock on "<save>.lock"
//   [SECTION] Opening      validating, moving a bad file aside, creating, loading
//   [SECTION] Committing   one transaction per commit, retry after failure
//   [SECTION] Checkpointer copying the journal into the file off the frame
//   [SECTION] Backups      the rolling backups beside the save, restoring the newest valid one
//   [SECTION] Copies       export and import, outside a game
//   [SECTION] Store        the public operations
//   [SECTION] Active       the process-wide store
#include "engine/store/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <random>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/format.h"

namespace engine {

// The type check is an OR chain rather than IN (...): SQLite builds a temporary table for an IN
// list on every execution of the statement, which tripled the cost of a frame's commit.
const char* const Store::kSchema =
    "CREATE TABLE kv (\n"
    "  key    TEXT PRIMARY KEY NOT NULL,\n"
    "  type   TEXT NOT NULL CHECK (type = 'int' OR type = 'float' OR type = 'string'),\n"
    "  ivalue INTEGER,  -- type 'int': a 32-bit integer\n"
    "  fvalue REAL,     -- type 'float': a finite single-precision number, stored exactly\n"
    "  svalue TEXT      -- type 'string': UTF-8 text\n"
    ") WITHOUT ROWID;\n"
    "PRAGMA user_version = 1;\n";

namespace {

constexpr int kSchemaVersion = 1;
// A 60 Hz frame that arrives a little early (vsync jitter) still commits: without this slack the
// real-time game would skip every few frames' commit.
constexpr double kEarlyFrameSlack = 0.001;
// While writes keep failing, one error line per this many attempts (about once a second).
constexpr std::uint64_t kFailureLogEvery = 60;

// A frame's commit may meet the write lock held for a moment by the store's own checkpoint
// helper: a connection that reads the journal's header while a commit rewrites it takes that
// lock to read it again. The frame then tries again a few times, about 2 ms in all, instead of
// leaving its changes for the next frame; anything holding the lock longer still fails the
// frame at once after that.
int RetryBriefly(void*, int tries) {
  constexpr int kYields = 8, kSleeps = 16;
  if (tries < kYields) {
    std::this_thread::yield();
  } else if (tries < kYields + kSleeps) {
    std::this_thread::sleep_for(std::chrono::microseconds(125));
  } else {
    return 0;
  }
  return 1;
}

// ============================================================================================
// [SECTION] Memory
// ============================================================================================

struct Entry {
  StoreType type = StoreType::None;
  bool dirty = false;
  mutable bool kindWarned = false;  // a read of another kind was reported (once per key)
  int i = 0;
  float f = 0;
  std::string s;  // keeps its capacity when the key changes kind
};

// Transparent hashing: a string_view key finds its entry without building a std::string.
struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view k) const { return std::hash<std::string_view>{}(k); }
};

using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;
using Node = Map::value_type;  // address stable until erased, so the dirty list can hold it

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string PathText(const std::filesystem::path& p) {
  return p.string();
}

std::filesystem::path WithSuffix(const std::filesystem::path& p, std::string_view suffix) {
  std::filesystem::path r = p;
  r += std::string(suffix);
  return r;
}

// How opening a file went.
enum class OpenResult { Ok, NotAStore, Failed };

bool IsCorruptionCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Copies the write-ahead journal back into the save file on a helper thread. A checkpoint flushes
// the disk twice (journal, then file), which took up to a tenth of a second on a loaded machine:
// run inside a frame's commit, as SQLite does by default, it would stall a frame every few
// seconds. The helper has its own connection, touches nothing else of the store and never logs
// (the log is the main thread's); the main thread reports its errors.
class Checkpointer {
 public:
  ~Checkpointer() { Stop(); }

  // Asks for one checkpoint soon; starts the thread on first use.
  void Request(const std::filesystem::path& path, const std::string& vfs, std::int64_t limit) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (requested_) return;
      requested_ = true;
    }
    if (!thread_.joinable()) {
      stop_ = false;
      thread_ = std::thread([this, path, vfs, limit] { Run(path, vfs, limit); });
    }
    wake_.notify_one();
  }

  // Waits for a running checkpoint to end and stops the thread (restarted by the next Request).
  void Stop() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
    requested_ = false;
  }

  // Waits for a running checkpoint to end and drops a pending request (the caller copies the
  // journal itself next).
  void WaitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return !busy_; });
    requested_ = false;
  }

  // The error code of a failed checkpoint since the last call (SQLITE_OK for none).
  int TakeError() { return error_.exchange(SQLITE_OK, std::memory_order_acq_rel); }
  // Checkpoints that really copied the journal (not refused, not a no-op), since the start.
  std::uint64_t Done() const { return done_.load(std::memory_order_acquire); }

 private:
  void Run(std::filesystem::path path, std::string vfs, std::int64_t limit) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             vfs.empty() ? nullptr : vfs.c_str());
    if (rc != SQLITE_OK) error_.store(rc, std::memory_order_release);
    if (db) {
      // The helper never checkpoints by itself when its connection closes.
      sqlite3_wal_autocheckpoint(db, 0);
      std::string pragma = "PRAGMA journal_size_limit=" + std::to_string(limit);
      sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr);
    }
    bool walOpen = false;
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return requested_ || stop_; });
        if (stop_) break;
        requested_ = false;
        busy_ = true;
      }
      Checkpoint(db, rc, walOpen);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        busy_ = false;
      }
      idle_.notify_all();
    }
    if (db) sqlite3_close(db);
  }

  // One checkpoint on the helper's connection (rc: how opening it went).
  void Checkpoint(sqlite3* db, int rc, bool& walOpen) {
    if (rc != SQLITE_OK) return;  // nothing to do without a connection; main falls back
    // A connection opens the journal only when it first reads the file: until then it does
    // not know the file is in WAL mode, and a checkpoint on it returns OK having done nothing.
    if (!walOpen) {
      int r = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
      if (r != SQLITE_OK) {
        if (r != SQLITE_BUSY) error_.store(r, std::memory_order_release);
        return;
      }
      walOpen = true;
    }
    // PASSIVE: never waits for the game's writes; what it cannot copy now, the next one does.
    int log = -1;
    int r = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, nullptr);
    if (r == SQLITE_OK && log >= 0) {
      done_.fetch_add(1, std::memory_order_acq_rel);
    } else if (r == SQLITE_OK) {
      walOpen = false;  // the journal was not open after all: read again next time
    } else if (r != SQLITE_BUSY) {
      error_.store(r, std::memory_order_release);
    }
  }

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  bool requested_ = false;
  bool busy_ = false;  // a checkpoint is running
  bool stop_ = false;
  std::atomic<int> error_{SQLITE_OK};
  std::atomic<std::uint64_t> done_{0};
};

}  // namespace

struct Store::Impl {
  StoreDef def;
  // The save's real path (symbolic links resolved): the file, its journals and its lock are
  // named after it, so that two names of one save share one lock.
  std::filesystem::path file;
  // The number of the last commit, kept in the file's header (application_id; see
  // SetAsideForeignJournal): every commit writes the next one.
  std::uint32_t commitNumber = 0;
  Map map;
  std::vector<Node*> dirty;          // entries with dirty == true, each once
  std::vector<std::string> deleted;  // keys erased since the last commit
  bool deleteAll = false;            // DeleteAll since the last commit

  sqlite3* db = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  sqlite3_stmt* rollback = nullptr;
  // One write statement per kind, with the kind and the unused columns as constants: fewer
  // bindings and fewer values for SQLite to build per row than one statement binding all five.
  sqlite3_stmt* putInt = nullptr;
  sqlite3_stmt* putFloat = nullptr;
  sqlite3_stmt* putString = nullptr;
  sqlite3_stmt* erase = nullptr;
  sqlite3_stmt* eraseAll = nullptr;
  int lockFd = -1;
  Checkpointer checkpointer;

  double lastAttempt = -std::numeric_limits<double>::infinity();
  std::uint64_t commits = 0;
  std::uint64_t failures = 0;
  std::uint64_t failStreak = 0;
  double failStreakStart = 0;  // Now() of the first failure of the current streak
  int injectFailures = 0;
  int walPages = 0;          // journal length after the last commit (pages)
  int nextCheckpointAt = 0;  // journal length at which the next checkpoint is asked for
  int inlinePages = 0;       // journal length from which the commit checkpoints by itself
  int nextInlineAt = 0;      // ... and at which it tries next
  int largestWalPages = 0;
  std::uint64_t inlineCheckpoints = 0;
  std::uint64_t helperCheckpointsAtOpen = 0;

  // The backup under way: its connection on "<save>.bak.tmp" and SQLite's backup of the store's
  // connection into it (see [SECTION] Backups).
  sqlite3* backupDb = nullptr;
  sqlite3_backup* backup = nullptr;
  std::uint64_t backupsDone = 0;
  std::uint64_t commitsAtBackup = 0;  // `commits` when the last backup began
  std::string openNote;               // Store::OpenNote
  // Syncs and renames a finished backup off the frame (see FinishBackup).
  std::thread finisher;
  std::mutex finisherMutex;
  bool finisherDone = false;  // under finisherMutex
  std::string finisherError;  // under finisherMutex

  bool Pending() const { return !dirty.empty() || !deleted.empty() || deleteAll; }

  void MarkDirty(Node& n) {
    // An in-memory store writes nothing, so it keeps no list that would only grow.
    if (!db || n.second.dirty) return;
    n.second.dirty = true;
    dirty.push_back(&n);
  }

  Entry* Find(std::string_view key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
  }
  const Entry* Find(std::string_view key) const {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
  }
  Node& FindOrAdd(std::string_view key) {
    auto it = map.find(key);
    if (it == map.end()) it = map.emplace(std::string(key), Entry{}).first;
    return *it;
  }

  double Now() const { return def.clock ? def.clock() : SteadySeconds(); }

  bool Lock();
  void Unlock();
  OpenResult OpenDb(std::string& reason);
  OpenResult Load(std::string& reason);
  bool MoveAside(const std::string& reason);
  bool SetAsideForeignJournal(std::string& reason);
  void CloseDb();
  bool Commit();
  std::string ProbeWrite(bool& constraint);
  int WriteAll();
  std::uint32_t NextCommitNumber() const { return commitNumber + 1 == 0 ? 1 : commitNumber + 1; }
  int StampNextCommit();
  void Checkpoint();
  void ReportCheckpointErrors();
  std::filesystem::path BackupPath(int n) const { return WithSuffix(file, Format(".bak.{0}", n)); }
  bool BeginBackup();
  void StepBackup(int pages);
  bool FinishBackup(int rc, bool background = false);
  bool ReportBackup(const std::string& why);
  void CollectFinisher(bool wait);
  bool BackupWhole();
  void AbortBackup();
  bool RestoreNewestBackup(std::string& note);

  // After every commit: hands the checkpoint to the helper once the journal is long.
  // One request per `checkpointPages` of journal growth, not one per commit: a checkpoint that
  // could not copy everything (commits kept coming, or a reader holds an old snapshot) leaves the
  // journal long, and asking again at every commit woke the helper for a checkpoint (two disk
  // flushes) per frame and cost each commit a wake-up of the helper thread.
  static int OnWal(void* arg, sqlite3* db, const char*, int pages) {
    Impl& m = *static_cast<Impl*>(arg);
    const int limit = m.def.checkpointPages;
    if (pages < m.walPages) {  // the journal started over
      m.nextCheckpointAt = limit;
      m.nextInlineAt = m.inlinePages;
    }
    m.walPages = pages;
    m.largestWalPages = std::max(m.largestWalPages, pages);
    if (pages >= m.nextInlineAt) {
      // The helper cannot keep up (commits faster than its disk flushes, or it cannot open the
      // file): wait for its checkpoint and copy the rest here, so that the journal stays within
      // its bound whatever happens. A reader holding an old snapshot can keep this from
      // finishing; then the next try waits for another `limit` pages.
      m.checkpointer.WaitIdle();
      int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      if (rc == SQLITE_OK) ++m.inlineCheckpoints;
      m.nextInlineAt = rc == SQLITE_BUSY ? pages + 1 : pages + std::max(limit, 1);
      return SQLITE_OK;
    }
    if (pages < m.nextCheckpointAt) return SQLITE_OK;
    m.nextCheckpointAt = pages + limit;
    m.checkpointer.Request(m.file, m.def.vfs, m.def.journalLimit);
    return SQLITE_OK;
  }
  std::string Error(int rc) const;
};

// ============================================================================================
// [SECTION] Lock
// ============================================================================================

// An exclusive flock on a sidecar file rather than on the database: SQLite takes its own POSIX
// locks on the database, and on Linux closing any descriptor of a file drops every POSIX lock the
// process holds on it. flock locks belong to one open file description, so a second Store in the
// same process is refused just like a second game. The sidecar is left in place on close:
// unlinking it would let two processes lock two different files of the same name.
//
// The lock is named after the save's real path, so a symbolic link to the save meets the same
// lock. A save with a second hard link is refused: a game opened through the other name would
// lock another sidecar. (Never an fcntl lock on the database file itself, see above.)
bool Store::Impl::Lock() {
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1) {
    Debug::LogError(Format(
        "Store: the save {0} has {1} hard links (other names of the same file); a game opened "
        "through another name would not see this game's lock, so the save is refused: keep one "
        "name, or copy the file to make the copy a save of its own",
        PathText(def.path), static_cast<unsigned long long>(st.st_nlink)));
    return false;
  }
  std::filesystem::path lockPath = WithSuffix(file, ".lock");
  lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // flock needs no write access: in a read-only folder the lock still holds, and the write at
  // Open then says what is wrong with the save.
  if (lockFd < 0 && (errno == EROFS || errno == EACCES))
    lockFd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (lockFd < 0) {
    Debug::LogError(Format("Store: cannot open the lock file {0}: {1}", PathText(lockPath),
                           std::strerror(errno)));
    return false;
  }
  if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(lockFd);
    lockFd = -1;
    if (err == EWOULDBLOCK) {
      Debug::LogError(Format(
          "Store: the save {0} is in use by another running game (locked through {1}); close "
          "the other game first",
          PathText(def.path), PathText(lockPath)));
    } else {
      Debug::LogError(
          Format("Store: cannot lock {0}: {1}", PathText(lockPath), std::strerror(err)));
    }
    return false;
  }
  return true;
}

void Store::Impl::Unlock() {
  if (lockFd >= 0) {
    ::flock(lockFd, LOCK_UN);
    ::close(lockFd);
  }
  lockFd = -1;
}

// ============================================================================================
// [SECTION] Opening
// ============================================================================================

namespace {

// Runs one statement without parameters; on a row, `onRow` sees it. Returns the last code.
template <typename OnRow>
int Run(sqlite3* db, const char* sql, OnRow&& onRow) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) onRow(st);
  sqlite3_finalize(st);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}
int Run(sqlite3* db, const char* sql) {
  return Run(db, sql, [](sqlite3_stmt*) {});
}

std::string ColumnText(sqlite3_stmt* st, int col) {
  const unsigned char* t = sqlite3_column_text(st, col);
  return t ? std::string(reinterpret_cast<const char*>(t),
                         static_cast<std::size_t>(sqlite3_column_bytes(st, col)))
           : std::string();
}

// The path with every symbolic link resolved, a dangling one included (SQLite creates the file
// where the link points).
std::filesystem::path RealPath(std::filesystem::path p) {
  std::error_code ec;
  for (int hops = 0; hops < 40 && std::filesystem::is_symlink(p, ec); ++hops) {
    std::filesystem::path target = std::filesystem::read_symlink(p, ec);
    if (ec) break;
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  std::filesystem::path real = std::filesystem::weakly_canonical(p, ec);
  return ec || real.empty() ? p : real;
}

std::string TimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

std::string ErrorText(sqlite3* db, int rc) {
  const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return Format("{0} (code {1})", msg ? msg : "?", rc);
}

// Checks the file of an open connection as a save of ours before anything writes to it: the
// header's schema version, the table, the integrity of every page. `fresh`: an empty database
// (no tables, version 0), which is a save only when the caller accepts a new one. `wasEmpty`:
// the file had no bytes (nothing to check). `full`: PRAGMA integrity_check rather than the
// quicker check the start runs (the same for this table, which has no second index).
OpenResult ValidateSave(sqlite3* db, bool wasEmpty, bool& fresh, std::string& reason,
                        bool full = false) {
  auto fail = [&](int code, std::string what) {
    reason = what + ": " + ErrorText(db, code);
    return IsCorruptionCode(code) ? OpenResult::NotAStore : OpenResult::Failed;
  };
  int version = -1;
  int rc = Run(db, "PRAGMA user_version",
               [&](sqlite3_stmt* st) { version = sqlite3_column_int(st, 0); });
  if (rc != SQLITE_OK) return fail(rc, "reading the header");
  int objects = 0;
  rc = Run(db, "SELECT count(*) FROM sqlite_master",
           [&](sqlite3_stmt* st) { objects = sqlite3_column_int(st, 0); });
  if (rc != SQLITE_OK) return fail(rc, "reading the schema");
  fresh = objects == 0 && version == 0;
  if (!fresh) {
    if (version == 0) {
      reason = "it holds tables of another program";
      return OpenResult::NotAStore;
    }
    if (version != kSchemaVersion) {
      reason = Format("schema version {0}, expected {1}", version, kSchemaVersion);
      return OpenResult::NotAStore;
    }
    std::vector<std::string> columns;
    rc = Run(db, "PRAGMA table_info(kv)",
             [&](sqlite3_stmt* st) { columns.push_back(ColumnText(st, 1)); });
    if (rc != SQLITE_OK) return fail(rc, "reading the table");
    if (columns != std::vector<std::string>{"key", "type", "ivalue", "fvalue", "svalue"}) {
      reason = "no table kv(key, type, ivalue, fvalue, svalue)";
      return OpenResult::NotAStore;
    }
  }
  if (!fresh || !wasEmpty) {
    // A row whose type breaks the table's CHECK is the loader's to skip (with a warning), not a
    // reason to set the whole save aside: the check leaves CHECK constraints out.
    Run(db, "PRAGMA ignore_check_constraints=ON");
    std::string check;
    rc = Run(db, full ? "PRAGMA integrity_check(1)" : "PRAGMA quick_check(1)",
             [&](sqlite3_stmt* st) { check = ColumnText(st, 0); });
    Run(db, "PRAGMA ignore_check_constraints=OFF");
    if (rc != SQLITE_OK) return fail(rc, "checking integrity");
    if (check != "ok") {
      std::replace(check.begin(), check.end(), '\n', ' ');
      reason = "integrity check: " + check;
      return OpenResult::NotAStore;
    }
  }
  return OpenResult::Ok;
}

}  // namespace

std::string Store::Impl::Error(int rc) const {
  const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return Format("{0} (code {1})", msg ? msg : "?", rc);
}

void Store::Impl::CloseDb() {
  AbortBackup();  // SQLite refuses to close a connection that a backup reads from
  checkpointer.Stop();
  for (sqlite3_stmt** st :
       {&begin, &commit, &rollback, &putInt, &putFloat, &putString, &erase, &eraseAll}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  if (db) sqlite3_close(db);
  db = nullptr;
}

// Opens, validates and loads the file. NotAStore: the file exists but is not a store of ours
// (garbage, another schema, corruption); Failed: anything else (no permission, disk, busy), which
// must never cost the player their save.
OpenResult Store::Impl::OpenDb(std::string& reason) {
  std::error_code ec;
  // A file that exists with any bytes in it is checked before the first write, even when it
  // looks like an empty database: a header that SQLite accepts can still be broken (found by
  // fuzzing), and the play written into such a file would be moved aside at the next start.
  const bool wasEmpty =
      !std::filesystem::exists(file, ec) || std::filesystem::file_size(file, ec) == 0;
  if (!SetAsideForeignJournal(reason)) return OpenResult::Failed;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(file.c_str(), &db, flags, def.vfs.empty() ? nullptr : def.vfs.c_str());
  if (rc != SQLITE_OK) {
    reason = Error(rc);
    return OpenResult::Failed;
  }
  sqlite3_extended_result_codes(db, 1);
  // A reader of the save (the stock tool, a test) may be replaying a killed run's journal just
  // as the game starts: opening waits for it a little instead of refusing the save. Frames never
  // wait (Open sets this back to 0).
  sqlite3_busy_timeout(db, 2000);
  // A save is a file players may edit: no schema-defined code runs with full trust, and no
  // statement can corrupt the file on purpose.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  auto fail = [&](int code, std::string what) {
    reason = what + ": " + Error(code);
    return IsCorruptionCode(code) ? OpenResult::NotAStore : OpenResult::Failed;
  };

  // Validate before anything writes to the file, so that a file moved aside is as it was found.
  bool fresh = false;
  if (OpenResult v = ValidateSave(db, wasEmpty, fresh, reason); v != OpenResult::Ok) return v;

  std::string mode;
  rc = Run(db, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* st) { mode = ColumnText(st, 0); });
  if (rc != SQLITE_OK) return fail(rc, "switching to the write-ahead journal");
  if (mode != "wal")
    Debug::LogWarning(Format("Store: {0} runs in journal mode {1}", PathText(def.path), mode));
  // NORMAL in WAL mode: a commit survives a killed process; only a power loss can cost the last
  // commits, never consistency.
  rc = Run(db, "PRAGMA synchronous=NORMAL");
  if (rc != SQLITE_OK) return fail(rc, "setting synchronous");
  // The journal's bound (StoreDef::journalLimit): SQLite cuts the file back to it each time the
  // journal starts over, and the commit copies the journal itself from three quarters of it.
  int pageSize = 4096;
  rc = Run(db, "PRAGMA page_size", [&](sqlite3_stmt* st) { pageSize = sqlite3_column_int(st, 0); });
  if (rc != SQLITE_OK) return fail(rc, "reading the page size");
  rc = Run(db, Format("PRAGMA journal_size_limit={0}", def.journalLimit).c_str());
  if (rc != SQLITE_OK) return fail(rc, "setting the journal size limit");
  inlinePages = std::max(static_cast<int>(def.journalLimit * 3 / 4 / std::max(pageSize, 512)),
                         def.checkpointPages * 2);
  nextInlineAt = inlinePages;
  // Replaces SQLite's own checkpoint inside the commit (see Checkpointer).
  if (def.checkpointPages > 0) {
    sqlite3_wal_hook(db, &Impl::OnWal, this);
  } else {
    sqlite3_wal_autocheckpoint(db, inlinePages);
  }

  // The commit number (see SetAsideForeignJournal): a new save, or one made before there were
  // numbers, starts at a random one, written with its first commit.
  rc = Run(db, "PRAGMA application_id", [&](sqlite3_stmt* st) {
    commitNumber = static_cast<std::uint32_t>(sqlite3_column_int(st, 0));
  });
  if (rc != SQLITE_OK) return fail(rc, "reading the commit number");
  while (commitNumber == 0) commitNumber = static_cast<std::uint32_t>(std::random_device{}());
  const std::string stampSql =
      Format("PRAGMA application_id={0}", static_cast<std::int32_t>(commitNumber));

  if (fresh) {
    std::string sql = std::string("BEGIN IMMEDIATE;\n") + kSchema + stampSql + ";\nCOMMIT;";
    rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      std::string r = Error(rc);
      if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      reason = "creating the table: " + r;
      return IsCorruptionCode(rc) ? OpenResult::NotAStore : OpenResult::Failed;
    }
  }

  struct {
    sqlite3_stmt** st;
    const char* sql;
  } statements[] = {
      {&begin, "BEGIN IMMEDIATE"},
      {&commit, "COMMIT"},
      {&rollback, "ROLLBACK"},
      {&putInt,
       "INSERT OR REPLACE INTO kv(key, type, ivalue, fvalue, svalue) "
       "VALUES (?1, 'int', ?2, NULL, NULL)"},
      {&putFloat,
       "INSERT OR REPLACE INTO kv(key, type, ivalue, fvalue, svalue) "
       "VALUES (?1, 'float', NULL, ?2, NULL)"},
      {&putString,
       "INSERT OR REPLACE INTO kv(key, type, ivalue, fvalue, svalue) "
       "VALUES (?1, 'string', NULL, NULL, ?2)"},
      {&erase, "DELETE FROM kv WHERE key = ?1"},
      {&eraseAll, "DELETE FROM kv"},
  };
  for (auto& s : statements) {
    rc = sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.st, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "preparing statements");
  }
  return Load(reason);
}

// Reads every row into memory. A row a player broke by hand (wrong kind, NULL, out of range) is
// skipped with a warning; the rest of the save loads.
OpenResult Store::Impl::Load(std::string& reason) {
  int skipped = 0;
  int rc = Run(db, "SELECT key, type, ivalue, fvalue, svalue FROM kv", [&](sqlite3_stmt* st) {
    std::string key = ColumnText(st, 0);
    std::string type = ColumnText(st, 1);
    Entry e;
    const char* bad = nullptr;
    if (type == "int") {
      sqlite3_int64 v = sqlite3_column_int64(st, 2);
      if (sqlite3_column_type(st, 2) != SQLITE_INTEGER) {
        bad = "ivalue is not an integer";
      } else if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        bad = "ivalue is out of the 32-bit range";
      } else {
        e.type = StoreType::Int;
        e.i = static_cast<int>(v);
      }
    } else if (type == "float") {
      int ct = sqlite3_column_type(st, 3);
      double v = sqlite3_column_double(st, 3);
      float f = static_cast<float>(v);
      if (ct != SQLITE_FLOAT && ct != SQLITE_INTEGER) {
        bad = "fvalue is not a number";
      } else if (!std::isfinite(f)) {
        bad = "fvalue is not a finite single-precision number";
      } else {
        e.type = StoreType::Float;
        e.f = f;
      }
    } else if (type == "string") {
      if (sqlite3_column_type(st, 4) != SQLITE_TEXT) {
        bad = "svalue is not text";
      } else {
        e.type = StoreType::String;
        e.s = ColumnText(st, 4);
      }
    } else {
      bad = "unknown type";
    }
    if (bad) {
      ++skipped;
      Debug::LogWarning(
          Format("Store: skipped key \"{0}\" of {1}: {2}", key, PathText(def.path), bad));
      return;
    }
    map.insert_or_assign(std::move(key), std::move(e));
  });
  if (rc != SQLITE_OK) {
    map.clear();
    reason = "loading the keys: " + Error(rc);
    return IsCorruptionCode(rc) ? OpenResult::NotAStore : OpenResult::Failed;
  }
  dirty.reserve(map.size() + 64);
  return OpenResult::Ok;
}

// Renames the bad file (and its journals, which belong to it: a stale write-ahead log left beside
// a fresh file would be replayed into it) to "<save>.corrupt-<time>".
bool Store::Impl::MoveAside(const std::string& reason) {
  std::filesystem::path base = WithSuffix(file, ".corrupt-" + TimeStamp());
  std::filesystem::path aside = base;
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(aside, ec); ++n)
    aside = WithSuffix(base, Format("-{0}", n));
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    Debug::LogError(
        Format("Store: the save {0} is not a valid store ({1}) and cannot be moved "
               "aside: {2}",
               PathText(def.path), reason, ec.message()));
    return false;
  }
  for (const char* journal : {"-wal", "-journal"}) {
    std::filesystem::path j = WithSuffix(file, journal);
    if (std::filesystem::exists(j, ec)) std::filesystem::rename(j, WithSuffix(aside, journal), ec);
  }
  std::filesystem::remove(WithSuffix(file, "-shm"), ec);
  Debug::LogError(Format("Store: the save {0} is not a valid store ({1}); moved it aside to {2}",
                         PathText(def.path), reason, PathText(aside)));
  return true;
}

// ---- A journal that does not continue the file
//
// SQLite replays a write-ahead journal found beside a database into it, whichever file the
// journal was written on top of (its header names no file): a backup restored over a save whose
// game was killed, or another save copied into its place, gets that run's journal, and pages of
// a later state land on an older one. So the header page carries a commit number (application_id,
// byte 68): it starts at a random value for each new save and every commit writes the next one.
// Before opening, the committed header pages of the journal are read as SQLite reads them (frames
// count while their salts match the journal's header and their running checksum holds): the
// journal continues the file when the file's number is the one just before its first commit or
// one of its own (a checkpoint copied part of the journal into the file). Anything else (another
// save's numbers, an older copy of this save) is set aside. SQLite's own change counter at byte
// 24 cannot serve: in WAL mode it moves once per connection, not once per commit.
namespace {

std::uint32_t Be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

// SQLite's journal checksum: pairs of 32-bit words, in the byte order the magic number names.
void JournalChecksum(const unsigned char* p, std::size_t n, bool bigEndian, std::uint32_t& s1,
                     std::uint32_t& s2) {
  auto word = [&](const unsigned char* w) {
    return bigEndian ? Be32(w)
                     : (std::uint32_t{w[3]} << 24) | (std::uint32_t{w[2]} << 16) |
                           (std::uint32_t{w[1]} << 8) | std::uint32_t{w[0]};
  };
  for (std::size_t i = 0; i + 8 <= n; i += 8) {
    s1 += word(p + i) + s2;
    s2 += word(p + i + 4) + s1;
  }
}

// The commit numbers of the first and the last committed header page in the journal; nullopt
// when the journal holds no committed header page (nothing to go by).
struct JournalCommits {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
};
std::optional<JournalCommits> ReadJournalCommits(const std::filesystem::path& wal) {
  std::ifstream in(wal, std::ios::binary);
  unsigned char h[32];
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return std::nullopt;
  const std::uint32_t magic = Be32(h);
  if ((magic & ~1u) != 0x377f0682u) return std::nullopt;
  const bool bigEndian = (magic & 1u) != 0;
  const std::uint32_t pageSize = Be32(h + 8);
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return std::nullopt;
  std::uint32_t s1 = 0, s2 = 0;
  JournalChecksum(h, 24, bigEndian, s1, s2);
  if (s1 != Be32(h + 24) || s2 != Be32(h + 28)) return std::nullopt;
  std::vector<unsigned char> frame(24 + pageSize);
  std::optional<std::uint32_t> pending;
  std::optional<JournalCommits> commits;
  while (
      in.read(reinterpret_cast<char*>(frame.data()), static_cast<std::streamsize>(frame.size()))) {
    const unsigned char* f = frame.data();
    if (Be32(f + 8) != Be32(h + 16) || Be32(f + 12) != Be32(h + 20)) break;
    JournalChecksum(f, 8, bigEndian, s1, s2);
    JournalChecksum(f + 24, pageSize, bigEndian, s1, s2);
    if (s1 != Be32(f + 16) || s2 != Be32(f + 20)) break;
    if (Be32(f) == 1) pending = Be32(f + 24 + 68);
    if (Be32(f + 4) != 0 && pending) {  // a commit frame
      if (!commits) commits = JournalCommits{*pending, *pending};
      commits->last = *pending;
      pending.reset();
    }
  }
  return commits;
}

std::uint32_t FileCommitNumber(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char h[100];
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return 0;
  return Be32(h + 68);
}

// The journal's commits go on from the file: the file holds the state just before the first of
// them or one of them (numbers wrap around).
bool Continues(const JournalCommits& j, std::uint32_t file) {
  const std::uint32_t base = j.first - 1;
  return static_cast<std::uint32_t>(file - base) <= static_cast<std::uint32_t>(j.last - base);
}

// Whether the journal beside `file` may be replayed into it; `why` names the numbers when not.
// A file without a number (a new save's, whose first commits are all in the journal, or one
// made before there were numbers) and a journal without a committed header page give nothing to
// go by and are kept.
bool JournalContinuesFile(const std::filesystem::path& file, const std::filesystem::path& wal,
                          std::string& why) {
  std::error_code ec;
  if (!std::filesystem::exists(wal, ec) || std::filesystem::file_size(wal, ec) == 0) return true;
  const std::uint32_t fileNumber = FileCommitNumber(file);
  if (fileNumber == 0) return true;
  std::optional<JournalCommits> journal = ReadJournalCommits(wal);
  if (!journal || Continues(*journal, fileNumber)) return true;
  why = Format("it holds commits {0} to {1}, the file is at commit {2}", journal->first,
               journal->last, fileNumber);
  return false;
}

}  // namespace

// A journal that does not continue the file is renamed "<save>-wal.foreign-<time>" (with a log
// line) before SQLite can replay it; the save then opens as its file holds it.
bool Store::Impl::SetAsideForeignJournal(std::string& reason) {
  std::error_code ec;
  const std::filesystem::path wal = WithSuffix(file, "-wal");
  std::string numbers;
  if (JournalContinuesFile(file, wal, numbers)) return true;
  std::filesystem::path aside = WithSuffix(wal, ".foreign-" + TimeStamp());
  for (int n = 2; std::filesystem::exists(aside, ec); ++n)
    aside = WithSuffix(WithSuffix(wal, ".foreign-" + TimeStamp()), Format("-{0}", n));
  std::filesystem::rename(wal, aside, ec);
  if (ec) {
    reason = Format("the journal {0} does not continue the save and cannot be set aside: {1}",
                    PathText(wal), ec.message());
    return false;
  }
  std::filesystem::remove(WithSuffix(file, "-shm"), ec);
  Debug::LogWarning(Format(
      "Store: the journal {0} does not continue the save {1} ({2}): it was written for another "
      "save or on top of a later state of this one (a backup put in its place); set it aside "
      "as {3} and opened the save without it",
      PathText(wal), PathText(file), numbers, PathText(aside)));
  return true;
}

// ============================================================================================
// [SECTION] Committing
// ============================================================================================

namespace {

int StepReset(sqlite3_stmt* st) {
  int rc = sqlite3_step(st);
  sqlite3_reset(st);
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

int BindText(sqlite3_stmt* st, int col, std::string_view text) {
  // SQLITE_STATIC: the text lives in the map, unchanged until the statement is reset.
  return sqlite3_bind_text64(st, col, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

}  // namespace

// The header page with the next commit number goes into every commit's journal frames: a journal
// found beside a file then tells whether it goes on from it. A pragma takes no bound parameter, so
// the short statement is built in place and compiled anew (a few microseconds, no heap of ours).
int Store::Impl::StampNextCommit() {
  char sql[40];
  std::snprintf(sql, sizeof sql, "PRAGMA application_id=%d",
                static_cast<std::int32_t>(NextCommitNumber()));
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Writes every pending change inside one transaction (BEGIN already run).
int Store::Impl::WriteAll() {
  int rc = StampNextCommit();
  if (rc != SQLITE_OK) return rc;
  if (deleteAll && (rc = StepReset(eraseAll)) != SQLITE_OK) return rc;
  for (const std::string& key : deleted) {
    BindText(erase, 1, key);
    if ((rc = StepReset(erase)) != SQLITE_OK) return rc;
  }
  for (Node* n : dirty) {
    const Entry& e = n->second;
    sqlite3_stmt* put = nullptr;
    switch (e.type) {
      case StoreType::Int:
        put = putInt;
        sqlite3_bind_int(put, 2, e.i);
        break;
      case StoreType::Float:
        put = putFloat;
        // float -> double is exact, and so is the way back after reading.
        sqlite3_bind_double(put, 2, static_cast<double>(e.f));
        break;
      case StoreType::String:
        put = putString;
        BindText(put, 2, e.s);
        break;
      case StoreType::None:  // a setter always gives the key a kind before marking it
        continue;
    }
    BindText(put, 1, n->first);
    if ((rc = StepReset(put)) != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

// A transaction that writes a value of each kind (removed again) and the save id: empty on
// success, else the reason; `constraint` tells a table that refuses our rows (an edited schema,
// found by fuzzing) from a disk that refuses the write.
std::string Store::Impl::ProbeWrite(bool& constraint) {
  static constexpr std::string_view kProbeKey = "\x01store-probe";
  int rc = StepReset(begin);
  for (sqlite3_stmt* put : {putInt, putFloat, putString}) {
    if (rc != SQLITE_OK) break;
    BindText(put, 1, kProbeKey);
    if (put == putInt) sqlite3_bind_int(put, 2, 1);
    if (put == putFloat) sqlite3_bind_double(put, 2, 0.5);
    if (put == putString) BindText(put, 2, "probe");
    rc = StepReset(put);
  }
  if (rc == SQLITE_OK) {
    BindText(erase, 1, kProbeKey);
    rc = StepReset(erase);
  }
  if (rc == SQLITE_OK) rc = StampNextCommit();
  if (rc == SQLITE_OK) rc = StepReset(commit);
  if (rc == SQLITE_OK) {
    commitNumber = NextCommitNumber();
    return {};
  }
  constraint = (rc & 0xff) == SQLITE_CONSTRAINT;
  std::string why = Error(rc);
  if (!sqlite3_get_autocommit(db)) StepReset(rollback);
  return why;
}

bool Store::Impl::Commit() {
  if (!db || !Pending()) return true;
  int rc = StepReset(begin);
  if (rc == SQLITE_OK) rc = WriteAll();
  bool injected = false;
  if (rc == SQLITE_OK && injectFailures > 0) {
    --injectFailures;
    injected = true;
    rc = SQLITE_IOERR_WRITE;
  }
  if (rc == SQLITE_OK) rc = StepReset(commit);
  if (rc != SQLITE_OK) {
    std::string why = injected ? std::string("injected write failure") : Error(rc);
    // Some errors roll back by themselves; the rest leave the transaction open.
    if (!sqlite3_get_autocommit(db)) StepReset(rollback);
    ++failures;
    if (failStreak++ == 0) failStreakStart = Now();
    if (failStreak == 1 || failStreak % kFailureLogEvery == 0) {
      Debug::LogError(
          Format("Store: could not write {0} changed keys to {1}: {2}; they stay in "
                 "memory and are written again next frame ({3} failed attempts in a row)",
                 dirty.size() + deleted.size() + (deleteAll ? 1 : 0), PathText(def.path), why,
                 failStreak));
    }
    return false;
  }
  if (failStreak > 0) {
    Debug::Log(Format("Store: writing to {0} works again after {1} failed attempts",
                      PathText(def.path), failStreak));
  }
  failStreak = 0;
  ++commits;
  commitNumber = NextCommitNumber();
  for (Node* n : dirty) n->second.dirty = false;
  dirty.clear();
  deleted.clear();
  deleteAll = false;
  return true;
}

void Store::Impl::ReportCheckpointErrors() {
  if (int rc = checkpointer.TakeError(); rc != SQLITE_OK) {
    Debug::LogWarning(
        Format("Store: a background checkpoint of {0} failed: {1} (code {2}); the "
               "journal still holds every commit",
               PathText(def.path), sqlite3_errstr(rc), rc));
  }
}

void Store::Impl::Checkpoint() {
  if (!db) return;
  checkpointer.Stop();  // TRUNCATE needs the checkpoint lock the helper may hold
  int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  // A reader (the sqlite3 tool, say) can hold the log open; the data is safe in the log anyway.
  if (rc != SQLITE_OK) {
    Debug::LogWarning(
        Format("Store: checkpoint of {0} did not finish: {1}", PathText(def.path), Error(rc)));
  }
}

// ============================================================================================
// [SECTION] Backups
// ============================================================================================
//
// SQLite's online backup copies the save page by page from the store's own connection, so a
// commit made between two steps updates the pages already copied instead of starting the copy
// over (as a write through another connection would). The copy goes to "<save>.bak.tmp" with no
// journal of its own (the file means nothing until it is whole) and is renamed into place when
// done: a killed game leaves each backup file as it was or whole, never half written.

namespace {

void RemoveWithSidecars(const std::filesystem::path& p) {
  std::error_code ec;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"})
    std::filesystem::remove(WithSuffix(p, suffix), ec);
}

// The file's bytes on the disk before it is renamed into place (a power loss must not leave an
// empty file under the name of a good one); false when it failed.
bool SyncFile(const std::filesystem::path& p) {
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}
void SyncFolder(const std::filesystem::path& p) {
  int fd = ::open(p.parent_path().empty() ? "." : p.parent_path().c_str(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A connection on a file that a backup writes: no journal (the file is renamed into place only
// when whole, so a broken copy is never anyone's save), no waiting for the disk (synced once at
// the end).
sqlite3* OpenCopyTarget(const std::filesystem::path& tmp, const std::string& vfs,
                        std::string& why) {
  RemoveWithSidecars(tmp);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(tmp.c_str(), &db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           vfs.empty() ? nullptr : vfs.c_str());
  if (rc == SQLITE_OK) rc = Run(db, "PRAGMA journal_mode=OFF");
  if (rc == SQLITE_OK) rc = Run(db, "PRAGMA synchronous=OFF");
  if (rc != SQLITE_OK) {
    why = Format("cannot write {0}: {1}", PathText(tmp), ErrorText(db, rc));
    sqlite3_close(db);
    RemoveWithSidecars(tmp);
    return nullptr;
  }
  return db;
}

}  // namespace

bool Store::Impl::BeginBackup() {
  CollectFinisher(true);  // the last one is in place before the next is begun
  if (!db || backup || def.backups <= 0) return false;
  const std::filesystem::path tmp = WithSuffix(file, ".bak.tmp");
  std::string why;
  backupDb = OpenCopyTarget(tmp, def.vfs, why);
  if (backupDb) backup = sqlite3_backup_init(backupDb, "main", db, "main");
  if (!backup) {
    if (backupDb)
      why = Format("cannot back up to {0}: {1}", PathText(tmp), sqlite3_errmsg(backupDb));
    Debug::LogError(Format("Store: no backup of {0}: {1}", PathText(def.path), why));
    sqlite3_close(backupDb);
    backupDb = nullptr;
    RemoveWithSidecars(tmp);
    return false;
  }
  commitsAtBackup = commits;
  return true;
}

void Store::Impl::StepBackup(int pages) {
  if (!backup) return;
  int rc = sqlite3_backup_step(backup, pages);
  // BUSY and LOCKED: the file is held by a checkpoint or a reader for the moment; next frame.
  if (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return;
  FinishBackup(rc == SQLITE_DONE ? SQLITE_OK : rc, /*background=*/true);
}

namespace {

// Syncs a finished copy and renames it into place as backup 1, the older ones moving down a place
// and the oldest dropped; the error, or empty. Touches files only (it runs on the finisher thread).
std::string SyncAndRotate(const std::filesystem::path& tmp, const std::filesystem::path& file,
                          int backups) {
  auto backupPath = [&](int n) { return WithSuffix(file, Format(".bak.{0}", n)); };
  if (!SyncFile(tmp)) return Format("syncing it: {0}", std::strerror(errno));
  std::error_code ec;
  for (int n = backups - 1; n >= 1 && !ec; --n) {
    if (std::filesystem::exists(backupPath(n), ec))
      std::filesystem::rename(backupPath(n), backupPath(n + 1), ec);
  }
  if (!ec) std::filesystem::rename(tmp, backupPath(1), ec);
  if (ec) return ec.message();
  SyncFolder(file);
  return {};
}

}  // namespace

// Ends the backup under way. On success (rc OK) the copy is synced and renamed into place: on a
// thread of its own when `background` (the disk flushes took up to a second on a loaded machine,
// which no frame should wait for), else at once.
bool Store::Impl::FinishBackup(int rc, bool background) {
  if (!backup) return false;
  int finish = sqlite3_backup_finish(backup);
  backup = nullptr;
  if (rc == SQLITE_OK) rc = finish;
  std::string why = rc == SQLITE_OK ? std::string() : ErrorText(backupDb, rc);
  sqlite3_close(backupDb);
  backupDb = nullptr;
  const std::filesystem::path tmp = WithSuffix(file, ".bak.tmp");
  if (why.empty() && background) {
    finisherDone = false;
    finisher = std::thread([this, tmp, f = file, n = def.backups] {
      std::string result = SyncAndRotate(tmp, f, n);
      std::lock_guard<std::mutex> lock(finisherMutex);
      finisherError = std::move(result);
      finisherDone = true;
    });
    return true;
  }
  if (why.empty()) why = SyncAndRotate(tmp, file, def.backups);
  return ReportBackup(why);
}

// Logs how a backup ended (main thread) and counts it.
bool Store::Impl::ReportBackup(const std::string& why) {
  if (!why.empty()) {
    RemoveWithSidecars(WithSuffix(file, ".bak.tmp"));
    Debug::LogError(Format("Store: the backup of {0} failed ({1}); the earlier backups are kept",
                           PathText(def.path), why));
    return false;
  }
  ++backupsDone;
  Debug::Log(Format("Store: backed up {0} to {1}", PathText(def.path), PathText(BackupPath(1))));
  return true;
}

// Joins the finisher thread once it is done, or at once when `wait`; reports its backup.
void Store::Impl::CollectFinisher(bool wait) {
  if (!finisher.joinable()) return;
  if (!wait) {
    std::lock_guard<std::mutex> lock(finisherMutex);
    if (!finisherDone) return;
  }
  finisher.join();
  ReportBackup(finisherError);
}

// A whole backup now, finishing one under way; true when it is in place.
bool Store::Impl::BackupWhole() {
  CollectFinisher(true);
  if (!backup && !BeginBackup()) return false;
  const std::uint64_t before = backupsDone;
  int rc = sqlite3_backup_step(backup, -1);
  // OK (pages left), BUSY or LOCKED: held by a reader; this one failed
  FinishBackup(rc == SQLITE_DONE ? SQLITE_OK : rc == SQLITE_OK ? SQLITE_BUSY : rc);
  return backupsDone > before;
}

void Store::Impl::AbortBackup() {
  CollectFinisher(true);
  if (!backup) return;
  sqlite3_backup_finish(backup);
  backup = nullptr;
  sqlite3_close(backupDb);
  backupDb = nullptr;
  RemoveWithSidecars(WithSuffix(file, ".bak.tmp"));
}

// Puts a copy of the newest valid backup where the save was (the bad file is already moved
// aside with its journals). The backups themselves stay as they are. False when none is valid;
// `note` then names each one tried and why it failed.
bool Store::Impl::RestoreNewestBackup(std::string& note) {
  const std::filesystem::path tmp = WithSuffix(file, ".restore-tmp");
  std::error_code ec;
  for (int n = 1; n <= def.backups; ++n) {
    const std::filesystem::path b = BackupPath(n);
    if (!std::filesystem::exists(b, ec)) continue;
    RemoveWithSidecars(tmp);
    std::string why;
    if (!std::filesystem::copy_file(b, tmp, std::filesystem::copy_options::overwrite_existing, ec))
      why = "cannot copy it: " + ec.message();
    if (why.empty()) why = Store::CheckSaveFile(tmp);
    if (why.empty() && !SyncFile(tmp))
      why = Format("cannot sync its copy: {0}", std::strerror(errno));
    if (why.empty()) {
      // no journal of another file may stay beside the restored one
      for (const char* journal : {"-wal", "-journal", "-shm"})
        std::filesystem::remove(WithSuffix(file, journal), ec);
      std::filesystem::rename(tmp, file, ec);
      if (ec) why = "cannot put it in place: " + ec.message();
    }
    if (why.empty()) {
      SyncFolder(file);
      note = PathText(b);
      Debug::LogWarning(Format("Store: restored the save {0} from its newest valid backup {1}",
                               PathText(def.path), PathText(b)));
      return true;
    }
    RemoveWithSidecars(tmp);
    Debug::LogWarning(
        Format("Store: the backup {0} cannot replace the save: {1}", PathText(b), why));
    note += (note.empty() ? "" : "; ") + b.filename().string() + ": " + why;
  }
  if (note.empty()) note = "there is no backup";
  return false;
}

// ============================================================================================
// [SECTION] Copies          export and import, outside a game
// ============================================================================================

std::string Store::CheckSaveFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return "it is not a file";
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  std::string reason;
  if (rc != SQLITE_OK) {
    reason = ErrorText(db, rc);
  } else {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    bool fresh = false;
    if (ValidateSave(db, false, fresh, reason, /*full=*/true) == OpenResult::Ok && fresh)
      reason = "it holds no save (an empty database)";
  }
  sqlite3_close(db);
  return reason;
}

bool Store::Export(const std::filesystem::path& save, const std::filesystem::path& dest,
                   std::string& message) {
  const std::filesystem::path file = RealPath(save);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) == 0) {
    message = Format("there is no save at {0}", PathText(save));
    return false;
  }
  // Never onto the save or a file that belongs to it.
  const std::filesystem::path target = RealPath(dest);
  for (const char* own : {"", "-wal", "-shm", "-journal", ".lock", ".bak.tmp"}) {
    if (target == WithSuffix(file, own) ||
        (std::filesystem::exists(target, ec) &&
         std::filesystem::equivalent(target, WithSuffix(file, own), ec))) {
      message =
          Format("{0} is the save itself or one of its files; choose another name", PathText(dest));
      return false;
    }
  }
  if (std::filesystem::exists(target, ec) && !std::filesystem::is_regular_file(target, ec)) {
    message = Format("{0} exists and is not a file", PathText(dest));
    return false;
  }
  // A journal beside the save that a game would set aside (see SetAsideForeignJournal) must not
  // reach the copy; a running game's own journal always continues its file.
  {
    const std::filesystem::path wal = WithSuffix(file, "-wal");
    bool continues = false;
    std::string numbers;
    // a game writing meanwhile can start its journal over under the reader: look again
    for (int look = 0; look < 3 && !continues; ++look)
      continues = JournalContinuesFile(file, wal, numbers);
    if (!continues) {
      message = Format(
          "the journal beside the save {0} does not belong to it; start the game "
          "once (it sets the journal aside) and export again",
          PathText(save));
      return false;
    }
  }

  sqlite3* src = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) sqlite3_busy_timeout(src, 2000);
  if (rc != SQLITE_OK) {
    message = Format("cannot read the save {0}: {1}", PathText(save), ErrorText(src, rc));
    sqlite3_close(src);
    return false;
  }
  const std::filesystem::path tmp = WithSuffix(target, ".export-tmp");
  std::string why;
  sqlite3* dst = OpenCopyTarget(tmp, {}, why);
  if (dst) {
    // One step: the whole copy is read in one transaction of the reader, a consistent state of
    // the save however a game writes meanwhile (its commits go on into the journal).
    if (sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main")) {
      for (int tries = 0; tries < 200; ++tries) {
        rc = sqlite3_backup_step(b, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
        sqlite3_sleep(10);
      }
      int finish = sqlite3_backup_finish(b);
      if (rc == SQLITE_DONE) rc = finish;
      if (rc != SQLITE_OK) why = "copying: " + ErrorText(dst, rc);
    } else {
      why = "copying: " + std::string(sqlite3_errmsg(dst));
    }
    sqlite3_close(dst);
  }
  sqlite3_close(src);
  // The copy took the save's write-ahead mode from its header; as a file of its own it is better
  // in the plain mode, which the stock tool reads from a read-only place too.
  if (why.empty()) {
    sqlite3* db = nullptr;
    rc = sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) rc = Run(db, "PRAGMA journal_mode=DELETE");
    if (rc != SQLITE_OK) why = "writing the copy: " + ErrorText(db, rc);
    sqlite3_close(db);
  }
  if (why.empty()) {
    std::string bad = CheckSaveFile(tmp);
    if (!bad.empty()) why = "the save is not a valid save: " + bad;
  }
  if (why.empty() && !SyncFile(tmp)) why = Format("syncing the copy: {0}", std::strerror(errno));
  if (why.empty()) {
    std::filesystem::rename(tmp, target, ec);
    if (ec) why = "putting the copy in place: " + ec.message();
  }
  if (!why.empty()) {
    RemoveWithSidecars(tmp);
    message = Format("cannot export the save {0} to {1}: {2}", PathText(save), PathText(dest), why);
    return false;
  }
  SyncFolder(target);
  message = Format("exported the save {0} to {1} ({2} bytes)", PathText(save), PathText(dest),
                   static_cast<unsigned long long>(std::filesystem::file_size(target, ec)));
  return true;
}

bool Store::Import(const StoreDef& def, const std::filesystem::path& source, std::string& message) {
  Store holder;
  Impl& m = *holder.impl_;
  m.def = def;
  m.def.backups = std::max(def.backups, 1);
  std::error_code ec;
  if (def.path.has_parent_path()) std::filesystem::create_directories(def.path.parent_path(), ec);
  m.file = RealPath(def.path);
  auto refuse = [&](std::string why) {
    message = Format("cannot import {0}: {1}", PathText(source), why);
    m.CloseDb();
    m.Unlock();
    m.def = StoreDef{};
    return false;
  };

  // The file as opened, so that what is checked is what is copied (no swap of the name between
  // the two); O_NONBLOCK keeps a pipe from holding the program.
  int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return refuse(std::strerror(errno));
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return refuse("it is not a regular file");
  struct stat saveSt {};
  if (::stat(m.file.c_str(), &saveSt) == 0 && saveSt.st_dev == st.st_dev &&
      saveSt.st_ino == st.st_ino)
    return refuse("it is the save itself");
  const std::filesystem::path sourceWal = WithSuffix(source, "-wal");
  if (std::filesystem::exists(sourceWal, ec) && std::filesystem::file_size(sourceWal, ec) > 0) {
    return refuse(
        Format("a journal lies beside it ({0}): it is a save in use, or a killed "
               "game's, whose file alone misses its last commits; export it with "
               "--export and import that copy",
               PathText(sourceWal)));
  }
  if (!m.Lock()) return refuse(Debug::LastError());

  const std::filesystem::path tmp = WithSuffix(m.file, ".import-tmp");
  RemoveWithSidecars(tmp);
  {
    int out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
      return refuse(Format("cannot write {0}: {1}", PathText(tmp), std::strerror(errno)));
    char buf[64 * 1024];
    std::string why;
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = Format("reading it: {0}", std::strerror(errno));
        break;
      }
      if (n == 0) break;
      for (ssize_t off = 0; off < n;) {
        ssize_t w = ::write(out, buf + off, static_cast<std::size_t>(n - off));
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) {
          why = Format("writing {0}: {1}", PathText(tmp), std::strerror(errno));
          break;
        }
        off += w;
      }
      if (!why.empty()) break;
    }
    if (why.empty() && ::fsync(out) != 0)
      why = Format("writing {0}: {1}", PathText(tmp), std::strerror(errno));
    ::close(out);
    if (!why.empty()) {
      RemoveWithSidecars(tmp);
      return refuse(why);
    }
  }
  if (std::string bad = CheckSaveFile(tmp); !bad.empty()) {
    RemoveWithSidecars(tmp);
    return refuse("it is not a valid save: " + bad);
  }

  // The current save becomes the newest backup; a bad one is moved aside as at a start.
  std::string backupNote;
  if (std::filesystem::exists(m.file, ec) && std::filesystem::file_size(m.file, ec) > 0) {
    std::string reason;
    OpenResult r = m.OpenDb(reason);
    if (r == OpenResult::Ok) {
      if (!m.BackupWhole()) {
        RemoveWithSidecars(tmp);
        return refuse(
            "the current save could not be backed up first (see the log); nothing changed");
      }
      backupNote = Format("; the previous save is kept as {0}", PathText(m.BackupPath(1)));
      m.CloseDb();
    } else {
      m.CloseDb();
      m.map.clear();
      if (r != OpenResult::NotAStore || !m.MoveAside(reason)) {
        RemoveWithSidecars(tmp);
        return refuse(Format("the current save cannot be read ({0}); nothing changed", reason));
      }
      backupNote = "; the previous save was not a valid save and is moved aside";
    }
  }
  // The imported file keeps no journal of the file it replaces.
  for (const char* journal : {"-wal", "-journal", "-shm"})
    std::filesystem::remove(WithSuffix(m.file, journal), ec);
  std::filesystem::rename(tmp, m.file, ec);
  if (ec) {
    RemoveWithSidecars(tmp);
    return refuse(Format("cannot put it in place of {0}: {1}", PathText(m.file), ec.message()));
  }
  SyncFolder(m.file);
  m.Unlock();
  m.def = StoreDef{};
  m.file.clear();
  message =
      Format("imported {0} into the save {1}{2}", PathText(source), PathText(def.path), backupNote);
  Debug::Log("Store: " + message);
  return true;
}

// ============================================================================================
// [SECTION] Store
// ============================================================================================

Store::Store() : impl_(std::make_unique<Impl>()) {}
Store::~Store() {
  Close();
}

bool Store::Open(const std::filesystem::path& path) {
  StoreDef def;
  def.path = path;
  return Open(def);
}

bool Store::Open(const StoreDef& def) {
  // SQLite's allocation statistics take a global mutex around every allocation (some forty per
  // frame's commit) and the store never reads them. Only possible before SQLite starts up: if
  // something else started it already, the call is refused and nothing changes.
  static const bool kNoMemoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  (void)kNoMemoryStatistics;
  Close();
  Impl& m = *impl_;
  m.def = def;
  m.walPages = 0;
  m.nextCheckpointAt = def.checkpointPages;
  m.inlineCheckpoints = 0;
  m.largestWalPages = 0;
  m.helperCheckpointsAtOpen = m.checkpointer.Done();
  std::error_code ec;
  if (def.path.has_parent_path()) std::filesystem::create_directories(def.path.parent_path(), ec);
  m.file = RealPath(def.path);
  m.openNote.clear();
  m.backupsDone = 0;
  if (!m.Lock()) {
    m.def = StoreDef{};
    return false;
  }
  // copies a killed game or import left half written
  for (const char* tmp : {".bak.tmp", ".restore-tmp", ".import-tmp"})
    RemoveWithSidecars(WithSuffix(m.file, tmp));
  for (int attempt = 0;; ++attempt) {
    std::string reason;
    OpenResult r = m.OpenDb(reason);
    if (r == OpenResult::Ok) {
      // One write before the game starts: a save that cannot be written (a read-only or
      // immutable file, a full disk, a lasting I/O error) is refused now rather than played and
      // lost at quit; a table that refuses our rows is not a store of ours.
      bool constraint = false;
      std::string why = m.ProbeWrite(constraint);
      if (why.empty()) break;
      if (constraint) {
        r = OpenResult::NotAStore;
        reason = "its table refuses the store's rows: " + why;
      } else {
        Debug::LogError(Format(
            "Store: the save {0} cannot be written ({1}); refusing to start a game whose "
            "progress would be lost: make the file and its folder writable or free some space",
            PathText(def.path), why));
        m.CloseDb();
        m.map.clear();
        m.Unlock();
        m.def = StoreDef{};
        return false;
      }
    }
    m.CloseDb();
    m.map.clear();
    // Moved aside once, and the newest valid backup put in its place; a second refusal of a
    // fresh or restored file is not the file's fault.
    if (r == OpenResult::NotAStore && attempt == 0 && m.MoveAside(reason)) {
      std::string restored;
      if (def.backups > 0 && m.RestoreNewestBackup(restored)) {
        m.openNote = Format(
            "the save {0} was not a valid save ({1}); it is moved aside and its "
            "newest valid backup {2} restored",
            PathText(def.path), reason, restored);
      } else {
        m.openNote = Format(
            "the save {0} was not a valid save ({1}); it is moved aside and the "
            "game starts with an empty save{2}",
            PathText(def.path), reason,
            def.backups > 0 ? " (no valid backup: " + restored + ")" : "");
        if (def.backups > 0) Debug::LogError("Store: " + m.openNote);
      }
      continue;
    }
    if (r != OpenResult::NotAStore || attempt != 0) {
      Debug::LogError(Format("Store: cannot open the save {0}: {1}", PathText(def.path), reason));
    }
    m.Unlock();
    m.def = StoreDef{};
    return false;
  }
  sqlite3_busy_handler(m.db, RetryBriefly, nullptr);
  m.lastAttempt = -std::numeric_limits<double>::infinity();
  m.commits = m.failures = m.failStreak = 0;
  m.commitsAtBackup = 0;
  m.failStreakStart = 0;
  return true;
}

bool Store::Close() {
  Impl& m = *impl_;
  bool complete = true;
  if (m.db) {
    Save();
    // the quit's backup, of what this run committed (a backup under way is finished instead)
    if (m.def.backups > 0 && (m.backup || m.commits != m.commitsAtBackup)) BackupNow();
    if (m.Pending()) {
      complete = false;
      Debug::LogError(
          Format("Store: {0} changed keys could not be written to {1} before closing "
                 "and are lost",
                 m.dirty.size() + m.deleted.size(), PathText(m.def.path)));
    }
    m.CloseDb();
    m.Unlock();
  }
  m.map.clear();
  m.dirty.clear();
  m.deleted.clear();
  m.deleteAll = false;
  m.injectFailures = 0;
  m.file.clear();
  m.commitNumber = 0;
  m.def = StoreDef{};
  return complete;
}

bool Store::IsOpen() const {
  return impl_->db != nullptr;
}
const std::filesystem::path& Store::Path() const {
  return impl_->def.path;
}

bool Store::HasKey(std::string_view key) const {
  return impl_->Find(key) != nullptr;
}
StoreType Store::TypeOf(std::string_view key) const {
  const Entry* e = impl_->Find(key);
  return e ? e->type : StoreType::None;
}
std::size_t Store::KeyCount() const {
  return impl_->map.size();
}

namespace {

const char* KindName(StoreType t) {
  switch (t) {
    case StoreType::Int:
      return "an int";
    case StoreType::Float:
      return "a float";
    case StoreType::String:
      return "a string";
    case StoreType::None:
      break;
  }
  return "nothing";
}

// A key read as another kind than it holds (an edited save, or a key the game stores as another
// kind): the caller gets its default, and the log says so once per key.
void WarnKind(std::string_view key, const Entry& e, StoreType wanted, const std::string& dflt) {
  if (e.kindWarned) return;
  e.kindWarned = true;
  Debug::LogWarning(Format("Store: key \"{0}\" holds {1}, read as {2}: the default {3} is used",
                           key, KindName(e.type), KindName(wanted), dflt));
}

}  // namespace

int Store::GetInt(std::string_view key, int defaultValue) const {
  const Entry* e = impl_->Find(key);
  if (!e) return defaultValue;
  if (e->type == StoreType::Int) return e->i;
  WarnKind(key, *e, StoreType::Int, ToText(defaultValue));
  return defaultValue;
}
float Store::GetFloat(std::string_view key, float defaultValue) const {
  const Entry* e = impl_->Find(key);
  if (!e) return defaultValue;
  if (e->type == StoreType::Float) return e->f;
  WarnKind(key, *e, StoreType::Float, FormatGeneral(defaultValue));
  return defaultValue;
}
std::string Store::GetString(std::string_view key, std::string_view defaultValue) const {
  const Entry* e = impl_->Find(key);
  if (!e) return std::string(defaultValue);
  if (e->type == StoreType::String) return e->s;
  WarnKind(key, *e, StoreType::String, "\"" + std::string(defaultValue) + "\"");
  return std::string(defaultValue);
}

std::string_view Store::GetStringView(std::string_view key) const {
  const Entry* e = impl_->Find(key);
  if (!e) return {};
  if (e->type == StoreType::String) return e->s;
  WarnKind(key, *e, StoreType::String, "\"\"");
  return {};
}

void Store::SetInt(std::string_view key, int value) {
  Node& n = impl_->FindOrAdd(key);
  Entry& e = n.second;
  if (e.type == StoreType::Int && e.i == value) return;
  e.type = StoreType::Int;
  e.kindWarned = false;
  e.i = value;
  e.s.clear();
  impl_->MarkDirty(n);
}

void Store::SetFloat(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    Debug::LogError(
        Format("Store: refused to store {0} under key \"{1}\": not a finite number; "
               "the key keeps its last finite value",
               FormatGeneral(value), key));
    return;
  }
  // SQLite keeps an integral REAL as an integer, which has no negative zero: -0 would read back
  // as +0 after a restart, so memory holds +0 from the start.
  if (value == 0) value = 0;
  Node& n = impl_->FindOrAdd(key);
  Entry& e = n.second;
  if (e.type == StoreType::Float && e.f == value) return;
  e.type = StoreType::Float;
  e.kindWarned = false;
  e.f = value;
  e.s.clear();
  impl_->MarkDirty(n);
}

void Store::SetString(std::string_view key, std::string_view value) {
  Node& n = impl_->FindOrAdd(key);
  Entry& e = n.second;
  if (e.type == StoreType::String && e.s == value) return;
  e.type = StoreType::String;
  e.kindWarned = false;
  e.s.assign(value);
  impl_->MarkDirty(n);
}

void Store::AppendString(std::string_view key, std::string_view text) {
  Node& n = impl_->FindOrAdd(key);
  Entry& e = n.second;
  if (e.type != StoreType::String) {
    e.type = StoreType::String;
    e.kindWarned = false;
    e.s.clear();
  } else if (text.empty()) {
    return;
  }
  e.s.append(text);
  impl_->MarkDirty(n);
}

void Store::DeleteKey(std::string_view key) {
  Impl& m = *impl_;
  auto it = m.map.find(key);
  if (it == m.map.end()) return;
  if (it->second.dirty) std::erase(m.dirty, &*it);
  if (m.db) m.deleted.emplace_back(key);
  m.map.erase(it);
}

void Store::DeleteAll() {
  Impl& m = *impl_;
  m.map.clear();
  m.dirty.clear();
  m.deleted.clear();
  m.deleteAll = m.db != nullptr;
}

void Store::EndFrame() {
  Impl& m = *impl_;
  if (!m.db) return;
  if (m.Pending()) {
    double now = m.Now();
    if (now - m.lastAttempt >= m.def.commitInterval - kEarlyFrameSlack) {
      m.lastAttempt = now;
      m.Commit();
      m.ReportCheckpointErrors();
    }
  }
  m.StepBackup(std::max(m.def.backupPagesPerFrame, 1));
  m.CollectFinisher(false);
}

void Store::StartBackup() {
  if (!impl_->backup) impl_->BeginBackup();
}
bool Store::BackupRunning() const {
  impl_->CollectFinisher(false);
  return impl_->backup != nullptr || impl_->finisher.joinable();
}
bool Store::BackupNow() {
  return impl_->BackupWhole();
}
std::uint64_t Store::BackupCount() const {
  return impl_->backupsDone;
}
const std::string& Store::OpenNote() const {
  return impl_->openNote;
}

bool Store::Save() {
  Impl& m = *impl_;
  if (!m.db) return true;
  bool ok = m.Commit();
  m.Checkpoint();
  // The checkpoint may have made room (a full disk, a file-size limit): the journal starts over.
  if (!ok && (ok = m.Commit())) m.Checkpoint();
  m.ReportCheckpointErrors();
  return ok;
}

bool Store::HasPendingChanges() const {
  return impl_->Pending();
}
std::size_t Store::DirtyCount() const {
  return impl_->dirty.size();
}
std::uint64_t Store::CommitCount() const {
  return impl_->commits;
}
std::uint64_t Store::FailedCommitCount() const {
  return impl_->failures;
}
double Store::UnwrittenSeconds() const {
  const Impl& m = *impl_;
  return m.db && m.failStreak > 0 && m.Pending() ? m.Now() - m.failStreakStart : 0;
}
Store::JournalStats Store::Journal() const {
  const Impl& m = *impl_;
  JournalStats j;
  j.pages = m.walPages;
  j.largestPages = m.largestWalPages;
  j.helperCheckpoints = m.checkpointer.Done() - m.helperCheckpointsAtOpen;
  j.inlineCheckpoints = m.inlineCheckpoints;
  return j;
}
void Store::FailNextCommits(int n) {
  impl_->injectFailures = n < 0 ? 0 : n;
}

// ============================================================================================
// [SECTION] Active
// ============================================================================================

Store& Store::Active() {
  // Never destroyed: the Application closes it at quit, and a store torn down among the static
  // destructors could log into a log that is already gone.
  static Store* active = new Store();
  return *active;
}

bool Store::OpenActive(const std::filesystem::path& path) {
  return Active().Open(path);
}
bool Store::OpenActive(const StoreDef& def) {
  return Active().Open(def);
}
bool Store::CloseActive() {
  return Active().Close();
}

}  // namespace engine
