#pragma once
// AdManager: the advertisement facade (a component singleton). Rewarded advertisements with
// their success and failure actions, interstitials paced by the bundle's interval, the watched
// counts with their milestone events, and the advertisement analytics events.
//
//   AdManager* ads = AdManager::Instance();
//   ads->Init();                                   // once, before the first frame is fine
//   if (ads->IsRewardADReady()) {
//     ads->ShowRewardAD("FlyCoinAd", [] { GrantCoins(); }, nullptr);   // 0.1 s after the reward
//   } else {
//     ShowNoAdTip();
//   }
//   if (ads->IsInterstitialADReady()) ads->ShowInterstitialAD();     // paced; may do nothing
//
// Its Update (the per-frame step, scaled time): the analytics file takes what the save has
// committed (SDKBundle::Flush, also at quit), the two not-loaded throttles count down, the
// interstitial interval counts up until it has passed, then the handler delivers its due events.
// The handler's four events arrive in that step, on the main thread, in frames after the request.
// Main thread only.

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "ads/local_ad_provider.h"
#include "ads/wait_log_event.h"
#include "engine/routine/routine.h"
#include "framework/singleton_mono_behavior.h"

namespace pegstorm {

class AdManager : public SingletonMonoBehavior<AdManager> {
 public:
  static constexpr const char* kTypeName = "AdManager";

  // Save keys of the two counts.
  static constexpr const char* REWARD_AD_COUNT = "PLAYER_AD_COUNT";
  static constexpr const char* INTERSTITIAL_AD_COUNT = "PLAYER_INTERSTITIAL_AD_COUNT";
  // Counts that are reported as "ad_{0}_Count_{1}" to the social-network analytics.
  static constexpr std::array<int, 5> adCountList = {1, 5, 10, 15, 20};

  // ---- State (read by tests and tools; change it through the operations below)
  float curInterTime = 0;         // seconds of game time counted towards the next interstitial
  std::string AdName;             // the rewarded advertisement being shown; "" when none
  bool isReadyInterTime = false;  // the interval has passed: an interstitial may be shown
  float delayRewardTime = 0.1f;   // seconds of game time between the reward and the success action
  WaitLogEvent interLogEvent{RequestType::Inter};
  WaitLogEvent rewardLogEvent{RequestType::Reward};
  bool IsPlayingAD = false;  // an advertisement is on screen

  // Once: keeps the facade across scene loads, reads the counts, fills the interval (so the
  // first interstitial may show once the first frame has run), registers the handler's events
  // and initialises the handler. A second call does nothing.
  void Init();
  bool IsInitialised() const { return initialised_; }

  // ---- Rewarded
  bool IsRewardADReady() const;
  // Shows a rewarded advertisement when one is ready: `doneCallBack` runs once, 0.1 s of game
  // time after the reward was earned; `failedCallBack` runs if it fails to show. When none is
  // ready neither runs (the not-loaded events are recorded, at most once per 5 s).
  void ShowRewardAD(std::string_view _adName, std::function<void()> doneCallBack,
                    std::function<void()> failedCallBack);
  // Starts the delayed success step (as a reward event does after counting it).
  void OnRewardDoneCallBack();

  // ---- Interstitial
  // A loaded interstitial can be shown now (the interval is not looked at).
  bool IsInterstitialADReady() const;
  // Shows one when the interval has passed and one is ready; otherwise logs the skip or records
  // the (throttled) not-loaded event.
  void ShowInterstitialAD();
  // Restarts the interval from 0.
  void ResetInterTime();

  // ---- Banner (forwarded to the handler; not used by the game)
  bool IsBannerADReady() const { return handler_.IsBannerReady(); }
  void ShowBannerAD() { handler_.ShowBanner(); }
  void HideBannerAD() { handler_.HideBanner(); }

  // ---- Counts (stored under their keys at once; milestones reported)
  int RewardAdCount() const { return m_rewardAdCount; }
  void SetRewardAdCount(int value);
  int InterstitialAdCount() const { return m_intertitialAdCount; }
  void SetInterstitialAdCount(int value);

  // ---- Handler events
  void OnInterClose();
  void OnRVClose();
  void OnRVRewardUser();
  void OnRVFailedToShow();

  // The advertisement handler (the local provider).
  LocalAdProvider& Handler() { return handler_; }
  const LocalAdProvider& Handler() const { return handler_; }
  bool HasRewardDoneCallBack() const { return static_cast<bool>(rewardDoneCallBack); }
  bool HasRewardFailedCallBack() const { return static_cast<bool>(rewardFailedCallBack); }

 protected:
  void Update() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  void LogAdCount(std::string_view name, int count);
  engine::Routine DelayRewardDone();
  void RegisterHandlerEvents();
  void UnregisterHandlerEvents();

  std::function<void()> rewardDoneCallBack;
  std::function<void()> rewardFailedCallBack;
  int m_rewardAdCount = 0;
  int m_intertitialAdCount = 0;
  LocalAdProvider handler_;
  bool initialised_ = false;
};

}  // namespace pegstorm
