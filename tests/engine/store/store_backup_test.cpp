// The rolling backups, restoring the newest valid one in place of a bad save, and the copies made
// outside a game (export, import).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "engine/core/debug.h"
#include "engine/store/store.h"
#include "tests/engine/store/raw_save.h"
#include "tests/support/temp_store.h"

namespace engine {
namespace {

using test::ReadRawRows;
using test::TempDir;

namespace fs = std::filesystem;

struct BackedSave {
  TempDir dir;
  fs::path Path() const { return dir.Path() / "save.db"; }
  fs::path Bak(int n) const { return dir.Path() / ("save.db.bak." + std::to_string(n)); }
  StoreDef Def() const {
    StoreDef def;
    def.path = Path();
    def.commitInterval = 0;
    def.backups = 3;
    def.backupPagesPerFrame = 1;
    return def;
  }
};

// Enough keys for the file to span some twenty pages, so that a backup takes several frames.
void Fill(Store& s, int grade) {
  for (int i = 0; i < 300; ++i)
    s.SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
  s.SetInt("Grade", grade);
}

// Some line of the capture holds `part`.
bool Mentions(const LogCapture& cap, std::string_view part) {
  for (const LogEntry& e : cap.Entries()) {
    if (e.text.find(part) != std::string::npos) return true;
  }
  return false;
}

int GradeIn(const fs::path& file) {
  auto rows = ReadRawRows(file);
  auto it = rows.find("Grade");
  return it == rows.end() ? -1 : std::stoi(it->second.substr(4));
}

// A backup runs a page a frame while every frame commits; once done it holds the last commit,
// and the backups roll: the newest is .1, three are kept.
TEST(StoreBackup, StepsAlongsideTheCommitsAndRolls) {
  BackedSave save;
  Store s;
  ASSERT_TRUE(s.Open(save.Def()));
  Fill(s, 1);
  s.EndFrame();
  for (int round = 1; round <= 4; ++round) {
    s.StartBackup();
    ASSERT_TRUE(s.BackupRunning());
    int frames = 0;
    while (s.BackupRunning() && frames < 1000) {
      s.SetInt("Grade", round * 100 + frames);  // a commit between every two steps
      s.SetString("key7", std::string(200 + frames, 'z'));
      s.EndFrame();
      ++frames;
    }
    ASSERT_FALSE(s.BackupRunning());
    EXPECT_GT(frames, 10) << "a backup of some twenty pages at a page a frame";
    // the state of the frame that copied its last page (a thread syncs and renames it after)
    EXPECT_GE(GradeIn(save.Bak(1)), round * 100 + 10);
    EXPECT_LE(GradeIn(save.Bak(1)), s.GetInt("Grade"));
    EXPECT_EQ(ReadRawRows(save.Bak(1)).size(), s.KeyCount());
    EXPECT_EQ(test::IntegrityCheck(save.Bak(1)), "ok");
  }
  EXPECT_EQ(s.BackupCount(), 4u);
  EXPECT_GE(GradeIn(save.Bak(2)), 300);
  EXPECT_LT(GradeIn(save.Bak(2)), 400);
  EXPECT_GE(GradeIn(save.Bak(3)), 200);
  EXPECT_LT(GradeIn(save.Bak(3)), 300);
  EXPECT_FALSE(fs::exists(save.Bak(4)));
  EXPECT_FALSE(fs::exists(save.dir.Path() / "save.db.bak.tmp"));
}

// Closing backs up what the run committed, all at once; a run that committed nothing adds no
// copy that would push an older one out.
TEST(StoreBackup, CloseBacksUpOnlyARunThatCommitted) {
  BackedSave save;
  {
    Store s;
    ASSERT_TRUE(s.Open(save.Def()));
    Fill(s, 5);
    s.StartBackup();  // under way at quit: finished by the close
  }
  EXPECT_EQ(GradeIn(save.Bak(1)), 5);
  {
    Store s;
    ASSERT_TRUE(s.Open(save.Def()));
    EXPECT_EQ(s.GetInt("Grade"), 5);
  }
  EXPECT_FALSE(fs::exists(save.Bak(2)));
  {
    Store s;  // backups off: nothing beside the save
    StoreDef def = save.Def();
    def.backups = 0;
    ASSERT_TRUE(s.Open(def));
    s.SetInt("Grade", 6);
  }
  EXPECT_FALSE(fs::exists(save.Bak(2)));
}

// A save that is not a valid store at start: the newest valid backup takes its place, the bad
// file (and the journal beside it) moved aside; with no valid backup the game starts empty and
// says why.
TEST(StoreBackup, ABadSaveIsReplacedByTheNewestValidBackup) {
  struct Case {
    const char* name;
    bool bad[3];  // .bak.1 to .bak.3 spoilt
    int backups;  // how many exist
    int grade;    // what the save holds after opening; 0: empty
    const char* note;
  } cases[] = {
      {"newest valid", {false, false, false}, 3, 3, "newest valid backup"},
      {"newest spoilt", {true, false, false}, 3, 2, "save.db.bak.2 restored"},
      {"all spoilt", {true, true, true}, 3, 0, "save.db.bak.3: integrity check"},
      {"none", {false, false, false}, 0, 0, "there is no backup"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BackedSave save;
    for (int g = 1; g <= c.backups; ++g) {
      Store s;
      ASSERT_TRUE(s.Open(save.Def()));
      Fill(s, g);
    }
    ASSERT_EQ(fs::exists(save.Bak(c.backups)), c.backups > 0);
    for (int n = 1; n <= 3; ++n) {
      if (!c.bad[n - 1]) continue;
      // a page in the middle of the table overwritten: the header is fine, the check is not
      std::string bytes = test::ReadBytes(save.Bak(n));
      ASSERT_GT(bytes.size(), 12 * 4096u);
      bytes.replace(8 * 4096 + 100, 3000, 3000, '\x5a');
      test::WriteBytes(save.Bak(n), bytes);
    }
    test::WriteBytes(save.Path(), std::string(8192, '\x01'));
    test::WriteBytes(save.dir.Path() / "save.db-wal", std::string(4096, '\x02'));

    LogCapture cap;
    Store s;
    ASSERT_TRUE(s.Open(save.Def()));
    EXPECT_EQ(s.GetInt("Grade"), c.grade);
    EXPECT_EQ(s.KeyCount(), c.grade ? 301u : 0u);
    EXPECT_NE(s.OpenNote().find("was not a valid save"), std::string::npos) << s.OpenNote();
    EXPECT_NE(s.OpenNote().find(c.note), std::string::npos) << s.OpenNote();
    EXPECT_TRUE(Mentions(cap, c.grade ? "restored the save" : "starts with an empty save"));
    s.Close();
    EXPECT_EQ(test::IntegrityCheck(save.Path()), "ok");
    // the backups are as they were (the one restored is copied, not taken)
    if (c.grade) {
      EXPECT_EQ(GradeIn(save.Bak(c.backups - c.grade + 1)), c.grade);
    }
  }
}

TEST(StoreCopies, ExportWritesAConsistentCopyWhileAGamePlays) {
  BackedSave save;
  Store game;
  ASSERT_TRUE(game.Open(save.Def()));
  Fill(game, 8);
  game.EndFrame();          // committed, in the journal: the copy must hold it
  game.SetInt("Grade", 9);  // not yet committed: the copy must not
  std::string message;
  const fs::path out = save.dir.Path() / "out" / "copy.db";
  fs::create_directories(out.parent_path());
  ASSERT_TRUE(Store::Export(save.Path(), out, message)) << message;
  EXPECT_NE(message.find("exported the save"), std::string::npos) << message;
  EXPECT_EQ(GradeIn(out), 8);
  EXPECT_EQ(Store::CheckSaveFile(out), "");
  EXPECT_FALSE(fs::exists(out.string() + "-wal")) << "the copy is a file of its own";
  EXPECT_FALSE(fs::exists(out.string() + ".export-tmp"));

  struct Refusal {
    fs::path save, file;
    const char* reason;
  } refusals[] = {
      {save.Path(), save.Path(), "is the save itself"},
      {save.Path(), save.dir.Path() / "save.db-wal", "is the save itself"},
      {save.Path(), save.dir.Path() / "missing" / "copy.db", "cannot export"},
      {save.Path(), save.dir.Path(), "is not a file"},
      {save.dir.Path() / "none.db", out, "there is no save"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.file.string());
    EXPECT_FALSE(Store::Export(r.save, r.file, message));
    EXPECT_NE(message.find(r.reason), std::string::npos) << message;
  }
  EXPECT_EQ(GradeIn(out), 8) << "a refused export leaves the earlier copy";
}

TEST(StoreCopies, ImportChecksTheFileAndKeepsTheOldSaveAsABackup) {
  BackedSave save;
  TempDir other;
  const fs::path good = other.Path() / "good.db";
  {
    Store s;
    ASSERT_TRUE(s.Open(good));
    s.SetInt("Grade", 42);
    s.SetString("Owner", "imported");
  }
  {
    Store s;
    ASSERT_TRUE(s.Open(save.Def()));
    Fill(s, 7);
  }
  const std::string saveBefore = test::ReadBytes(save.Path());
  auto make = [&](const char* name, const std::string& sql) {
    fs::path p = other.Path() / name;
    EXPECT_TRUE(test::ExecRaw(p, sql)) << name;
    return p;
  };
  const fs::path garbage = other.Path() / "garbage.db";
  test::WriteBytes(garbage, std::string(5000, '\x07'));
  const fs::path withJournal = other.Path() / "journal.db";
  fs::copy_file(good, withJournal);
  test::WriteBytes(other.Path() / "journal.db-wal", std::string(100, 'w'));
  struct Refusal {
    fs::path file;
    const char* reason;
  } refusals[] = {
      {garbage, "not a valid save"},
      {make("empty.db", "PRAGMA user_version=0"), "holds no save"},
      {make("version.db", std::string(Store::kSchema) + "PRAGMA user_version=2;"),
       "schema version 2"},
      {make("other.db", "CREATE TABLE t(x); PRAGMA user_version=1;"), "no table kv"},
      {other.Path(), "not a regular file"},
      {other.Path() / "missing.db", "No such file"},
      {save.Path(), "is the save itself"},
      {withJournal, "a journal lies beside it"},
  };
  std::string message;
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.file.string());
    EXPECT_FALSE(Store::Import(save.Def(), r.file, message));
    EXPECT_NE(message.find(r.reason), std::string::npos) << message;
  }
  {
    Store game;  // a game on the save: refused, the lock is the game's
    ASSERT_TRUE(game.Open(save.Def()));
    EXPECT_FALSE(Store::Import(save.Def(), good, message));
    EXPECT_NE(message.find("in use by another running game"), std::string::npos) << message;
  }
  EXPECT_EQ(GradeIn(save.Path()), 7) << "every refusal leaves the save as it was";
  EXPECT_FALSE(fs::exists(save.dir.Path() / "save.db.import-tmp"));

  ASSERT_TRUE(Store::Import(save.Def(), good, message)) << message;
  EXPECT_NE(message.find("kept as"), std::string::npos) << message;
  EXPECT_EQ(GradeIn(save.Bak(1)), 7);
  EXPECT_FALSE(fs::exists(save.dir.Path() / "save.db-wal"));
  Store s;
  ASSERT_TRUE(s.Open(save.Def()));
  EXPECT_EQ(s.GetInt("Grade"), 42);
  EXPECT_EQ(s.GetString("Owner"), "imported");
  EXPECT_EQ(s.KeyCount(), 2u);
  EXPECT_EQ(test::ReadBytes(good).size() > 0, true);
}

}  // namespace
}  // namespace engine
