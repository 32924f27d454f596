// The facade's per-frame step allocates nothing: idle, counting the interstitial interval and the
// throttles, and while an advertisement plays.
#include <gtest/gtest.h>

#include "tests/support/alloc_counter.h"

#include "ads/ad_manager.h"
#include "ads/sdk_bundle.h"
#include "engine/app/application.h"
#include "engine/core/time.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene.h"
#include "framework/singleton.h"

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

  engine::Scene::Clear();
  engine::Routines::Reset();
  SingletonRegistry::DestroyAll();
}

}  // namespace
}  // namespace pegstorm
