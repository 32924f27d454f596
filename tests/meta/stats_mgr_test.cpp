// The statistics: the recent income average on its own (steady income, a young game, income
// that stops, kept over a restart), then a stretch of play by the autoplayer on the shipped game
// whose counts must equal what the game's own messages and counters say happened, and come back
// the same after a restart.
#include "meta/stats_mgr.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ads/ad_manager.h"
#include "battle/battlefield_view_mgr.h"
#include "battle/enemy_mgr.h"
#include "engine/store/store.h"
#include "framework/send.h"
#include "framework/wall_clock.h"
#include "meta/offline_earnings_mgr.h"
#include "pinball/model/pill_info.h"
#include "pinball/view/pinball_view.h"
#include "pinball/view/pinball_view_mgr.h"
#include "play/auto_buy.h"
#include "tests/screens/game_fixture.h"
#include "tests/support/alloc_counter.h"

namespace pegstorm::testing {
namespace {

class IncomeAverageTest : public ::testing::Test {
 protected:
  void TearDown() override { SingletonRegistry::DestroyAll(); }
  // `seconds` of play in 1/60 s frames, an enemy paying `pay` at the end of every second.
  static void Play(StatsMgr& s, int seconds, float pay) {
    for (int i = 0; i < seconds; ++i) {
      for (int f = 0; f < 60; ++f) s.Updata(1.0f / 60);
      if (pay > 0) s.OnEnemyBeaten(pay);
    }
  }
  engine::test::TempStore save;
};

TEST_F(IncomeAverageTest, AveragesRecentPlayAndForgetsOldIncomeOverItsWindow) {
  StatsMgr& s = StatsMgr::Instance();
  EXPECT_EQ(s.IncomePerSecond(), 0);
  Play(s, 60, 5);  // a young game: its plain average, not a fifth of it
  EXPECT_NEAR(s.IncomePerSecond(), 5, 0.1);
  Play(s, 1200, 5);
  EXPECT_NEAR(s.IncomePerSecond(), 5, 0.05);
  Play(s, 300, 0);  // a window without income: down to 1/e
  EXPECT_NEAR(s.IncomePerSecond(), 5 / std::exp(1.0), 0.05);
  const double before = s.IncomePerSecond();
  s.Updata(60.0f);  // one long headless frame: a fifth of the window, e^-0.2 of the money
  const double after = s.IncomePerSecond();
  EXPECT_NEAR(after, before * std::exp(-0.2), 0.03 * before);
  SingletonRegistry::DestroyAll();
  save.Reopen();
  StatsMgr& again = StatsMgr::Instance();  // a restart reads the stored sums and seconds
  EXPECT_NEAR(again.IncomePerSecond(), after, 1e-3 * after);
  EXPECT_EQ(again.PlaySeconds(), 60 + 1200 + 300 + 60);
}

struct StepClock final : WallClock {
  std::int64_t now = 1'800'000'000;
  std::int64_t NowSeconds() const override { return now; }
};

// Pillar hits come many times a frame and the steps run every frame: once each key exists,
// recording and stepping (the wall-clock time's text included) allocate nothing.
TEST_F(IncomeAverageTest, RecordingAndTheFrameStepsAllocateNothingOnceWarm) {
  StatsMgr& s = StatsMgr::Instance();
  StepClock clock;
  OfflineEarningsMgr& off = OfflineEarningsMgr::Instance();
  off.SetClock(&clock);
  auto frame = [&](int i) {
    s.OnPillarHit();
    s.OnBallLaunched();
    s.OnEnemyBeaten(3);
    s.OnMoneyEarned(3);
    s.OnMoneySpent(1);
    s.OnPillarLevel(i % 9);
    s.Updata(1.0f / 60);
    if (i % 60 == 59) ++clock.now;
    off.Updata();
  };
  for (int i = 0; i < 120; ++i) frame(i);
  const std::size_t before = engine::test::AllocCount();
  for (int i = 0; i < 600; ++i) frame(i);
  EXPECT_EQ(engine::test::AllocCount() - before, 0u);
  EXPECT_EQ(s.PillarHits(), 720);
  EXPECT_EQ(engine::Store::Active().GetString(OfflineEarningsMgr::LastCommitTimeName),
            std::to_string(clock.now));
}

class StatsPlayTest : public GameFixture {
 public:
  void OnCreactBall(SendPayload) {
    // the board takes a launcher's shot only while the battle's gate is open
    if (BattlefieldViewMgr::Instance().IsCreactEnemy) ++launched;
  }

 protected:
  std::int64_t launched = 0;
};

TEST_F(StatsPlayTest, AStretchOfPlayIsCountedAsItHappenedAndKeptOverARestart) {
  ads.interstitial.ready = true;
  ads.interstitialIntervalSeconds = 10;  // each rewarded one restarts the interval
  StartGame();
  Send::RegisterMsg(SendType::CreactBall,
                    BroadcastCallBack::Bind<&StatsPlayTest::OnCreactBall>(this));
  {
    AutoBuy player(AdPolicy::All);
    player.SetStepEvents(true);
    engine::Application::GetSlots().input = [&player] { player.Tick(); };
    Frames(10 * 60 * 10, 0.1f);  // ten game-minutes
    engine::Application::GetSlots().input = nullptr;

    const StatsMgr& s = StatsMgr::Instance();
    const BoardRunStats& run = player.stats();
    ASSERT_GT(run.merges, 0);  // the stretch did the things counted
    ASSERT_GT(run.worldsCompleted, 5);
    EXPECT_EQ(s.BallsLaunched(), launched);
    EXPECT_EQ(s.PillarHits(), PinballViewMgr::Instance().pinballView->pillarHitCount);
    EXPECT_EQ(s.Merges(), run.merges);
    EXPECT_EQ(s.HighestPillar(), engine::Store::Active().GetInt(PillInfo::OneArriveLevelName, 0));
    // beaten: those the enemy manager has counted, and those still shrinking in their seats
    int dying = 0;
    for (const auto& [seat, enemy] : EnemyMgr::Instance().enemyDic)
      if (!enemy->IsClear() && enemy->curHp() <= 0) ++dying;
    EXPECT_EQ(s.EnemiesBeaten(), EnemyMgr::Instance().beatenCount + dying);
    EXPECT_EQ(s.WorldsCleared(), run.worldsCompleted);
    EXPECT_EQ(s.Deaths(), run.heroDeaths);
    EXPECT_NEAR(s.MoneyEarned(), run.moneyEarned, 1e-6 * run.moneyEarned);
    EXPECT_NEAR(s.MoneySpent(), run.moneySpent, 1e-6 * run.moneySpent);
    const AdManager& facade = *AdManager::Instance();
    EXPECT_GT(facade.InterstitialAdCount(), 0);
    EXPECT_EQ(s.AdsWatched(), facade.RewardAdCount() + facade.InterstitialAdCount());
    EXPECT_NEAR(s.PlaySeconds(), 600 + 1.0 / 60, 0.01);  // and the start-up frame
    EXPECT_GT(s.IncomePerSecond(), 0);
  }
  Send::UnregisterMsg(SendType::CreactBall,
                      BroadcastCallBack::Bind<&StatsPlayTest::OnCreactBall>(this));
  const StatsMgr was = StatsMgr::Instance();
  engine::Application::RunQuitSteps();
  TearDown();
  save.Reopen();
  SetUp();
  StartGame();
  const StatsMgr& now = StatsMgr::Instance();
  EXPECT_EQ(now.BallsLaunched(), was.BallsLaunched());
  EXPECT_EQ(now.PillarHits(), was.PillarHits());
  EXPECT_EQ(now.Merges(), was.Merges());
  EXPECT_EQ(now.HighestPillar(), was.HighestPillar());
  EXPECT_EQ(now.EnemiesBeaten(), was.EnemiesBeaten());
  EXPECT_EQ(now.WorldsCleared(), was.WorldsCleared());
  EXPECT_EQ(now.Deaths(), was.Deaths());
  EXPECT_FLOAT_EQ(static_cast<float>(now.MoneyEarned()), static_cast<float>(was.MoneyEarned()));
  EXPECT_FLOAT_EQ(static_cast<float>(now.MoneySpent()), static_cast<float>(was.MoneySpent()));
  EXPECT_EQ(now.AdsWatched(), was.AdsWatched());
  EXPECT_NEAR(now.PlaySeconds(), 600, 1.1);
  EXPECT_NEAR(now.IncomePerSecond(), was.IncomePerSecond(), 1e-4 * was.IncomePerSecond());
}

}  // namespace
}  // namespace pegstorm::testing
