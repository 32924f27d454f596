// The facade's per-frame step allocates nothing: idle, counting the interstitial interval and the
// throttles, and while an advertisement plays. The whole test program's operator new is replaced
// to count heap allocations.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "ads/ad_manager.h"
#include "ads/sdk_bundle.h"
#include "engine/app/application.h"
#include "engine/core/time.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene.h"
#include "framework/singleton.h"

namespace {
std::size_t g_allocs = 0;
}

// These operators are the matching pair (malloc/free), but GCC cannot see that once the sanitizer
// build inlines them into the standard library's callers.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t n) {
  ++g_allocs;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  return operator new(n);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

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

  const std::size_t before = g_allocs;
  for (int i = 0; i < 1000; ++i) engine::Application::Frame(0.02f);
  EXPECT_EQ(g_allocs - before, 0u);
  EXPECT_TRUE(ads->IsPlayingAD) << "still showing: the frames above ran a show in progress";
  EXPECT_GT(ads->curInterTime, 20.0f) << "and counted the interval";
  EXPECT_EQ(ads->InterstitialAdCount(), 1);

  engine::Scene::Clear();
  engine::Routines::Reset();
  SingletonRegistry::DestroyAll();
}

}  // namespace
}  // namespace pegstorm
