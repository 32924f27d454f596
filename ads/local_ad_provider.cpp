/*
 * Plays out advertisement shows as two independent state machines, one slot for rewarded and one
 * for interstitial. A show request only sets the phase and notes the frame; Step, called once per
 * frame by the facade, adds up time and raises the events. Back in Idle, a slot counts down its
 * reload before it is ready again. Settings are looked up at each step, so a change also affects a
 * show under way.
 */
#include "ads/local_ad_provider.h"

#include "ads/sdk_bundle.h"
#include "engine/core/debug.h"
#include "engine/core/time.h"

namespace pegstorm {

// A show in progress is forgotten without raising its events.
void LocalAdProvider::Init() {
  // Loaded at once: a "ready" setting means ready from the first frame.
  reward_ = Slot{};
  inter_ = Slot{};
}

bool LocalAdProvider::IsRewardReady() const {
  return SDKBundle::Settings().rewarded.ready && reward_.phase == Phase::Idle &&
         reward_.reloadLeft <= 0;
}

bool LocalAdProvider::IsInterstitialReady() const {
  return SDKBundle::Settings().interstitial.ready && inter_.phase == Phase::Idle &&
         inter_.reloadLeft <= 0;
}

void LocalAdProvider::ShowReward() {
  if (reward_.phase != Phase::Idle) {
    engine::Debug::LogWarning("LocalAdProvider: a rewarded advertisement is already showing");
    return;
  }
  // A request that cannot be met still enters a phase, so the caller gets its failure and close
  // events rather than silence.
  const bool fails = !IsRewardReady() || SDKBundle::Settings().rewarded.failToShow;
  reward_.phase = fails ? Phase::Failing : Phase::Showing;
  reward_.elapsed = 0;
  reward_.frame = engine::Time::FrameCount();
}

void LocalAdProvider::ShowInterstitial() {
  if (!IsInterstitialReady()) {
    engine::Debug::LogWarning("LocalAdProvider: no interstitial is loaded; the request is ignored");
    return;
  }
  inter_.phase = Phase::Showing;
  inter_.elapsed = 0;
  inter_.frame = engine::Time::FrameCount();
}

void LocalAdProvider::Step(float unscaledDt) {
  StepReward(unscaledDt);
  StepInterstitial(unscaledDt);
}

void LocalAdProvider::StepReward(float dt) {
  Slot& s = reward_;
  if (s.phase == Phase::Idle) {
    // The last step may take this below 0, which is why readiness tests for <= 0.
    if (s.reloadLeft > 0) s.reloadLeft -= dt;
    return;
  }
  // Nothing is reported in the frame the show was asked for.
  if (engine::Time::FrameCount() == s.frame) return;
  const RewardedAdSettings& cfg = SDKBundle::Settings().rewarded;
  auto close = [&] {
    // The slot is settled before the event goes out, so a handler that starts another show does
    // not have it overwritten here.
    s.phase = Phase::Idle;
    s.reloadLeft = cfg.reloadSeconds;
    OnRVClose.Invoke();
  };
  switch (s.phase) {
    case Phase::Failing:
      s.phase = Phase::Idle;
      s.reloadLeft = cfg.reloadSeconds;
      OnRVFailedToShow.Invoke();
      OnRVClose.Invoke();
      return;
    case Phase::Showing:
      s.elapsed += dt;
      if (cfg.closeEarly) {
        // With showSeconds at 2 the close comes once 1 s has been shown.
        if (s.elapsed >= cfg.showSeconds * 0.5f) close();
        return;
      }
      if (s.elapsed >= cfg.showSeconds) {
        // The close comes in a later frame, as the player taps it away after the reward.
        s.phase = Phase::Rewarded;
        // Stamped anew so that a second Step in this same frame cannot close the show.
        s.frame = engine::Time::FrameCount();
        // With rewardEvents at 0 nothing is raised, and the show still closes through Rewarded.
        for (int i = 0; i < cfg.rewardEvents; ++i) OnRVRewardUser.Invoke();
      }
      return;
    case Phase::Rewarded:
      close();
      return;
    case Phase::Idle:
      return;
  }
}

void LocalAdProvider::StepInterstitial(float dt) {
  Slot& s = inter_;
  if (s.phase == Phase::Idle) {
    if (s.reloadLeft > 0) s.reloadLeft -= dt;
    return;
  }
  // This also keeps the delta of the requesting frame out of the time shown.
  if (engine::Time::FrameCount() == s.frame) return;
  const InterstitialAdSettings& cfg = SDKBundle::Settings().interstitial;
  s.elapsed += dt;
  if (s.elapsed >= cfg.showSeconds) {
    s.phase = Phase::Idle;
    s.reloadLeft = cfg.reloadSeconds;
    OnInterClose.Invoke();
  }
}

}  // namespace pegstorm
