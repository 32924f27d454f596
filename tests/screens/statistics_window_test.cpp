// The statistics button opens the statistics window through the pointer path, its rows show the
// recorder's values as the game formats them and follow the game while open; the top bar's
// income label reads the recent average ("0/s", a tenth below 10, abbreviated above).
#include <gtest/gtest.h>

#include "engine/store/store.h"
#include "framework/tool_mgr.h"
#include "meta/stats_mgr.h"
#include "screens/statistics_window.h"
#include "tests/screens/game_fixture.h"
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
