// The store's contract: typed values across restarts, defaults, refused floats, commit pacing,
// the save lock, bad files moved aside, deletions, the active store.
#include "engine/store/store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/debug.h"
#include "tests/engine/store/raw_save.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/temp_store.h"

namespace engine {
namespace {

using test::ReadRawRows;
using test::TempDir;

// Some line of the capture holds `part`.
bool Mentions(const LogCapture& cap, std::string_view part) {
  for (const LogEntry& e : cap.Entries()) {
    if (e.text.find(part) != std::string::npos) return true;
  }
  return false;
}

bool SameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// A store on a file in a temporary folder, with a clock the test moves.
struct ClockedSave {
  TempDir dir;
  double now = 1000;
  StoreDef Def() {
    StoreDef def;
    def.path = dir.Path() / "save.db";
    def.clock = [this] { return now; };
    return def;
  }
  std::filesystem::path Path() const { return dir.Path() / "save.db"; }
};

TEST(Store, TypedValuesSurviveReopen) {
  ClockedSave save;
  const std::string nul("a\0b", 3);
  const std::string big(10000, 'x');
  struct IntCase {
    const char* key;
    int value;
  } ints[] = {{"zero", 0}, {"minus", -1}, {"max", INT_MAX}, {"min", INT_MIN}};
  struct FloatCase {
    const char* key;
    float value;
  } floats[] = {{"tenth", 0.1f},
                {"huge", std::numeric_limits<float>::max()},
                {"tiny", std::numeric_limits<float>::denorm_min()},
                {"odd", 16777215.0f},
                {"money", 2.6999998f}};
  struct StringCase {
    std::string key, value;
  } strings[] = {{"empty", ""},
                 {"chinese", "【CrashCallBack :InitCarshCallBack"},
                 {"nul", nul},
                 {"big", big},
                 {"'; DROP TABLE kv; --", "quote ' and \" both"}};
  {
    Store s;
    ASSERT_TRUE(s.Open(save.Def()));
    for (auto& c : ints) s.SetInt(c.key, c.value);
    for (auto& c : floats) s.SetFloat(c.key, c.value);
    for (auto& c : strings) s.SetString(c.key, c.value);
    s.EndFrame();
    EXPECT_FALSE(s.HasPendingChanges());
  }
  Store s;
  ASSERT_TRUE(s.Open(save.Def()));
  EXPECT_EQ(s.KeyCount(), std::size(ints) + std::size(floats) + std::size(strings));
  for (auto& c : ints) EXPECT_EQ(s.GetInt(c.key, 42), c.value) << c.key;
  for (auto& c : floats) {
    EXPECT_TRUE(SameBits(s.GetFloat(c.key, 42), c.value)) << c.key << " " << s.GetFloat(c.key);
    EXPECT_EQ(s.TypeOf(c.key), StoreType::Float);
  }
  for (auto& c : strings) EXPECT_EQ(s.GetString(c.key, "default"), c.value) << c.key;
  s.Close();

  // The file is readable with a plain SQLite connection, in the documented columns.
  auto rows = ReadRawRows(save.Path());
  EXPECT_EQ(rows["max"], "int:2147483647");
  EXPECT_EQ(rows["tenth"], "float:0.100000001");
  EXPECT_EQ(rows["chinese"], "string:【CrashCallBack :InitCarshCallBack");
}

TEST(Store, WrongKindOrAbsentKeyReadsTheDefault) {
  ClockedSave save;
  Store s;
  ASSERT_TRUE(s.Open(save.Def()));
  s.SetInt("i", 5);
  s.SetFloat("f", 1.5f);
  s.SetString("s", "text");
  EXPECT_EQ(s.GetFloat("i", 7.0f), 7.0f);
  EXPECT_EQ(s.GetString("i", "d"), "d");
  EXPECT_EQ(s.GetInt("f", 9), 9);
  EXPECT_EQ(s.GetInt("s", 9), 9);
  EXPECT_EQ(s.GetInt("absent", -3), -3);
  EXPECT_FALSE(s.HasKey("absent"));
  EXPECT_EQ(s.TypeOf("absent"), StoreType::None);

  // A later setter of another kind replaces the key, in memory and in the file.
  s.SetString("i", "now text");
  s.SetInt("s", 11);
  s.Close();
  ASSERT_TRUE(s.Open(save.Def()));
  EXPECT_EQ(s.GetString("i"), "now text");
  EXPECT_EQ(s.GetInt("i", -1), -1);
  EXPECT_EQ(s.GetInt("s"), 11);
  EXPECT_EQ(s.TypeOf("s"), StoreType::Int);
}

TEST(Store, NonFiniteFloatIsRefusedAndKeepsTheLastFiniteValue) {
  ClockedSave save;
  Store s;
  ASSERT_TRUE(s.Open(save.Def()));
  s.SetFloat("Money", 2.5f);
  s.SetInt("Grade", 3);
  s.EndFrame();
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    LogCapture cap;
    s.SetFloat("Money", bad);
    s.SetFloat("Grade", bad);
    s.SetFloat("Fresh", bad);
    ASSERT_EQ(cap.CountOf(LogLevel::Error), 3u) << bad;
    EXPECT_NE(cap.Texts(LogLevel::Error)[0].find("\"Money\""), std::string::npos);
    EXPECT_EQ(s.GetFloat("Money"), 2.5f);
    EXPECT_EQ(s.GetInt("Grade"), 3);
    EXPECT_FALSE(s.HasKey("Fresh"));
    EXPECT_FALSE(s.HasPendingChanges());
  }
  s.Close();
  EXPECT_EQ(ReadRawRows(save.Path())["Money"], "float:2.5");
}

TEST(Store, CommitsArePacedByWallTime) {
  ClockedSave save;
  Store s;
  ASSERT_TRUE(s.Open(save.Def()));

  // A fast run: four frames per 1/60 s, a change every frame, one commit per four frames.
  for (int frame = 0; frame < 16; ++frame) {
    s.SetInt("frame", frame);
    s.EndFrame();
    EXPECT_EQ(s.CommitCount(), static_cast<std::uint64_t>(frame / 4 + 1)) << frame;
    EXPECT_EQ(ReadRawRows(save.Path())["frame"], "int:" + std::to_string(frame / 4 * 4)) << frame;
    save.now += 1.0 / 240;
  }
  // The last change waits for the interval, then frames without changes commit nothing, however
  // much time passes.
  save.now += 1;
  s.EndFrame();
  EXPECT_EQ(ReadRawRows(save.Path())["frame"], "int:15");
  std::uint64_t commits = s.CommitCount();
  for (int frame = 0; frame < 5; ++frame) {
    save.now += 1;
    s.EndFrame();
  }
  EXPECT_EQ(s.CommitCount(), commits);
  s.SetInt("frame", 100);  // the change written after this idle time lands at once
  s.EndFrame();
  EXPECT_EQ(ReadRawRows(save.Path())["frame"], "int:100");

  // The real-time game: 60 Hz frames, a little early now and then, commit every frame.
  for (int frame = 0; frame < 10; ++frame) {
    save.now += (frame % 2 ? 1.0 / 60 - 0.0005 : 1.0 / 60 + 0.0005);
    s.SetInt("frame", 200 + frame);
    s.EndFrame();
    EXPECT_FALSE(s.HasPendingChanges()) << frame;
  }
  // Save commits now, whatever the clock says.
  s.SetInt("frame", 300);
  s.EndFrame();
  EXPECT_TRUE(s.HasPendingChanges());
  EXPECT_TRUE(s.Save());
  EXPECT_EQ(ReadRawRows(save.Path())["frame"], "int:300");
}

// SQLite keeps an integral REAL as an integer, which has no negative zero; the store writes +0
// for -0 so that memory and file never disagree.
TEST(Store, NegativeZeroIsStoredAsZero) {
  ClockedSave save;
  Store s;
  ASSERT_TRUE(s.Open(save.Def()));
  s.SetFloat("zero", -0.0f);
  EXPECT_FALSE(std::signbit(s.GetFloat("zero", 1)));
  s.Close();
  ASSERT_TRUE(s.Open(save.Def()));
  EXPECT_EQ(s.TypeOf("zero"), StoreType::Float);
  EXPECT_FALSE(std::signbit(s.GetFloat("zero", 1)));
  EXPECT_EQ(s.GetFloat("zero", 1), 0.0f);
}

// A long run: the helper thread really copies the journal into the file (its connection must
// read the file before SQLite opens the journal on it), the journal stays below its bound, and
// the save holds the last frame; a Save empties the journal.
TEST(Store, JournalStaysBelowItsBoundOverALongRun) {
  for (int pages : {32, 0}) {  // the helper thread; SQLite's own checkpoint in the commit
    SCOPED_TRACE(pages);
    ClockedSave save;
    StoreDef def = save.Def();
    def.checkpointPages = pages;
    Store s;
    ASSERT_TRUE(s.Open(def));
    std::uintmax_t largest = 0;
    for (int frame = 0; frame < 3000; ++frame) {
      for (int k = 0; k < 20; ++k) s.SetInt("key" + std::to_string(k * 17 % 300), frame);
      save.now += 1.0 / 60;
      s.EndFrame();
      ASSERT_FALSE(s.HasPendingChanges());
      largest = std::max(largest, std::filesystem::file_size(save.dir.Path() / "save.db-wal"));
    }
    EXPECT_LT(largest, static_cast<std::uintmax_t>(def.journalLimit));
    if (pages) {
      EXPECT_GT(s.Journal().helperCheckpoints, 0u);
    }
    EXPECT_GT(std::filesystem::file_size(save.Path()), 4096u);  // more than the schema's page
    EXPECT_EQ(test::IntegrityCheck(save.Path()), "ok");
    EXPECT_EQ(ReadRawRows(save.Path())["key17"], "int:2999");
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(std::filesystem::file_size(save.dir.Path() / "save.db-wal"), 0u);
  }
}

TEST(Store, SettingTheSameValueMarksNothing) {
  ClockedSave save;
  Store s;
  ASSERT_TRUE(s.Open(save.Def()));
  s.SetInt("i", 1);
  s.SetFloat("f", 0.0f);
  s.SetString("s", "a");
  EXPECT_TRUE(s.Save());
  s.SetInt("i", 1);
  s.SetFloat("f", 0.0f);
  s.SetString("s", "a");
  EXPECT_FALSE(s.HasPendingChanges());
  s.SetFloat("f", 0.5f);
  s.SetInt("i", 2);
  s.SetInt("i", 3);
  EXPECT_EQ(s.DirtyCount(), 2u);  // each changed key once
}

// The analytics outbox grows by appending: in place, without a copy of the text before it.
TEST(Store, AppendedTextGrowsInPlaceAndSurvivesReopen) {
  ClockedSave save;
  const std::string lines(300, 'y');
  {
    Store s;
    ASSERT_TRUE(s.Open(save.Def()));
    s.SetInt("k", 7);
    s.AppendString("k", "ab");  // a key of another kind starts from ""
    s.AppendString("k", "cd");
    EXPECT_EQ(s.GetStringView("k"), "abcd");
    EXPECT_TRUE(s.Save());
    s.AppendString("k", "");
    EXPECT_FALSE(s.HasPendingChanges()) << "nothing appended, nothing to write";
    // emptied and filled again up to the room it had: no allocation
    s.SetString("k", lines);
    s.SetString("k", "");
    const std::size_t before = test::AllocCount();
    s.AppendString("k", std::string_view(lines).substr(0, 100));
    s.AppendString("k", std::string_view(lines).substr(100));
    EXPECT_EQ(test::AllocCount() - before, 0u);
    EXPECT_EQ(s.GetStringView("k"), lines);
    EXPECT_EQ(s.GetStringView("absent"), "");
  }
  Store s;
  ASSERT_TRUE(s.Open(save.Def()));
  EXPECT_EQ(s.GetString("k"), lines);
}

TEST(Store, SecondOpenOnTheSameSaveIsRefused) {
  ClockedSave save;
  Store first;
  ASSERT_TRUE(first.Open(save.Def()));
  first.SetInt("Grade", 4);
  {
    LogCapture cap;
    Store second;
    EXPECT_FALSE(second.Open(save.Def()));
    EXPECT_FALSE(second.IsOpen());
    ASSERT_EQ(cap.CountOf(LogLevel::Error), 1u);
    EXPECT_NE(cap.Texts(LogLevel::Error)[0].find("is in use by another running game"),
              std::string::npos)
        << cap.Texts(LogLevel::Error)[0];
  }
  // Another process is refused the same way (its open file description is its own).
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Debug::SetEchoToStderr(false);
    Store other;
    _exit(other.Open(save.Def()) ? 0 : 7);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);

  // The refusals touched nothing: the first store keeps working, and once it closes the save
  // opens again.
  first.EndFrame();
  first.Close();
  Store again;
  ASSERT_TRUE(again.Open(save.Def()));
  EXPECT_EQ(again.GetInt("Grade"), 4);
}

// Another name of a running game's save meets its lock; a second hard link is refused outright.
TEST(Store, OtherNamesOfTheSaveCannotGetPastTheLock) {
  ClockedSave save;
  {
    Store s;
    ASSERT_TRUE(s.Open(save.Def()));
    s.SetInt("Grade", 4);
  }
  std::filesystem::create_directory(save.dir.Path() / "elsewhere");
  std::filesystem::create_symlink(save.Path(), save.dir.Path() / "elsewhere" / "link.db");
  {
    Store first;
    ASSERT_TRUE(first.Open(save.Path()));
    LogCapture cap;
    Store second;
    EXPECT_FALSE(second.Open(save.dir.Path() / "elsewhere" / "link.db"));
    EXPECT_TRUE(Mentions(cap, "is in use by another running game"));
  }
  {
    Store through;  // alone, the link opens the save itself
    ASSERT_TRUE(through.Open(save.dir.Path() / "elsewhere" / "link.db"));
    EXPECT_EQ(through.GetInt("Grade"), 4);
  }
  EXPECT_FALSE(std::filesystem::is_symlink(save.Path()));

  std::filesystem::create_hard_link(save.Path(), save.dir.Path() / "hard.db");
  for (auto name : {"save.db", "hard.db"}) {
    SCOPED_TRACE(name);
    LogCapture cap;
    Store s;
    EXPECT_FALSE(s.Open(save.dir.Path() / name));
    EXPECT_TRUE(Mentions(cap, "has 2 hard links"));
  }
  std::filesystem::remove(save.dir.Path() / "hard.db");
  Store s;
  ASSERT_TRUE(s.Open(save.Path()));
  EXPECT_EQ(s.GetInt("Grade"), 4);
}

// A killed game leaves its journal beside the save; a later start replays it. A journal that does
// not go on from the file is set aside instead: one of another save, or one written on top of a
// later state of this save (an older copy of the save put in its place).
TEST(Store, AJournalThatDoesNotContinueTheFileIsSetAside) {
  // A store that commits every frame and copies nothing into the file before it is killed.
  auto journalOnly = [](const std::filesystem::path& path) {
    StoreDef def;
    def.path = path;
    def.commitInterval = 0;
    def.checkpointPages = 1000;
    return def;
  };
  // Plays `grade` into `path` and is killed after the commit, leaving the journal behind.
  auto killedRun = [&](const std::filesystem::path& path, int grade) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Debug::SetEchoToStderr(false);
      Store s;
      if (!s.Open(journalOnly(path))) _exit(3);
      for (int k = 0; k < 40; ++k) s.SetInt("key" + std::to_string(k), grade);
      s.SetInt("Grade", grade);
      s.EndFrame();
      _exit(s.HasPendingChanges() ? 4 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  };
  TempDir dir;
  const std::filesystem::path path = dir.Path() / "save.db";
  {
    Store s;
    ASSERT_TRUE(s.Open(path));
    s.SetInt("Grade", 1);
  }

  // Its own journal: replayed.
  killedRun(path, 5);
  ASSERT_GT(std::filesystem::file_size(dir.Path() / "save.db-wal"), 0u);
  {
    LogCapture cap;
    Store s;
    ASSERT_TRUE(s.Open(path));
    EXPECT_EQ(s.GetInt("Grade"), 5);
    EXPECT_EQ(cap.CountOf(LogLevel::Warning) + cap.CountOf(LogLevel::Error), 0u);
  }

  // Another save's file put in its place while the journal of the killed run stays.
  TempDir other;
  {
    Store s;
    ASSERT_TRUE(s.Open(other.Path() / "save.db"));
    s.SetInt("Grade", 7);
    s.SetString("Owner", "other");
  }
  killedRun(path, 9);
  test::WriteBytes(path, test::ReadBytes(other.Path() / "save.db"));
  {
    LogCapture cap;
    Store s;
    ASSERT_TRUE(s.Open(path));
    EXPECT_EQ(s.GetInt("Grade"), 7);
    EXPECT_EQ(s.GetString("Owner"), "other");
    EXPECT_EQ(s.KeyCount(), 2u);
    EXPECT_TRUE(Mentions(cap, "was written for another save")) << cap.CountOf(LogLevel::Warning);
    EXPECT_EQ(cap.CountOf(LogLevel::Error), 0u);
  }
  auto asideCount = [&] {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.Path())) {
      if (e.path().filename().string().rfind("save.db-wal.foreign-", 0) == 0) ++n;
    }
    return n;
  };
  EXPECT_EQ(asideCount(), 1);
  EXPECT_EQ(test::IntegrityCheck(path), "ok");

  // An older copy of this same save, put back while a killed run's journal of a later state
  // stays: the journal's pages would land on pages it never started from.
  const std::string older = test::ReadBytes(path);  // Grade 7, closed and checkpointed
  {
    Store s;
    ASSERT_TRUE(s.Open(path));
    for (int k = 0; k < 300; ++k) s.SetString("later" + std::to_string(k), std::string(200, 'x'));
  }
  killedRun(path, 11);
  test::WriteBytes(path, older);
  {
    LogCapture cap;
    Store s;
    ASSERT_TRUE(s.Open(path));
    EXPECT_EQ(s.GetInt("Grade"), 7);
    EXPECT_FALSE(s.HasKey("later0"));
    EXPECT_TRUE(Mentions(cap, "does not continue the save")) << cap.CountOf(LogLevel::Warning);
    EXPECT_EQ(cap.CountOf(LogLevel::Error), 0u);
  }
  EXPECT_EQ(asideCount(), 2);
  EXPECT_EQ(test::IntegrityCheck(path), "ok");

  // A copy of the save taken while the journal was being written is a state the journal goes on
  // from: it is replayed.
  std::string during;
  {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Debug::SetEchoToStderr(false);
      Store s;
      if (!s.Open(journalOnly(path))) _exit(3);
      s.SetInt("Grade", 12);
      s.EndFrame();
      // the file as a checkpoint of the first commits leaves it (what a copy made now holds)
      if (!test::ExecRaw(path, "PRAGMA wal_checkpoint(PASSIVE)")) _exit(5);
      test::WriteBytes(dir.Path() / "during.db", test::ReadBytes(path));
      s.SetInt("Grade", 13);
      s.EndFrame();
      _exit(s.HasPendingChanges() ? 4 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  test::WriteBytes(path, test::ReadBytes(dir.Path() / "during.db"));
  {
    LogCapture cap;
    Store s;
    ASSERT_TRUE(s.Open(path));
    EXPECT_EQ(s.GetInt("Grade"), 13);
    EXPECT_EQ(cap.CountOf(LogLevel::Warning) + cap.CountOf(LogLevel::Error), 0u);
  }
  EXPECT_EQ(asideCount(), 2);
}

// Builds a store with enough keys to span several pages, then closes it.
void MakeBigSave(const std::filesystem::path& path) {
  Store s;
  ASSERT_TRUE(s.Open(path));
  for (int i = 0; i < 400; ++i)
    s.SetString("key" + std::to_string(i), std::string(40, 'a' + i % 26));
  s.Close();
}

TEST(Store, FileThatIsNotAStoreIsMovedAsideAndTheGameStartsFresh) {
  struct Case {
    const char* name;
    void (*make)(const std::filesystem::path&);
  } cases[] = {
      {"text", [](const std::filesystem::path& p) { test::WriteBytes(p, "not a database\n"); }},
      {"binary",
       [](const std::filesystem::path& p) {
         std::string b(8192, '\0');
         for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>(i * 131 + 7);
         test::WriteBytes(p, b);
       }},
      {"other schema",
       [](const std::filesystem::path& p) {
         ASSERT_TRUE(test::ExecRaw(p,
                                   "CREATE TABLE players(name TEXT); INSERT INTO players "
                                   "VALUES('x');"));
       }},
      {"wrong columns",
       [](const std::filesystem::path& p) {
         ASSERT_TRUE(test::ExecRaw(p,
                                   "CREATE TABLE kv(key TEXT PRIMARY KEY, value); "
                                   "PRAGMA user_version=1;"));
       }},
      {"newer version",
       [](const std::filesystem::path& p) {
         MakeBigSave(p);
         ASSERT_TRUE(test::ExecRaw(p, "PRAGMA user_version=2;"));
       }},
      {"damaged page",
       [](const std::filesystem::path& p) {
         MakeBigSave(p);
         std::string bytes = test::ReadBytes(p);
         ASSERT_GT(bytes.size(), 3u * 4096);
         for (std::size_t i = 4096 + 8; i < 2 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
         test::WriteBytes(p, bytes);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::filesystem::path path = dir.Path() / "save.db";
    c.make(path);
    std::string original = test::ReadBytes(path);

    LogCapture cap;
    Store s;
    ASSERT_TRUE(s.Open(path));
    EXPECT_EQ(s.KeyCount(), 0u);
    ASSERT_EQ(cap.CountOf(LogLevel::Error), 1u);
    const std::string text = cap.Texts(LogLevel::Error)[0];
    EXPECT_NE(text.find("is not a valid store"), std::string::npos) << text;
    EXPECT_NE(text.find("save.db.corrupt-"), std::string::npos) << text;

    // The bad file is kept, byte for byte, beside the fresh one.
    std::filesystem::path aside;
    for (auto& e : std::filesystem::directory_iterator(dir.Path())) {
      std::string n = e.path().filename().string();
      if (n.rfind("save.db.corrupt-", 0) == 0 && n.find("-wal") == std::string::npos) {
        aside = e.path();
      }
    }
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(aside.filename().string().size(),
              std::string("save.db.corrupt-20240101-120000").size());
    EXPECT_EQ(test::ReadBytes(aside), original);

    s.SetInt("Grade", 2);
    s.Close();
    ASSERT_TRUE(s.Open(path));
    EXPECT_EQ(s.GetInt("Grade"), 2);
  }
}

TEST(Store, AStaleJournalBesideABadFileNeverReachesTheFreshSave) {
  TempDir dir;
  std::filesystem::path path = dir.Path() / "save.db";
  test::WriteBytes(path, "garbage");
  test::WriteBytes(dir.Path() / "save.db-wal", "old log");
  {
    Store s;
    ASSERT_TRUE(s.Open(path));
    s.SetInt("fresh", 1);
  }
  EXPECT_EQ(test::IntegrityCheck(path), "ok");
  EXPECT_EQ(ReadRawRows(path), (std::map<std::string, std::string>{{"fresh", "int:1"}}));
}

TEST(Store, FilesThatAreNotBadAreNeverMovedAside) {
  // An empty file is an empty database: it becomes a store.
  {
    TempDir dir;
    std::filesystem::path path = dir.Path() / "save.db";
    test::WriteBytes(path, "");
    LogCapture cap;
    Store s;
    ASSERT_TRUE(s.Open(path));
    EXPECT_EQ(cap.CountOf(LogLevel::Error), 0u);
  }
  // A save that cannot be opened at all (here a folder in its place) fails the open and stays.
  {
    TempDir dir;
    std::filesystem::path path = dir.Path() / "save.db";
    std::filesystem::create_directory(path);
    LogCapture cap;
    Store s;
    EXPECT_FALSE(s.Open(path));
    EXPECT_TRUE(std::filesystem::is_directory(path));
    ASSERT_EQ(cap.CountOf(LogLevel::Error), 1u);
    EXPECT_NE(cap.Texts(LogLevel::Error)[0].find("cannot open the save"), std::string::npos);
    for (auto& e : std::filesystem::directory_iterator(dir.Path())) {
      EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos);
    }
  }
}

// A file with an SQLite header and no tables looks like a fresh save; a broken header must be
// found before the game writes its play into the file, not at the next start.
TEST(Store, FilesThatLookEmptyAreCheckedBeforeTheFirstWrite) {
  struct Case {
    const char* name;
    std::size_t offset;  // a big-endian field of the database header, or 0 for none
    std::uint32_t value;
    int width;
  } cases[] = {
      {"an empty database", 0, 0, 0},
      {"incremental vacuum without a root page", 64, 1, 4},
      {"auto-vacuum root page past the end", 52, 3, 4},
      {"free-list trunk past the end", 32, 7, 4},
      {"free-list count too high", 36, 9, 4},
      {"page count too high", 28, 50, 4},
      {"reserved bytes per page", 20, 200, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::filesystem::path path = dir.Path() / "save.db";
    ASSERT_TRUE(test::ExecRaw(path, "CREATE TABLE t(a); DROP TABLE t;"));
    std::string bytes = test::ReadBytes(path);
    for (int i = 0; i < c.width; ++i) {
      bytes[c.offset + static_cast<std::size_t>(i)] =
          static_cast<char>(c.value >> (8 * (c.width - 1 - i)));
    }
    test::WriteBytes(path, bytes);
    {
      Store s;
      ASSERT_TRUE(s.Open(path));
      s.SetInt("Grade", 2);
    }
    // Whatever the first start made of the file, the second finds the play of the first.
    LogCapture cap;
    Store s;
    ASSERT_TRUE(s.Open(path));
    EXPECT_EQ(cap.CountOf(LogLevel::Error), 0u)
        << (cap.Texts(LogLevel::Error).empty() ? "" : cap.Texts(LogLevel::Error)[0]);
    EXPECT_EQ(s.GetInt("Grade"), 2);
  }
}

TEST(Store, RowsBrokenByHandAreSkippedAndTheRestLoads) {
  TempDir dir;
  std::filesystem::path path = dir.Path() / "save.db";
  {
    Store s;
    ASSERT_TRUE(s.Open(path));
    s.SetInt("good", 1);
    s.Close();
  }
  ASSERT_TRUE(test::ExecRaw(path,
                            "INSERT INTO kv VALUES('nullint', 'int', NULL, NULL, NULL);"
                            "INSERT INTO kv VALUES('bigint', 'int', 5000000000, NULL, NULL);"
                            "INSERT INTO kv VALUES('textfloat', 'float', NULL, 'x', NULL);"
                            "INSERT INTO kv VALUES('hugefloat', 'float', NULL, 1e300, NULL);"
                            "INSERT INTO kv VALUES('nullstring', 'string', NULL, NULL, NULL);"
                            "INSERT INTO kv VALUES('double', 'float', NULL, 0.1, NULL);"
                            // past the table's CHECK, as an editor that ignores it writes it
                            "PRAGMA ignore_check_constraints=ON;"
                            "INSERT INTO kv VALUES('flag', 'bool', 1, NULL, NULL);"));
  LogCapture cap;
  Store s;
  ASSERT_TRUE(s.Open(path));
  EXPECT_EQ(cap.CountOf(LogLevel::Error), 0u);  // nothing moved aside
  EXPECT_EQ(cap.CountOf(LogLevel::Warning), 6u);
  EXPECT_TRUE(Mentions(cap, "skipped key \"flag\""));
  EXPECT_EQ(s.KeyCount(), 2u);
  EXPECT_EQ(s.GetInt("good"), 1);
  EXPECT_EQ(s.GetFloat("double"), 0.1f);  // a double typed in by hand rounds to the nearest float
}

TEST(Store, DeletionsAreCommittedLikeChanges) {
  ClockedSave save;
  Store s;
  ASSERT_TRUE(s.Open(save.Def()));
  s.SetInt("a", 1);
  s.SetInt("b", 2);
  s.SetInt("c", 3);
  ASSERT_TRUE(s.Save());
  s.DeleteKey("a");
  s.DeleteKey("b");
  s.SetInt("b", 20);  // deleted, then written again in the same frame
  s.SetInt("d", 4);
  s.DeleteKey("d");  // written, then deleted before any commit
  EXPECT_TRUE(s.HasPendingChanges());
  save.now += 1;
  s.EndFrame();
  EXPECT_EQ(ReadRawRows(save.Path()),
            (std::map<std::string, std::string>{{"b", "int:20"}, {"c", "int:3"}}));
  s.DeleteAll();
  s.SetInt("e", 5);
  EXPECT_FALSE(s.HasKey("c"));
  save.now += 1;
  s.EndFrame();
  EXPECT_EQ(ReadRawRows(save.Path()), (std::map<std::string, std::string>{{"e", "int:5"}}));
  s.DeleteAll();
  s.Close();
  ASSERT_TRUE(s.Open(save.Def()));
  EXPECT_EQ(s.KeyCount(), 0u);
}

TEST(Store, FailedCommitKeepsTheChangesAndRetriesNextFrame) {
  ClockedSave save;
  Store s;
  ASSERT_TRUE(s.Open(save.Def()));
  s.SetInt("kept", 1);
  ASSERT_TRUE(s.Save());
  s.SetInt("kept", 2);
  s.SetString("new", "n");
  s.DeleteKey("never");  // absent: nothing to delete
  LogCapture cap;
  s.FailNextCommits(2);
  for (int frame = 0; frame < 2; ++frame) {
    s.EndFrame();
    save.now += 1.0 / 60;
    EXPECT_TRUE(s.HasPendingChanges());
    EXPECT_EQ(s.GetInt("kept"), 2);
    EXPECT_EQ(ReadRawRows(save.Path())["kept"], "int:1");  // rolled back, not half written
    EXPECT_EQ(ReadRawRows(save.Path()).count("new"), 0u);
  }
  EXPECT_EQ(s.FailedCommitCount(), 2u);
  EXPECT_EQ(cap.CountOf(LogLevel::Error), 1u);  // one line per run of failures, not per frame
  EXPECT_NE(cap.Texts(LogLevel::Error)[0].find("could not write 2 changed keys"), std::string::npos)
      << cap.Texts(LogLevel::Error)[0];
  s.EndFrame();
  EXPECT_FALSE(s.HasPendingChanges());
  EXPECT_TRUE(cap.ContainsText("Store: writing to " + save.Path().string() +
                               " works again after 2 failed attempts"));
  EXPECT_EQ(ReadRawRows(save.Path())["kept"], "int:2");
  EXPECT_EQ(ReadRawRows(save.Path())["new"], "string:n");
}

// Another program writing to the save (the sqlite3 tool, say) holds the write lock: a frame tries
// for a moment and gives up, and the frame after the lock goes commits everything.
TEST(Store, AFrameMeetingAHeldWriteLockGivesUpAndTheNextOneCommits) {
  ClockedSave save;
  Store s;
  ASSERT_TRUE(s.Open(save.Def()));
  s.SetInt("kept", 1);
  ASSERT_TRUE(s.Save());
  {
    test::HeldWriteLock other(save.Path());
    ASSERT_TRUE(other.Held());
    LogCapture cap;
    s.SetInt("kept", 2);
    s.EndFrame();
    EXPECT_TRUE(s.HasPendingChanges());
    EXPECT_TRUE(Mentions(cap, "database is locked"));
    save.now += 1.0 / 60;
  }
  s.EndFrame();
  EXPECT_FALSE(s.HasPendingChanges());
  EXPECT_EQ(ReadRawRows(save.Path())["kept"], "int:2");
}

TEST(Store, ActiveStoreIsInMemoryUntilOpenedOnAFile) {
  Store& active = Store::Active();
  EXPECT_FALSE(active.IsOpen());
  active.SetInt("memory", 1);
  active.EndFrame();
  EXPECT_EQ(active.GetInt("memory"), 1);
  EXPECT_FALSE(active.HasPendingChanges());
  {
    test::TempStore save;
    EXPECT_EQ(&Store::Active(), &active);  // the same object, now on a file
    EXPECT_TRUE(active.IsOpen());
    EXPECT_FALSE(active.HasKey("memory"));
    active.SetFloat("Money", 3.5f);
    save.Reopen();
    EXPECT_EQ(active.GetFloat("Money"), 3.5f);
  }
  EXPECT_FALSE(active.IsOpen());
  EXPECT_EQ(active.KeyCount(), 0u);
}

}  // namespace
}  // namespace engine
