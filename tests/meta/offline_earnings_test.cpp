// Offline earnings in the running game on the shipped tables (factor 0.5, cap 8 h, 60 s least),
// with an injected wall clock: a table of starts (normal time away, a clock moved backwards, a
// jump past the cap, the setting off, no income, a first start, a restart), then the welcome back
// window's advertisement pressed through the pointer path, with and without an advertisement.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/store/store.h"
#include "framework/tool_mgr.h"
#include "framework/wall_clock.h"
#include "meta/offline_earnings_mgr.h"
#include "meta/settings_mgr.h"
#include "meta/stats_mgr.h"
#include "pinball/model/currency_mgr.h"
#include "screens/welcome_back_window.h"
#include "tests/screens/game_fixture.h"
#include "ui/window_mgr.h"

namespace pegstorm::testing {
namespace {

struct FakeClock final : WallClock {
  std::int64_t now = 1'800'000'000;
  std::int64_t NowSeconds() const override { return now; }
};

class OfflineEarningsTest : public GameFixture {
 protected:
  // The save as a run left it: its last commit `away` seconds ago (none: never stored) and a
  // recent income of `perSecond` over a full window.
  void LeftSave(std::optional<std::int64_t> away, float perSecond) {
    engine::Store& s = engine::Store::Active();
    if (away)
      s.SetString(OfflineEarningsMgr::LastCommitTimeName, std::to_string(clock.now - *away));
    s.SetFloat(StatsMgr::IncomeMoneyName, perSecond * 300);
    s.SetFloat(StatsMgr::IncomeSecondsName, 300);
  }
  void Start() {
    OfflineEarningsMgr::Instance().SetClock(&clock);
    StartGame();
    Frames(30);  // the window's open animation
  }
  static std::string StoredTime() {
    return engine::Store::Active().GetString(OfflineEarningsMgr::LastCommitTimeName, "none");
  }
  static bool WelcomeOpen() { return WindowMgr::Instance().IsOpen(WelcomeBackWindow::kTypeName); }
  static WelcomeBackWindow& Welcome() { return *WelcomeBackWindow::Instance(); }
  FakeClock clock;
};

TEST_F(OfflineEarningsTest, TheTimeAwayEarnsItsShareOfTheRecentIncomeUpToTheCap) {
  using O = OfflineEarningsMgr::Outcome;
  struct Case {
    const char* what;
    std::optional<std::int64_t> away;
    float perSecond;
    bool on;
    O outcome;
    float money;
    const char* console;  // the start report's line ("" none)
  };
  const Case cases[] = {
      {"two hours away", 7200, 10, true, O::Granted, 36000,
       "welcome back: away 2 h 00 min, earned 36K offline"},
      {"three days away: the cap's 8 h", 3 * 86400 + 5, 10, true, O::Granted, 144000,
       "welcome back: away 3 d 00 h, earned 144K offline (the first 8 h 00 min count)"},
      {"the clock moved back 10 min", -600, 10, true, O::ClockBack, 0,
       "offline earnings: the clock is 10 min 00 s behind the last save; nothing granted"},
      {"switched off", 7200, 10, false, O::Off, 0,
       "offline earnings are off; nothing granted for 2 h 00 min away"},
      {"no recent income", 7200, 0, true, O::NoIncome, 0,
       "offline earnings: away 2 h 00 min, no recent income; nothing granted"},
      {"a restart, under a minute", 59, 10, true, O::TooShort, 0, ""},
      {"a first start", std::nullopt, 10, true, O::FirstStart, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Store::Active().DeleteAll();
    LeftSave(c.away, c.perSecond);
    SettingsMgr::Instance().SetOfflineEarnings(c.on);
    Start();
    const OfflineEarningsMgr& off = OfflineEarningsMgr::Instance();
    EXPECT_EQ(off.LastGrant().outcome, c.outcome) << EnumName(off.LastGrant().outcome);
    EXPECT_FLOAT_EQ(CurrencyMgr::Instance().Money(), c.money);
    EXPECT_EQ(off.ReportLine(), c.console);
    EXPECT_EQ(WelcomeOpen(), c.outcome == O::Granted);
    if (c.outcome == O::Granted) {
      EXPECT_EQ(Welcome().txtMoney->text(), ToolMgr::Instance().ACNum(c.money, false, 3));
      EXPECT_EQ(Shown(&Welcome().txtCap->gameObject()), off.LastGrant().capped());
    }
    // the new time goes with the grant's commit, and each new second after it
    EXPECT_EQ(StoredTime(), std::to_string(clock.now));
    clock.now += 5;
    Frame();
    EXPECT_EQ(StoredTime(), std::to_string(clock.now));
    TearDown();
    SetUp();
  }
}

TEST_F(OfflineEarningsTest, TheAdvertisementDoublesTheGrantOnce) {
  LeftSave(7200, 10);
  Start();
  ASSERT_TRUE(WelcomeOpen());
  EXPECT_EQ(Welcome().txtAway->text(), "You were away for 2 h 00 min");
  Press(&Welcome().btnDouble->gameObject());
  Frames(90);  // the 1 s advertisement and the 0.1 s delay
  EXPECT_FLOAT_EQ(CurrencyMgr::Instance().Money(), 72000);
  EXPECT_TRUE(OfflineEarningsMgr::Instance().Doubled());
  Frames(30);
  EXPECT_FALSE(WelcomeOpen());
  EXPECT_FALSE(OfflineEarningsMgr::Instance().GrantAgain());  // once only
  EXPECT_FLOAT_EQ(CurrencyMgr::Instance().Money(), 72000);
  EXPECT_EQ(StatsMgr::Instance().AdsWatched(), 1);
}

TEST_F(OfflineEarningsTest, WithNoAdvertisementTheTipShowsAndCollectKeepsTheGrant) {
  ads.rewarded.ready = false;
  LeftSave(7200, 10);
  Start();
  ASSERT_TRUE(WelcomeOpen());
  Press(&Welcome().btnDouble->gameObject());
  EXPECT_TRUE(WindowMgr::Instance().IsOpen("VelaMsgTipWindow"));
  Frames(180);
  EXPECT_TRUE(WelcomeOpen());
  EXPECT_FLOAT_EQ(CurrencyMgr::Instance().Money(), 36000);
  Press(&Welcome().btnCollect->gameObject());
  Frames(30);
  EXPECT_FALSE(WelcomeOpen());
  EXPECT_FLOAT_EQ(CurrencyMgr::Instance().Money(), 36000);
  EXPECT_FALSE(OfflineEarningsMgr::Instance().Doubled());
}

// The forms of a duration, and the appending form a window keeps one string for.
TEST(DurationTextTest, EachRangeHasItsFormWithTwoDigitsAfterTheFirstUnit) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {{0, "0 s"},           {-5, "0 s"},          {std::nan(""), "0 s"},
               {45.9, "45 s"},       {725, "12 min 05 s"}, {3600, "1 h 00 min"},
               {7500, "2 h 05 min"}, {273600, "3 d 04 h"}, {1e300, "104166666666 d 16 h"}};
  std::string kept = "x";
  for (const auto& c : cases) {
    EXPECT_EQ(OfflineEarningsMgr::DurationText(c.seconds), c.text) << c.seconds;
    kept.resize(1);
    OfflineEarningsMgr::AppendDurationText(kept, c.seconds);
    EXPECT_EQ(kept, std::string("x") + c.text);
  }
}

}  // namespace
}  // namespace pegstorm::testing
