// The facade's per-frame step allocates nothing: idle, counting the interstitial interval and the
// throttles, and while an advertisement plays. Nor does an analytics event once warm, from its
// call to its line in analytics.jsonl: a custom event, the facade's events of a whole rewarded
// advertisement, and the frames that commit and flush them.
#include <gtest/gtest.h>

#include "tests/support/alloc_counter.h"

#include <fstream>
#include <string>

#include "ads/ad_manager.h"
#include "ads/sdk_bundle.h"
#include "engine/app/application.h"
#include "engine/core/time.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene.h"
#include "engine/store/store.h"
#include "framework/singleton.h"
#include "tests/support/temp_store.h"
#include "tests/support/world_teardown.h"

namespace pegstorm {
namespace {

TEST(AdManagerAllocTest, FrameStepAllocatesNothingOnceWarm) {
  AdSettings s;
  s.interstitialIntervalSeconds = 1000;
  s.rewarded.showSeconds = 100;
  s.interstitial.showSeconds = 100;
  SDKBundle::SetSettings(s);
  AdManager* ads = AdManager::Instance();
  ads->Init();
  for (int i = 0; i < 5; ++i) engine::Application::Frame(0.02f);
  ads->ShowInterstitialAD();
  ads->ShowRewardAD(
      "FlyCoinAd", [] {}, nullptr);  // fills the throttle too, when not loaded
  ads->rewardLogEvent.AddDelayTime();
  for (int i = 0; i < 5; ++i) engine::Application::Frame(0.02f);

  const std::size_t before = engine::test::AllocCount();
  for (int i = 0; i < 1000; ++i) engine::Application::Frame(0.02f);
  EXPECT_EQ(engine::test::AllocCount() - before, 0u);
  EXPECT_TRUE(ads->IsPlayingAD) << "still showing: the frames above ran a show in progress";
  EXPECT_GT(ads->curInterTime, 20.0f) << "and counted the interval";
  EXPECT_EQ(ads->InterstitialAdCount(), 1);

  test::TearDownWorld();
}

std::size_t FileLines(const engine::test::TempDir& dir) {
  std::ifstream in(dir.Path() / "analytics.jsonl");
  std::size_t n = 0;
  for (std::string line; std::getline(in, line);) ++n;
  return n;
}

TEST(AdManagerAllocTest, AWarmAnalyticsEventAllocatesNothingOnItsWayToTheFile) {
  // every frame commits (the game's pacing by wall time would make the outbox's peak, and so
  // the warm-up, depend on the machine's speed), and SQLite checkpoints inside the commit: the
  // store's checkpoint thread makes its few allocations of its start on its own time, which
  // would race with the count
  engine::test::TempDir dir;
  engine::StoreDef def;
  def.path = dir.Path() / "save.db";
  def.commitInterval = 0;
  def.checkpointPages = 0;
  ASSERT_TRUE(engine::Store::OpenActive(def));
  AdSettings s;
  s.rewarded.showSeconds = 1;
  s.rewarded.reloadSeconds = 0;
  SDKBundle::SetSettings(s);
  AdManager* ads = AdManager::Instance();
  ads->Init();
  int world = 0;
  // One rewarded advertisement from the click to the delayed success step, and a world
  // completed meanwhile: four events, and "ad_Reward_Count_N" at the counts of adCountList.
  auto cycle = [&] {
    ads->ShowRewardAD("FlyCoinAd", nullptr, nullptr);
    SDKBundle::TrackCustomEvent("AccomplishScene", {++world});
    for (int i = 0; i < 100 && (ads->IsPlayingAD || i < 70); ++i) {
      engine::Application::Frame(0.02f);
    }
  };
  for (int i = 0; i < 3; ++i) cycle();
  const int warmCount = ads->RewardAdCount();
  const std::size_t before = engine::test::AllocCount();
  cycle();
  cycle();
  EXPECT_EQ(engine::test::AllocCount() - before, 0u);
  EXPECT_EQ(ads->RewardAdCount(), warmCount + 2) << "the counted cycles ran their advertisements";
  engine::Store::Active().Save();
  SDKBundle::Flush();
  const int total = warmCount + 2;
  std::size_t milestones = 0;  // "ad_Reward_Count_N" of the counts reached
  for (int m : ads->adCountList) milestones += m <= total ? 1 : 0;
  EXPECT_EQ(FileLines(dir), static_cast<std::size_t>(total) * 4 + milestones)
      << "every event reached the file";

  engine::Store::CloseActive();
  test::TearDownWorld();
}

}  // namespace
}  // namespace pegstorm
