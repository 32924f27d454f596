// The advertisement facade on the local provider: rewarded paths (ready, not loaded with its
// throttle, failed, closed early, two reward events), interstitial pacing, and the count
// milestones across restarts. Frames are stepped with chosen frame times; nothing sleeps.
#include "ads/ad_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ads/sdk_bundle.h"
#include "engine/app/application.h"
#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene.h"
#include "engine/store/store.h"
#include "framework/singleton.h"
#include "tests/support/temp_store.h"
#include "tests/support/world_teardown.h"

namespace pegstorm {
namespace {

using Ids = std::vector<std::string>;
// A frame time that float sums exactly, so the show lengths end on a known frame.
constexpr float kFrame = 0.0625f;

class AdManagerTest : public ::testing::Test {
 protected:
  AdManagerTest() {
    settings.interstitialIntervalSeconds = 10;
    settings.rewarded = {.ready = true,
                         .reloadSeconds = 0,
                         .showSeconds = 2,
                         .failToShow = false,
                         .closeEarly = false,
                         .rewardEvents = 1};
    settings.interstitial = {.ready = true, .reloadSeconds = 0, .showSeconds = 2};
    Start();
  }
  ~AdManagerTest() override { Stop(); }

  // The facade as the start-up builds it, on the current save, before any frame.
  void Start() {
    SDKBundle::SetSettings(settings);
    ads = AdManager::Instance();
    ads->Init();
  }
  void Stop() { test::TearDownWorld(); }
  // A restart of the game on the same save file.
  void Restart() {
    Stop();
    save.Reopen();
    Start();
  }
  void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) engine::Application::Frame(dt);
  }
  // Ids recorded since the last call.
  Ids TakeIds() {
    Ids ids = SDKBundle::RecordedIds();
    SDKBundle::ClearRecordedEvents();
    return ids;
  }
  // Watches one rewarded advertisement to its end (success action run, closed).
  void WatchReward(const char* name, int* done) {
    ASSERT_TRUE(ads->IsRewardADReady());
    ads->ShowRewardAD(
        name, [done] { ++*done; }, nullptr);
    for (int i = 0; i < 100 && (ads->IsPlayingAD || ads->HasRewardDoneCallBack()); ++i) {
      engine::Application::Frame(0.25f);
    }
    ASSERT_FALSE(ads->IsPlayingAD);
  }

  engine::test::TempStore save;
  engine::LogCapture log;
  AdSettings settings;
  AdManager* ads = nullptr;
};

// ---- Rewarded

TEST_F(AdManagerTest, ReadyRewardRunsTheSuccessActionOnceAFifthOfASecondLater) {
  int done = 0, failed = 0;
  ads->ShowRewardAD(
      "FlyCoinAd", [&] { ++done; }, [&] { ++failed; });
  EXPECT_TRUE(ads->IsPlayingAD);
  EXPECT_EQ(ads->AdName, "FlyCoinAd");
  EXPECT_FALSE(ads->IsRewardADReady()) << "one rewarded advertisement at a time";
  EXPECT_EQ(TakeIds(), (Ids{"ad_FlyCoinAd_Reward_BtnClick", "ad_FlyCoinAd_Reward_Showed"}));

  Frames(31, kFrame);  // 1.9375 s of a 2 s show
  EXPECT_EQ(ads->RewardAdCount(), 0);
  Frames(1, kFrame);  // the reward
  EXPECT_EQ(ads->RewardAdCount(), 1);
  EXPECT_EQ(engine::Store::Active().GetInt("PLAYER_AD_COUNT", -1), 1);
  EXPECT_EQ(ads->AdName, "");
  EXPECT_EQ(TakeIds(), (Ids{"ad_Reward_Count_1", "ad_FlyCoinAd_Reward_Done"}));
  EXPECT_EQ(SDKBundle::RecordedEvents().size(), 0u);
  EXPECT_EQ(done, 0) << "the success action waits 0.1 s of game time";
  Frames(1, kFrame);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(ads->IsPlayingAD) << "closed the frame after the reward";
  Frames(1, kFrame);
  EXPECT_EQ(done, 1);
  Frames(20, kFrame);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(failed, 0);
  EXPECT_TRUE(ads->IsRewardADReady()) << "reloaded (reload time 0)";
}

TEST_F(AdManagerTest, RewardRestartsTheInterstitialInterval) {
  Frames(1, 0.1f);
  ASSERT_TRUE(ads->isReadyInterTime);
  int done = 0;
  WatchReward("FlySpeedAd", &done);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(ads->isReadyInterTime);
  ads->ShowInterstitialAD();
  EXPECT_EQ(ads->InterstitialAdCount(), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                           "AdManager: interstitial skipped, the interval has not passed"));
}

TEST_F(AdManagerTest, NotLoadedRecordsTheClickAndAThrottledReportAndRunsNothing) {
  settings.rewarded.ready = false;
  SDKBundle::SetSettings(settings);
  int runs = 0;
  auto count = [&] { ++runs; };
  ASSERT_FALSE(ads->IsRewardADReady());
  for (int i = 0; i < 3; ++i) ads->ShowRewardAD("FreeBuyPill", count, count);
  EXPECT_EQ(TakeIds(), (Ids{"ad_FreeBuyPill_Reward_BtnClick", "ad_Total_Reward_Not_Load",
                            "ad_FreeBuyPill_Reward_Not_Load", "ad_FreeBuyPill_Reward_BtnClick",
                            "ad_FreeBuyPill_Reward_BtnClick"}));
  EXPECT_FALSE(ads->IsPlayingAD);

  // The throttle counts game time: a paused game holds it.
  engine::Time::SetTimeScale(0);
  Frames(100, 0.1f);
  ads->ShowRewardAD("AdUnlockFloor", count, count);
  EXPECT_EQ(TakeIds(), (Ids{"ad_AdUnlockFloor_Reward_BtnClick"}));
  engine::Time::SetTimeScale(1);

  Frames(49, 0.1f);  // 4.9 s
  ads->ShowRewardAD("AdUnlockFloor", count, count);
  EXPECT_EQ(TakeIds(), (Ids{"ad_AdUnlockFloor_Reward_BtnClick"}));
  Frames(2, 0.1f);  // past 5 s
  ads->ShowRewardAD("AdUnlockFloor", count, count);
  EXPECT_EQ(TakeIds(), (Ids{"ad_AdUnlockFloor_Reward_BtnClick", "ad_Total_Reward_Not_Load",
                            "ad_AdUnlockFloor_Reward_Not_Load"}));
  Frames(100, 0.1f);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(ads->RewardAdCount(), 0);
}

TEST_F(AdManagerTest, FailedShowRunsTheFailureActionOnlyAndKeepsTheSuccessActionStored) {
  settings.rewarded.failToShow = true;
  SDKBundle::SetSettings(settings);
  int done = 0, failed = 0;
  ads->ShowRewardAD(
      "FreeBuyPill", [&] { ++done; }, [&] { ++failed; });
  TakeIds();
  EXPECT_EQ(failed, 0) << "nothing is delivered in the frame of the request";
  Frames(1, 0.02f);
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(ads->IsPlayingAD);
  EXPECT_EQ(TakeIds(), (Ids{"ad_FreeBuyPill_Reward_FailedShow"}));
  Frames(50, 0.1f);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(ads->RewardAdCount(), 0);
  EXPECT_TRUE(ads->HasRewardDoneCallBack()) << "it would run only on a later reward event";
  EXPECT_FALSE(ads->HasRewardFailedCallBack());
}

TEST_F(AdManagerTest, ClosedEarlyRunsNoActionAndCountsNothing) {
  settings.rewarded.closeEarly = true;
  SDKBundle::SetSettings(settings);
  int runs = 0;
  ads->ShowRewardAD(
      "FlyCoinAd", [&] { ++runs; }, [&] { ++runs; });
  Frames(7, 0.125f);
  EXPECT_TRUE(ads->IsPlayingAD);
  Frames(1, 0.125f);  // half of the 2 s show
  EXPECT_FALSE(ads->IsPlayingAD);
  Frames(50, 0.1f);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(ads->RewardAdCount(), 0);
  EXPECT_EQ(TakeIds(), (Ids{"ad_FlyCoinAd_Reward_BtnClick", "ad_FlyCoinAd_Reward_Showed"}));
}

// The second reward event finds the name already cleared and the action already taken: the action
// runs once; each event still counts, as the handler reported it.
TEST_F(AdManagerTest, TwoRewardEventsRunTheSuccessActionOnce) {
  settings.rewarded.rewardEvents = 2;
  SDKBundle::SetSettings(settings);
  int done = 0;
  WatchReward("FlyCoinAd", &done);
  Frames(10, 0.1f);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(ads->RewardAdCount(), 2);
  EXPECT_EQ(TakeIds(), (Ids{"ad_FlyCoinAd_Reward_BtnClick", "ad_FlyCoinAd_Reward_Showed",
                            "ad_Reward_Count_1", "ad_FlyCoinAd_Reward_Done", "ad__Reward_Done"}));
}

// A failure reported after the reward cleared the name records the empty name, as identified.
TEST_F(AdManagerTest, FailureAfterTheRewardRecordsTheClearedName) {
  int done = 0;
  WatchReward("FlyCoinAd", &done);
  TakeIds();
  ads->OnRVFailedToShow();
  EXPECT_EQ(TakeIds(), (Ids{"ad__Reward_FailedShow"}));
}

// A success action that asks for the next advertisement keeps that one's actions: the finished
// action is taken out before it runs, not cleared after it.
TEST_F(AdManagerTest, SuccessActionThatShowsAnotherAdvertisementKeepsItsActions) {
  int second = 0;
  ads->ShowRewardAD(
      "FlyCoinAd",
      [&] {
        // the first show has closed and reloaded by now (reload time 0)
        ads->ShowRewardAD(
            "FlySpeedAd", [&] { ++second; }, nullptr);
      },
      nullptr);
  Frames(32, kFrame);  // reward
  Frames(2, kFrame);   // closed, then the delayed success action: shows the second
  EXPECT_TRUE(ads->IsPlayingAD);
  EXPECT_TRUE(ads->HasRewardDoneCallBack());
  Frames(40, kFrame);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(ads->RewardAdCount(), 2);
}

TEST_F(AdManagerTest, RewardDelayCountsGameTime) {
  int done = 0;
  ads->ShowRewardAD(
      "FlyCoinAd", [&] { ++done; }, nullptr);
  engine::Time::SetTimeScale(0);
  Frames(32, kFrame);  // rewarded: the show runs in real time
  ASSERT_EQ(ads->RewardAdCount(), 1);
  Frames(20, kFrame);
  EXPECT_EQ(done, 0) << "a paused game holds the 0.1 s wait";
  engine::Time::SetTimeScale(1);
  Frames(2, kFrame);
  EXPECT_EQ(done, 1);
}

// After a show the provider loads the next one for reloadSeconds of real time.
TEST_F(AdManagerTest, NextRewardIsReadyOnlyAfterTheReloadTime) {
  settings.rewarded.reloadSeconds = 3;
  SDKBundle::SetSettings(settings);
  int done = 0;
  WatchReward("FlyCoinAd", &done);
  ASSERT_EQ(done, 1);
  EXPECT_FALSE(ads->IsRewardADReady());
  TakeIds();
  ads->ShowRewardAD(
      "FlyCoinAd", [&] { ++done; }, nullptr);
  EXPECT_EQ(TakeIds(), (Ids{"ad_FlyCoinAd_Reward_BtnClick", "ad_Total_Reward_Not_Load",
                            "ad_FlyCoinAd_Reward_Not_Load"}));
  engine::Time::SetTimeScale(0);  // real time: a paused game still loads
  Frames(47, kFrame);
  EXPECT_FALSE(ads->IsRewardADReady());
  Frames(1, kFrame);  // 3 s since the close
  EXPECT_TRUE(ads->IsRewardADReady());
}

// ---- Interstitial

TEST_F(AdManagerTest, FirstInterstitialMayShowAfterTheFirstFrameThenOnlyAfterTheInterval) {
  ads->ShowInterstitialAD();
  EXPECT_EQ(ads->InterstitialAdCount(), 0) << "before the first frame the interval is not in";
  Frames(1, 0.02f);
  ASSERT_TRUE(ads->IsInterstitialADReady());
  ads->ShowInterstitialAD();
  EXPECT_EQ(ads->InterstitialAdCount(), 1);
  EXPECT_EQ(engine::Store::Active().GetInt("PLAYER_INTERSTITIAL_AD_COUNT", -1), 1);
  EXPECT_EQ(TakeIds(), (Ids{"ad_Interstitial_Count_1"}));
  EXPECT_TRUE(ads->IsPlayingAD);

  Frames(15, 0.125f);
  EXPECT_TRUE(ads->IsPlayingAD);
  Frames(1, 0.125f);  // the end of the 2 s show
  EXPECT_FALSE(ads->IsPlayingAD);
  EXPECT_EQ(ads->curInterTime, 0) << "the interval counts from the close";
  // Ready but inside the interval: skipped, and the handler says ready all along.
  Frames(79, 0.125f);
  ASSERT_TRUE(ads->IsInterstitialADReady());
  log.Clear();
  ads->ShowInterstitialAD();
  EXPECT_EQ(ads->InterstitialAdCount(), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                           "AdManager: interstitial skipped, the interval has not passed"));
  Frames(1, 0.125f);
  ads->ShowInterstitialAD();
  EXPECT_EQ(ads->InterstitialAdCount(), 2);
}

TEST_F(AdManagerTest, InterstitialNotLoadedKeepsTheIntervalPassedAndThrottlesItsReport) {
  settings.interstitial.ready = false;
  SDKBundle::SetSettings(settings);
  Frames(1, 0.1f);
  for (int i = 0; i < 3; ++i) ads->ShowInterstitialAD();
  EXPECT_EQ(TakeIds(), (Ids{"ad_Total_Interstitial_Not_Load"}));
  EXPECT_TRUE(ads->isReadyInterTime);
  Frames(51, 0.1f);
  settings.interstitial.ready = true;
  SDKBundle::SetSettings(settings);
  ads->ShowInterstitialAD();
  EXPECT_EQ(ads->InterstitialAdCount(), 1) << "the next qualifying purchase tries again";
}

// ---- Counts across restarts

TEST_F(AdManagerTest, RewardMilestonesAreReportedOnceEachAcrossRestarts) {
  int done = 0;
  for (int n = 1; n <= 21; ++n) {
    WatchReward("FlyCoinAd", &done);
    if (n == 3 || n == 10 || n == 14) Restart();
  }
  EXPECT_EQ(ads->RewardAdCount(), 21);
  Restart();
  EXPECT_EQ(ads->RewardAdCount(), 21);
  Frames(1, 0.1f);  // the first frame hands on what the save holds for the analytics file

  // Memory was dropped at each restart; the save's analytics file kept every event.
  std::ifstream in(save.Dir() / "analytics.jsonl");
  std::vector<std::string> social;
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    ++lines;
    const auto j = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << line;
    ASSERT_TRUE(j.contains("time") && j["time"].is_number()) << line;
    if (j.value("service", "") == "social") social.push_back(j["id"]);
  }
  EXPECT_EQ(social, (Ids{"ad_Reward_Count_1", "ad_Reward_Count_5", "ad_Reward_Count_10",
                         "ad_Reward_Count_15", "ad_Reward_Count_20"}));
  EXPECT_EQ(lines, 21 * 3 + 5);  // click, shown, done per advertisement, and the milestones
}

TEST_F(AdManagerTest, InterstitialMilestonesAcrossARestart) {
  settings.interstitialIntervalSeconds = 0;
  Start();
  for (int n = 1; n <= 6; ++n) {
    Frames(1, 0.1f);
    ads->ShowInterstitialAD();
    Frames(21, 0.1f);
    if (n == 2) Restart();
  }
  EXPECT_EQ(ads->InterstitialAdCount(), 6);
  EXPECT_EQ(SDKBundle::RecordedIds(), (Ids{"ad_Interstitial_Count_5"}));
}

TEST_F(AdManagerTest, EditedNegativeCountsReadAsZero) {
  engine::Store::Active().SetInt("PLAYER_AD_COUNT", -4);
  engine::Store::Active().SetInt("PLAYER_INTERSTITIAL_AD_COUNT", -1);
  Restart();
  EXPECT_EQ(ads->RewardAdCount(), 0);
  EXPECT_EQ(ads->InterstitialAdCount(), 0);
  EXPECT_EQ(log.CountOf(engine::LogLevel::Warning), 2u);
  int done = 0;
  WatchReward("FlyCoinAd", &done);
  EXPECT_EQ(SDKBundle::RecordedIds(),
            (Ids{"ad_FlyCoinAd_Reward_BtnClick", "ad_FlyCoinAd_Reward_Showed", "ad_Reward_Count_1",
                 "ad_FlyCoinAd_Reward_Done"}));
}

TEST_F(AdManagerTest, InitBeforeTheFirstFrameKeepsTheFacadeAcrossSceneLoads) {
  EXPECT_TRUE(ads->gameObject().dontDestroyOnLoad());
  EXPECT_EQ(ads->gameObject().name(), "AdManager");
  EXPECT_EQ(ads->curInterTime, 10);
  ads->curInterTime = 3;
  ads->Init();
  EXPECT_EQ(ads->curInterTime, 3) << "a second Init does nothing";
  EXPECT_EQ(AdManager::Instance(), ads);
}

}  // namespace
}  // namespace pegstorm
