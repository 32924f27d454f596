// The statistics button opens the statistics window through the pointer path, its rows show the
// recorder's values as the game formats them and follow the game while open; the top bar's
// income label reads the recent average ("0/s", a tenth below 10, abbreviated above).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/store.h"
#include "framework/tool_mgr.h"
#include "meta/stats_mgr.h"
#include "screens/statistics_window.h"
#include "tests/screens/game_fixture.h"
#include "tests/support/alloc_counter.h"
#include "ui/window_mgr.h"

namespace pegstorm::testing {
namespace {

using StatisticsWindowTest = GameFixture;

TEST_F(StatisticsWindowTest, TheButtonOpensTheRowsAndTheyFollowTheGame) {
  engine::Store::Active().SetInt(StatsMgr::MergesName, 1234);
  engine::Store::Active().SetInt(StatsMgr::PlayTimeName, 7260);
  StartGame();
  Press("MainStats/Button");
  Frames(30);
  ASSERT_TRUE(WindowMgr::Instance().IsOpen(StatisticsWindow::kTypeName));
  StatisticsWindow& w = *StatisticsWindow::Instance();
  EXPECT_EQ(w.txtValues[StatisticsWindow::Merges]->text(), "1.23K");
  EXPECT_EQ(w.txtValues[StatisticsWindow::PlayTime]->text(), "2 h 01 min");
  for (int r = 0; r < StatisticsWindow::kRowCount; ++r) {
    const auto row = static_cast<StatisticsWindow::Row>(r);
    ASSERT_NE(w.txtValues[r], nullptr) << StatisticsWindow::RowName(row);
    EXPECT_EQ(w.txtValues[r]->text(), StatisticsWindow::ValueText(row))
        << StatisticsWindow::RowName(row);
  }
  StatsMgr::Instance().OnDeath();
  Frames(40);  // past a refresh
  EXPECT_EQ(w.txtValues[StatisticsWindow::Deaths]->text(), "1");
}

// Open over a running game, the play time ticks on by the second and the counts follow, without
// a press or a message; writing the rows again allocates nothing once warm (short texts).
TEST_F(StatisticsWindowTest, WhileOpenThePlayTimeTicksOnAndARefreshAllocatesNothing) {
  StartGame();
  Press("MainStats/Button");
  StatisticsWindow& w = *StatisticsWindow::Instance();
  const engine::Text& playTime = *w.txtValues[StatisticsWindow::PlayTime];
  std::vector<std::string> seen;
  for (int second = 0; second < 4; ++second) {
    Frames(60);
    seen.push_back(playTime.text());
  }
  // a refresh every half second of the window's own time: each whole second shows
  // (the press took a few frames of play before the window opened)
  EXPECT_EQ(seen, (std::vector<std::string>{"1 s", "2 s", "3 s", "4 s"}))
      << "at " << StatsMgr::Instance().PlaySeconds() << " s of play";

  // a second of play and a death between refreshes, up to "1 min 45 s" (longer than a string's
  // own buffer): warm once (the death's key enters the save), then counted
  auto second = [&] {
    StatsMgr::Instance().Updata(1);
    StatsMgr::Instance().OnDeath();
    w.Refresh();
  };
  second();
  const std::size_t before = engine::test::AllocCount();
  for (int i = 0; i < 100; ++i) second();
  EXPECT_EQ(engine::test::AllocCount() - before, 0u);
  EXPECT_EQ(w.txtValues[StatisticsWindow::Deaths]->text(), "101");
  EXPECT_EQ(playTime.text(), "1 min 45 s");
}

TEST_F(StatisticsWindowTest, TheIncomeLabelShowsTheRecentAverage) {
  const struct {
    float perSecond;
    const char* label;
  } cases[] = {{0, "0/s"}, {0.5f, "0.5/s"}, {42, "42/s"}, {2500, "2.5K/s"}};
  for (const auto& c : cases) {
    engine::Store::Active().DeleteAll();
    engine::Store::Active().SetFloat(StatsMgr::IncomeMoneyName, c.perSecond * 300);
    engine::Store::Active().SetFloat(StatsMgr::IncomeSecondsName, 300);
    StartGame();
    EXPECT_EQ(Main().mainWindowTopProxy->txtIncome->text(), c.label) << c.perSecond;
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace pegstorm::testing
