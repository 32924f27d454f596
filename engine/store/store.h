#pragma once
// The persistent key/value store: the player's whole save, one SQLite file.
//
// Every key is loaded into memory when the store opens. Getters read memory; setters change memory
// and mark the key dirty (no I/O; setting a number on an existing key allocates nothing).
// EndFrame() (frame step 7) writes the dirty keys and the deletions in one transaction, at most
// once per 1/60 s of wall time; Save() commits at once and checkpoints the journal. A killed
// process loses at most the changes of the last 1/60 s, and the file stays consistent.
//
//   if (!engine::Store::OpenActive(savePath)) return 1;   // the reason is in the log
//   engine::Store& s = engine::Store::Active();           // in-memory when none was opened
//   s.SetFloat("Money", 12.5f);
//   float m = s.GetFloat("Money", 0);                     // absent or another kind: the default
//   s.EndFrame();                                         // once per frame, by the Application
//   engine::Store::CloseActive();                         // quit: commit, checkpoint, unlock
//
// The file holds one table (readable with the stock sqlite3 tool; Store::kSchema is the text):
//
//   CREATE TABLE kv (
//     key    TEXT PRIMARY KEY NOT NULL,
//     type   TEXT NOT NULL CHECK (type = 'int' OR type = 'float' OR type = 'string'),
//     ivalue INTEGER,  -- type 'int': a 32-bit integer
//     fvalue REAL,     -- type 'float': a finite single-precision number, stored exactly
//     svalue TEXT      -- type 'string': UTF-8 text
//   ) WITHOUT ROWID;   -- and PRAGMA user_version = 1
//
// While a store is open, "<save>.lock" beside the file is locked: a second store (in this or
// another process) on the same save refuses to open. A file that is not a store (garbage, another
// schema, failed integrity check) is moved aside to "<save>.corrupt-YYYYMMDD-HHMMSS" and the store
// starts empty. A failing write is logged; its keys stay dirty and are written by a later frame.
// Failures are logged through engine::Debug, never thrown. Main thread only (a helper thread of
// the store's own copies the journal into the file now and then; see StoreDef::checkpointPages).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/store/fwd.h"

namespace engine {

// How a file-backed store is opened.
struct StoreDef {
  std::filesystem::path path;  // the save file; its folder is created when missing
  // Least wall time between two frame commits (seconds). 0 commits every frame that has changes.
  double commitInterval = 1.0 / 60.0;
  // Wall clock in seconds (any origin). Empty: the steady clock. Tests inject their own.
  std::function<double()> clock;
  // SQLite VFS name; empty for the default. Tests pass a fault-injecting shim.
  std::string vfs;
  // The write-ahead journal stays below this many bytes (512 KiB: a phone's budget for a save
  // of some 16 KiB). SQLite cuts the journal file back to it each time the journal starts over;
  // from three quarters of it a commit copies the journal into the file by itself, its disk
  // flushes landing in that frame (only when the helper below cannot keep up).
  std::int64_t journalLimit = 512 * 1024;
  // Journal length (pages of 4 KiB) from which a helper thread copies the journal into the file,
  // so that no frame waits for the disk flushes of a checkpoint. 0: SQLite checkpoints inside the
  // commit, on the calling thread (from three quarters of journalLimit).
  int checkpointPages = 32;
  // Rolling backups beside the save, "<save>.bak.1" (the newest) to ".bak.<backups>"; 0 for
  // none. With backups, Close backs the save up when anything was committed since the last
  // backup, and Open puts the newest valid backup in place of a save that is not a valid store.
  int backups = 0;
  // Pages (4 KiB) a backup begun by StartBackup copies per EndFrame, so that no frame waits long
  // for it.
  int backupPagesPerFrame = 4;
};

class Store {
 public:
  // The schema text of a fresh save (also in the header comment above).
  static const char* const kSchema;

  Store();   // an in-memory store: no file, nothing is ever written
  ~Store();  // Close()
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // ---- Opening and closing
  // Closes any file first, then loads every key of the save and writes one transaction (a save
  // that cannot be written is refused now, not lost at quit). On false the reason is logged and
  // the store is an empty in-memory store. Keys set before Open are dropped.
  bool Open(const std::filesystem::path& path);
  bool Open(const StoreDef& def);
  // Commits, checkpoints, closes the file and unlocks it; the store is then empty and in-memory.
  // False when changed keys could not be written and are lost (logged).
  bool Close();
  bool IsOpen() const;                        // backed by a file
  const std::filesystem::path& Path() const;  // empty when in-memory

  // ---- Values (memory only; no I/O)
  bool HasKey(std::string_view key) const;
  StoreType TypeOf(std::string_view key) const;  // None when absent
  std::size_t KeyCount() const;
  // Absent key, or a key holding another kind: the default.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  // GetString(key, "") without the copy: valid until the key is next changed or deleted.
  std::string_view GetStringView(std::string_view key) const;
  // A setter replaces whatever kind the key held.
  void SetInt(std::string_view key, int value);
  // NaN and infinity are refused with a logged error; the key keeps its last finite value.
  // -0 is stored as +0 (the file cannot tell them apart). Every other float round-trips exactly.
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  // Appends to a string key's text in place (an absent key or one of another kind starts from
  // ""): no allocation while the text fits the room the key has kept from before.
  void AppendString(std::string_view key, std::string_view text);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // ---- Writing
  // Frame step 7: commits the changes when there are any and the commit interval has passed
  // since the last attempt. A failed commit keeps every change for a later frame.
  void EndFrame();
  // Commits now (ignoring the interval) and checkpoints the journal into the file. True when
  // nothing is left unwritten.
  bool Save();
  bool HasPendingChanges() const;
  std::size_t DirtyCount() const;     // keys set since the last commit (deletions not counted)
  std::uint64_t CommitCount() const;  // successful commits since Open
  std::uint64_t FailedCommitCount() const;  // failed commit attempts since Open
  // Wall seconds (StoreDef::clock) since the first of the commits that keep failing, while
  // changes wait in memory; 0 while writing works.
  double UnwrittenSeconds() const;
  // The journal since Open: its length after the last commit and at its longest (pages), and
  // the checkpoints that copied it into the file on the helper thread and inside a commit.
  struct JournalStats {
    int pages = 0;
    int largestPages = 0;
    std::uint64_t helperCheckpoints = 0;
    std::uint64_t inlineCheckpoints = 0;
  };
  JournalStats Journal() const;

  // ---- Backups (StoreDef::backups; SQLite's online backup, from the store's own connection)
  // Each backup is written to "<save>.bak.tmp" and renamed into place once whole, the older ones
  // moving down a place, so every backup file is always an old or a new whole copy.
  // Begins a backup that EndFrame carries on, backupPagesPerFrame pages a frame; the commits made
  // meanwhile reach it too. Nothing when one is under way or backups are off.
  void StartBackup();
  bool BackupRunning() const;
  // Makes a whole backup now (finishing one under way). False when it failed (logged) or
  // backups are off.
  bool BackupNow();
  std::uint64_t BackupCount() const;  // backups finished since Open
  // What Open had to do about the file, for the player: empty when the save opened as it was;
  // else the bad file moved aside and the backup restored, or the reason the save starts empty.
  const std::string& OpenNote() const;

  // Test hook: the next `n` commits write their statements and then fail as a disk error would
  // (the transaction is rolled back and the changes stay dirty).
  void FailNextCommits(int n);

  // ---- The process-wide store
  // The store the game uses: the one opened by OpenActive, else an in-memory store. The reference
  // stays valid for the whole process.
  static Store& Active();
  static bool OpenActive(const std::filesystem::path& path);
  static bool OpenActive(const StoreDef& def);
  // Commits, checkpoints and unlocks; Active() is then an empty in-memory store. False when
  // changed keys were lost.
  static bool CloseActive();

  // ---- Copies of a save, outside a game
  // Writes a consistent copy of the save at `save` to `file` through a connection of its own
  // (a game may be playing on the save meanwhile; its lock is not needed). The copy is written
  // beside `file` under another name and renamed into place when whole. False with the reason
  // in `message` (no save, a journal that does not belong to it, `file` is the save or cannot be
  // written); on success `message` says what was written.
  static bool Export(const std::filesystem::path& save, const std::filesystem::path& file,
                     std::string& message);
  // Replaces the save of `def` with a copy of `file` once the copy passes the checks a save must
  // (a regular file, not the save itself, no journal beside it, the schema, user_version and
  // PRAGMA integrity_check): the current save becomes its newest backup first (def.backups, at
  // least one). Takes the save's lock: refused while a game plays on it. False with the reason in
  // `message`, the save untouched.
  static bool Import(const StoreDef& def, const std::filesystem::path& file, std::string& message);
  // Empty when `file` is a save this store would open (schema, user_version, integrity_check,
  // not an empty database); else the reason. Opens the file for writing (a file in the
  // write-ahead journal mode needs it): check a copy of a file that must stay as it is.
  static std::string CheckSaveFile(const std::filesystem::path& file);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
