// Fault loops for the save: a disk that fails the Nth write (once, or from then on) and a game
// killed at random frames. After each, the file passes its integrity check and holds a whole
// committed frame, and nothing in memory changed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/random.h"
#include "engine/store/store.h"
#include "tests/engine/store/fault_vfs.h"
#include "tests/engine/store/raw_save.h"
#include "tests/support/temp_store.h"

namespace engine {
namespace {

using Rows = std::map<std::string, std::string>;

// The store's view of a save, as the expected rows of its file.
struct Model {
  Rows rows;
  void Int(Store& s, const std::string& k, int v) {
    s.SetInt(k, v);
    rows[k] = "int:" + std::to_string(v);
  }
  void Text(Store& s, const std::string& k, const std::string& v) {
    s.SetString(k, v);
    rows[k] = "string:" + v;
  }
  void Half(Store& s, const std::string& k, int v) {  // floats exact in both printings
    s.SetFloat(k, static_cast<float>(v) + 0.5f);
    rows[k] = "float:" + std::to_string(v) + ".5";
  }
  void Erase(Store& s, const std::string& k) {
    s.DeleteKey(k);
    rows.erase(k);
  }
  // Memory equals the model, key by key.
  void ExpectIn(const Store& s) const {
    EXPECT_EQ(s.KeyCount(), rows.size());
    for (const auto& [k, v] : rows) {
      std::string type = v.substr(0, v.find(':'));
      std::string value = v.substr(v.find(':') + 1);
      if (type == "int") {
        EXPECT_EQ(std::to_string(s.GetInt(k, -999)), value) << k;
      } else if (type == "string") {
        EXPECT_EQ(s.GetString(k, "?"), value) << k;
      } else {
        EXPECT_EQ(s.GetFloat(k, -999), std::stof(value)) << k;
      }
    }
  }
};

// The save before the faulty commit, and the changes that commit carries.
void Baseline(Store& s, Model& m) {
  for (int i = 0; i < 30; ++i) m.Int(s, Format("i{0}", i), i);
  for (int i = 0; i < 10; ++i) m.Text(s, Format("s{0}", i), std::string(100 + i, 'b'));
  for (int i = 0; i < 10; ++i) m.Half(s, Format("f{0}", i), i);
}
void Changes(Store& s, Model& m, int round) {
  for (int i = 0; i < 20; ++i) m.Int(s, Format("i{0}", i), 1000 * round + i);
  for (int i = 0; i < 5; ++i) m.Text(s, Format("new{0}_{1}", round, i), std::string(300, 'n'));
  for (int i = 0; i < 3; ++i) m.Erase(s, Format("s{0}", i + 3 * round));
  m.Half(s, "f0", 100 + round);
}

bool HasLine(const LogCapture& cap, std::string_view part) {
  for (const LogEntry& e : cap.Entries()) {
    if (e.text.find(part) != std::string::npos) return true;
  }
  return false;
}

struct FaultSave {
  test::TempDir dir;
  double now = 0;
  std::filesystem::path Path() const { return dir.Path() / "save.db"; }
  StoreDef Def() {
    StoreDef def;
    def.path = Path();
    def.vfs = test::FaultVfs::kName;
    def.clock = [this] { return now; };
    return def;
  }
  void NextFrame(Store& s) {
    now += 1.0 / 60;
    s.EndFrame();
  }
};

// Fails write-like operation N of one commit, for N = 1, 2, ... until a commit needs fewer than N.
// `persistent`: every operation from the Nth on fails, across several frames, until the disk
// recovers. `viaSave`: the commit is Save() (commit and checkpoint) instead of a frame's commit.
void RunFaultLoop(int code, bool persistent, bool viaSave) {
  test::FaultVfs::Register();
  Debug::SetEchoToStderr(false);  // hundreds of expected errors; the captures check them
  int faults = 0;
  for (int nth = 1; nth < 500; ++nth) {
    SCOPED_TRACE(Format("fail write {0} with code {1}", nth, code));
    FaultSave save;
    Store s;
    ASSERT_TRUE(s.Open(save.Def()));
    Model m;
    Baseline(s, m);
    ASSERT_TRUE(s.Save());
    const Rows before = m.rows;
    Changes(s, m, 1);
    const Rows after = m.rows;

    LogCapture quiet;
    test::FaultVfs::Arm(nth, persistent, code);
    if (viaSave) {
      s.Save();
    } else {
      save.NextFrame(s);
    }
    bool hit = test::FaultVfs::Triggered();
    if (persistent && hit) {
      // The disk stays broken for a few frames that keep changing things.
      for (int frame = 0; frame < 3; ++frame) {
        m.Int(s, "during", frame);
        save.NextFrame(s);
        EXPECT_TRUE(s.HasPendingChanges());
      }
    }
    test::FaultVfs::Disarm();

    m.ExpectIn(s);  // a failed write never touches memory
    EXPECT_EQ(test::IntegrityCheck(save.Path()), "ok");
    Rows onDisk = test::ReadRawRows(save.Path());
    EXPECT_TRUE(onDisk == before || onDisk == after) << "the file holds a half-written commit";
    if (!hit) {
      EXPECT_FALSE(s.HasPendingChanges());
      EXPECT_EQ(onDisk, m.rows);
      EXPECT_GT(faults, 0) << "no operation was ever failed";
      return;
    }
    ++faults;
    if (s.HasPendingChanges()) {
      EXPECT_TRUE(HasLine(quiet, "could not write"));
    }

    // The disk works again: the next frame writes everything, and a restart sees it.
    save.NextFrame(s);
    EXPECT_FALSE(s.HasPendingChanges());
    EXPECT_EQ(test::ReadRawRows(save.Path()), m.rows);
    s.Close();
    EXPECT_EQ(test::IntegrityCheck(save.Path()), "ok");
    ASSERT_TRUE(s.Open(save.Path()));
    m.ExpectIn(s);
  }
  ADD_FAILURE() << "a commit that never finishes";
}

TEST(StoreFaults, FailingTheNthWriteOnceLosesNothing) {
  RunFaultLoop(SQLITE_IOERR_WRITE, false, false);
  RunFaultLoop(SQLITE_FULL, false, false);
}

TEST(StoreFaults, FailingEveryWriteFromTheNthLosesNothing) {
  RunFaultLoop(SQLITE_IOERR_WRITE, true, false);
  RunFaultLoop(SQLITE_FULL, true, false);
}

TEST(StoreFaults, FailingSaveAndCheckpointLosesNothing) {
  RunFaultLoop(SQLITE_IOERR_WRITE, false, true);
  RunFaultLoop(SQLITE_FULL, true, true);
}

// What a frame f of the child game writes: every value is a function of f, and key k<j> holds the
// last frame with f % 37 == j, so a file can be checked against a prefix of the frames.
constexpr int kSlots = 37;
void WriteFrame(Store& s, int f) {
  s.SetInt("frame", f);
  s.SetInt(Format("k{0}", f % kSlots), f);
  s.SetFloat("half", static_cast<float>(f) * 0.5f);
  s.SetString("text", Format("frame {0}", f));
}
void ExpectWholeFrame(const Store& s, int f) {
  EXPECT_EQ(s.GetInt("frame", -1), f);
  EXPECT_EQ(s.GetFloat("half", -1), static_cast<float>(f) * 0.5f);
  EXPECT_EQ(s.GetString("text"), Format("frame {0}", f));
  for (int j = 0; j < kSlots; ++j) {
    int last = f - ((f - j) % kSlots + kSlots) % kSlots;  // largest g <= f with g % 37 == j
    if (last >= 1) {
      EXPECT_EQ(s.GetInt(Format("k{0}", j), -1), last) << j;
    } else {
      EXPECT_FALSE(s.HasKey(Format("k{0}", j))) << j;
    }
  }
  EXPECT_EQ(s.KeyCount(), 3u + static_cast<std::size_t>(std::min(f, kSlots)));
}

// The child: one frame after another, each committed by EndFrame (its clock says 1/60 s passed),
// each reported through the pipe once committed. A frame whose commit met a lock held a moment
// too long (a loaded machine can stop the checkpoint helper holding it) goes unreported, and the
// next frame writes it; a commit failing frame after frame ends the child. It never ends by
// itself before being killed otherwise.
[[noreturn]] void RunChildGame(const std::filesystem::path& path, int reportFd) {
  Debug::SetEchoToStderr(false);
  double now = 0;
  StoreDef def;
  def.path = path;
  def.clock = [&now] { return now; };
  Store s;
  if (!s.Open(def)) _exit(2);
  int unwritten = 0;
  for (int f = 1; f < 50'000'000; ++f) {
    WriteFrame(s, f);
    now += 1.0 / 60;
    s.EndFrame();
    if (s.HasPendingChanges()) {
      if (++unwritten == 30) _exit(3);
      continue;
    }
    unwritten = 0;
    if (write(reportFd, &f, sizeof f) != sizeof f) _exit(4);
  }
  _exit(5);
}

TEST(StoreFaults, KilledAtRandomFramesKeepsACommittedFrame) {
  Random::Seed(20240611);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(Format("round {0}", round));
    test::TempDir dir;
    std::filesystem::path path = dir.Path() / "save.db";
    // Past the journal's automatic checkpoint (about 500 frames here) in some rounds.
    int killAfter = Random::Range(1, 1500);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      RunChildGame(path, fds[1]);
    }
    close(fds[1]);
    int reported = 0, f = 0;
    while (reported < killAfter && read(fds[0], &f, sizeof f) == sizeof f) reported = f;
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child ended by itself with status " << status;
    ASSERT_GE(reported, killAfter);

    EXPECT_EQ(test::IntegrityCheck(path), "ok");
    LogCapture cap;
    Store s;
    ASSERT_TRUE(s.Open(path));  // the dead game's lock went with it
    EXPECT_EQ(cap.CountOf(LogLevel::Error), 0u);
    int frame = s.GetInt("frame", -1);
    EXPECT_GE(frame, reported);  // a reported frame was committed before the report
    ExpectWholeFrame(s, frame);
  }
}

// A save the disk will not take: refused at Open (one write transaction there), and while a game
// runs, the time changes wait is counted and Close says they are lost.
TEST(StoreFaults, ASaveThatCannotBeWrittenIsRefusedAtOpenAndLossIsReported) {
  test::FaultVfs::Register();
  for (int code : {SQLITE_IOERR_WRITE, SQLITE_FULL, SQLITE_READONLY}) {
    SCOPED_TRACE(code);
    FaultSave save;
    {
      Store s;
      ASSERT_TRUE(s.Open(save.Def()));
      s.SetInt("Grade", 3);
    }
    {
      test::FaultVfs::Arm(1, /*persistent=*/true, code);
      LogCapture cap;
      Store s;
      EXPECT_FALSE(s.Open(save.Def()));
      test::FaultVfs::Disarm();
      EXPECT_FALSE(s.IsOpen());
      EXPECT_TRUE(HasLine(cap, "cannot be written")) << cap.Texts(LogLevel::Error).size();
    }
    Store s;
    ASSERT_TRUE(s.Open(save.Def()));  // the refusal left the save as it was, and unlocked
    EXPECT_EQ(s.GetInt("Grade"), 3);
    EXPECT_EQ(s.UnwrittenSeconds(), 0);
    LogCapture quiet;
    test::FaultVfs::Arm(1, /*persistent=*/true, code);
    s.SetInt("Grade", 4);
    for (int frame = 0; frame < 300; ++frame) save.NextFrame(s);
    EXPECT_TRUE(s.HasPendingChanges());
    EXPECT_NEAR(s.UnwrittenSeconds(), 299.0 / 60, 1e-6);
    EXPECT_FALSE(s.Close());
    test::FaultVfs::Disarm();
    EXPECT_TRUE(HasLine(quiet, "changed keys could not be written"));
    ASSERT_TRUE(s.Open(save.Def()));
    EXPECT_EQ(s.GetInt("Grade"), 3);
    s.SetInt("Grade", 5);
    save.NextFrame(s);
    EXPECT_EQ(s.UnwrittenSeconds(), 0);
    EXPECT_TRUE(s.Close());
  }
}

}  // namespace
}  // namespace engine
