// The soft-lock detector and the invariant checks on the board model (shipped tables, a temporary
// save), stepped a game-minute at a time.

#include "play/play_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pinball/model/currency_mgr.h"
#include "tests/pinball/model/model_fixture.h"

namespace pegstorm::testing {
namespace {

// Tests a watcher that reports a game making no progress and a game whose state breaks a rule. The
// fixture builds the board from the shipped tables and routes the watcher's output into lines.
// Each test changes the game or its save, calls CheckNow directly or through Minutes, then reads
// the counters and the caught text.
class PlayWatchTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    UseShippedTables();
    Build();
    watch.SetOutput([this](const std::string& line) { lines.push_back(line); });
  }
  // Each round steps first and checks after, so n minutes make n checks, and a change made before
  // the call is seen by the first of them.
  void Minutes(int n) {
    for (int i = 0; i < n; ++i) {
      ModelFixture::Step(60.0f);
      watch.CheckNow();
    }
  }
  // Counts lines, not occurrences: a line that holds the text twice still adds one.
  int Count(const std::string& what) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(what) != std::string::npos;
    return n;
  }
  PlayWatch watch{PlayWatch::Settings{60, 3}};
  std::vector<std::string> lines;
};

TEST_F(PlayWatchTest, AStretchWithoutProgressIsReportedOnceWithTheState) {
  watch.CheckNow();  // the state the game started with
  Minutes(2);
  EXPECT_EQ(watch.SoftLocks(), 0) << "two quiet minutes are not three";
  Minutes(1);
  ASSERT_EQ(watch.SoftLocks(), 1);
  // Has to be an ASSERT: the checks below read lines.back(), which needs at least one caught line.
  ASSERT_EQ(Count("soft-lock"), 1);
  EXPECT_NE(lines.back().find("world 1, tutorial step 1, unlocks "), std::string::npos)
      << lines.back();
  EXPECT_NE(lines.back().find("money 0"), std::string::npos) << lines.back();
  Minutes(5);
  EXPECT_EQ(watch.SoftLocks(), 1) << "the same stretch is reported once";

  // each kind of progress starts the count again
  CurrencyMgr::Instance().AddMoney(5);
  Minutes(2);
  Board().FloorInfoDic.Find(1)->get()->PillInfoDic.Find(1)->get()->SetPillLevel(2);
  Minutes(2);
  SetStep(TutorialType::IdleBuyPillarsTwo);
  Minutes(3);  // the first of them sees the change
  // Each change came after two minutes at most, so no stretch reached three. After the tutorial
  // step, the first check restarts the count and the next two are quiet; one more minute makes
  // three.
  EXPECT_EQ(watch.SoftLocks(), 1);
  Minutes(1);
  EXPECT_EQ(watch.SoftLocks(), 2);
  EXPECT_EQ(watch.Broken(), 0);
  // The 17 checks are the opening one plus 2 + 1 + 5 + 2 + 2 + 3 + 1 from the calls to Minutes.
  EXPECT_EQ(watch.Summary(), "pegstorm: watch 17 checks, 0 broken invariants, 2 soft-locks\n");
}

// No case steps the game, which is why both reports give 0.0 s of game time.
TEST_F(PlayWatchTest, BrokenInvariantsAreNamedAndCounted) {
  struct Case {
    const char* what;
    std::function<void()> breakIt;
    const char* report;
  };
  const std::vector<Case> cases = {
      {"money the save does not hold",
       [] { engine::Store::Active().SetFloat(CurrencyMgr::MoneyName, 7); },
       "invariant \"money\" broken at 0.0 s of game time: the save holds money 7 while the game "
       "has 0"},
      {"a tutorial step past the end", [this] { SetStep(static_cast<TutorialType>(17)); },
       "invariant \"tutorial\" broken at 0.0 s of game time: tutorial step 17"},
  };
  int broken = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lines.clear();
    c.breakIt();
    watch.CheckNow();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), std::string("pegstorm: ") + c.report);
    // The counter runs on over the cases, 1 and then 2. Both values are put right after each case,
    // or the next check would find the old break as well.
    EXPECT_EQ(watch.Broken(), ++broken);
    // put it right again
    engine::Store::Active().SetFloat(CurrencyMgr::MoneyName, CurrencyMgr::Instance().Money());
    SetStep(TutorialType::BuyNewPillars);
  }
  lines.clear();
  watch.CheckNow();
  EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace pegstorm::testing
