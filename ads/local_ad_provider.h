#pragma once
// LocalAdProvider: the advertisement handler behind the facade. It stands in for an advertisement
// network: whether a rewarded or interstitial advertisement is loaded, how long a show lasts and
// how it ends all come from the bundle settings (SDKBundle::Settings(), assets/settings/ads.json),
// read afresh at every step so that a test can change them in code at any time.
//
// A show never reports anything in the frame it was asked for: its events are delivered by Step
// (the facade's per-frame step) in later frames, on the main thread, counted in real (unscaled)
// time:
//
//   rewarded, failToShow      next frame: OnRVFailedToShow, then OnRVClose
//   rewarded, closeEarly      after showSeconds / 2: OnRVClose (no reward)
//   rewarded                  after showSeconds: OnRVRewardUser x rewardEvents, then, in the next
//                             frame, OnRVClose
//   interstitial              after showSeconds: OnInterClose
//
// After a show closes the kind is loading again for reloadSeconds; while showing or loading it is
// not ready. An interstitial that was ready always shows.

#include <cstdint>

#include "engine/core/event.h"

namespace pegstorm {

class LocalAdProvider {
 public:
  // The four handler events.
  engine::Event<> OnInterClose;      // an interstitial was closed
  engine::Event<> OnRVClose;         // a rewarded advertisement was closed
  engine::Event<> OnRVRewardUser;    // the player earned the reward
  engine::Event<> OnRVFailedToShow;  // a rewarded advertisement failed to show

  // Starts loading both kinds (ready at once when the settings say ready).
  void Init();

  bool IsRewardReady() const;
  bool IsInterstitialReady() const;
  // Starts a show. Asking while not ready: the rewarded show fails (next frame, as above); an
  // interstitial request is ignored with a warning.
  void ShowReward();
  void ShowInterstitial();
  // Banners are not offered by the local provider.
  bool IsBannerReady() const { return false; }
  void ShowBanner() {}
  void HideBanner() {}

  bool IsShowingReward() const { return reward_.phase != Phase::Idle; }
  bool IsShowingInterstitial() const { return inter_.phase != Phase::Idle; }

  // Delivers the events that are due; `unscaledDt` is the frame's real seconds.
  void Step(float unscaledDt);

 private:
  enum class Phase : std::uint8_t { Idle, Failing, Showing, Rewarded };
  struct Slot {
    Phase phase = Phase::Idle;
    float elapsed = 0;       // seconds shown so far
    float reloadLeft = 0;    // seconds until loaded again
    std::int64_t frame = 0;  // the frame the show was asked for
  };
  void StepReward(float dt);
  void StepInterstitial(float dt);

  Slot reward_;
  Slot inter_;
};

}  // namespace pegstorm
