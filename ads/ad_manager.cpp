/*
 * Shows rewarded and interstitial advertisements through handler_, keeps the watched counts in the
 * save and records what happened as analytics events. A show request returns at once; its outcome
 * comes back through the four events registered in Init, which handler_ raises from its Step at
 * the end of Update. Interstitials are held back by curInterTime and isReadyInterTime: Update
 * advances them, and showing or closing one, or a finished reward, resets them. Init must run
 * before the outcomes can arrive, and OnDestroy removes the registrations again.
 */
#include "ads/ad_manager.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstddef>
#include <utility>

#include "ads/sdk_bundle.h"
#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/store/store.h"
#include "meta/stats_mgr.h"

namespace pegstorm {

namespace {
using Handler = engine::Delegate<void()>;

// A stored count a player could have edited: negative counts read as the default 0.
int ReadCount(const char* key) {
  const int v = engine::Store::Active().GetInt(key, 0);
  if (v >= 0) return v;
  engine::Debug::LogWarning(
      engine::Format("AdManager: stored {0} is {1}, below 0; reading it as 0", key, v));
  return 0;
}

// One more, held at INT_MAX rather than wrapping into negative counts.
int Next(int count) {
  return count == INT_MAX ? count : count + 1;
}
}  // namespace

// ---- Start-up

void AdManager::Init() {
  // A repeated call must not reach the lines below: handler_.Init clears both slots, which would
  // drop a show in progress without its closed event.
  if (initialised_) return;
  initialised_ = true;
  gameObject().SetDontDestroyOnLoad();
  m_rewardAdCount = ReadCount(REWARD_AD_COUNT);
  m_intertitialAdCount = ReadCount(INTERSTITIAL_AD_COUNT);
  // isReadyInterTime is still false here. With an interval of 60 the first Update makes 60 + dt,
  // passes the test there and sets it; starting from 0 would hold back the first interstitial for
  // a whole interval.
  curInterTime = SDKBundle::GetInterIntervalTime();
  RegisterHandlerEvents();
  handler_.Init();
}

void AdManager::RegisterHandlerEvents() {
  handler_.OnInterClose += Handler::Bind<&AdManager::OnInterClose>(this);
  handler_.OnRVClose += Handler::Bind<&AdManager::OnRVClose>(this);
  handler_.OnRVRewardUser += Handler::Bind<&AdManager::OnRVRewardUser>(this);
  handler_.OnRVFailedToShow += Handler::Bind<&AdManager::OnRVFailedToShow>(this);
}

void AdManager::UnregisterHandlerEvents() {
  handler_.OnInterClose -= Handler::Bind<&AdManager::OnInterClose>(this);
  handler_.OnRVClose -= Handler::Bind<&AdManager::OnRVClose>(this);
  handler_.OnRVRewardUser -= Handler::Bind<&AdManager::OnRVRewardUser>(this);
  handler_.OnRVFailedToShow -= Handler::Bind<&AdManager::OnRVFailedToShow>(this);
}

void AdManager::OnDestroy() {
  UnregisterHandlerEvents();
}

// ---- Per frame

void AdManager::OnApplicationQuit() {
  // the quit commits the save; the analytics of the last frames go out with it
  engine::Store::Active().Save();
  // Flush hands lines on only when the save's commit count has risen since the last recorded
  // event, so it has to follow Save.
  SDKBundle::Flush();
}

void AdManager::Update() {
  // the analytics lines of the frames the save has committed
  SDKBundle::Flush();
  // Scaled time: while the time scale is 0 the interval and both throttles stand still, though a
  // show under way goes on.
  const float dt = engine::Time::DeltaTime();
  interLogEvent.Update(dt);
  rewardLogEvent.Update(dt);
  if (!isReadyInterTime) {
    curInterTime += dt;
    // The interval is read again each frame, so changed settings apply to a wait already begun.
    // Once it has passed, counting stops until something clears isReadyInterTime.
    if (curInterTime >= SDKBundle::GetInterIntervalTime()) {
      curInterTime = 0;
      isReadyInterTime = true;
    }
  }
  // An advertisement plays in real time, whatever the game's time scale.
  handler_.Step(engine::Time::UnscaledDeltaTime());
}

// ---- Rewarded

bool AdManager::IsRewardADReady() const {
  return handler_.IsRewardReady();
}

void AdManager::ShowRewardAD(std::string_view _adName, std::function<void()> doneCallBack,
                             std::function<void()> failedCallBack) {
  SDKBundle::TrackEvent({"ad_", _adName, "_Reward_BtnClick"});
  if (IsRewardADReady()) {
    // Kept as a copy because the reward and failure events arrive in later frames without a name,
    // when the caller's view may no longer be valid.
    AdName.assign(_adName);
    rewardDoneCallBack = std::move(doneCallBack);
    rewardFailedCallBack = std::move(failedCallBack);
    SDKBundle::TrackEvent({"ad_", AdName, "_Reward_Showed"});
    handler_.ShowReward();
    IsPlayingAD = true;
  } else if (rewardLogEvent.IsReadyLogEvent()) {
    // One throttle covers both events below, so a tap while it is waiting records only the button
    // click above.
    rewardLogEvent.AddDelayTime();
    SDKBundle::TrackEvent("ad_Total_Reward_Not_Load");
    SDKBundle::TrackEvent({"ad_", _adName, "_Reward_Not_Load"});
  }
}

void AdManager::OnRVRewardUser() {
  SetRewardAdCount(Next(m_rewardAdCount));
  StatsMgr::Instance().OnAdWatched();
  SDKBundle::TrackEvent({"ad_", AdName, "_Reward_Done"});
  // Cleared only after the event above has been built from it.
  AdName.clear();
  OnRewardDoneCallBack();
}

void AdManager::OnRewardDoneCallBack() {
  StartCoroutine(DelayRewardDone(), "DelayRewardDone");
}

engine::Routine AdManager::DelayRewardDone() {
  co_await engine::WaitForSeconds{delayRewardTime};
  // Two reward events start two of these routines. The first leaves the action null, and this test
  // keeps the second from calling an empty function, which would throw.
  if (rewardDoneCallBack) {
    // Taken out before it runs: an action that starts another advertisement stores its own
    // actions, which must survive this one's clearing.
    std::function<void()> done = std::exchange(rewardDoneCallBack, nullptr);
    done();
  }
  // Reached even when no action was stored, so an interstitial has to wait a full interval after
  // any reward.
  ResetInterTime();
}

void AdManager::OnRVFailedToShow() {
  SDKBundle::TrackEvent({"ad_", AdName, "_Reward_FailedShow"});
  if (rewardFailedCallBack) {
    std::function<void()> failed = std::exchange(rewardFailedCallBack, nullptr);
    failed();
  }
}

void AdManager::OnRVClose() {
  IsPlayingAD = false;
}

// ---- Interstitial

bool AdManager::IsInterstitialADReady() const {
  return handler_.IsInterstitialReady();
}

void AdManager::ShowInterstitialAD() {
  if (!isReadyInterTime) {
    engine::Debug::Log("AdManager: interstitial skipped, the interval has not passed");
    return;
  }
  if (handler_.IsInterstitialReady()) {
    handler_.ShowInterstitial();
    // Counted when the show starts, unlike a rewarded one, which counts only when its reward event
    // arrives.
    SetInterstitialAdCount(Next(m_intertitialAdCount));
    StatsMgr::Instance().OnAdWatched();
    curInterTime = 0;
    isReadyInterTime = false;
    IsPlayingAD = true;
  } else if (interLogEvent.IsReadyLogEvent()) {
    interLogEvent.AddDelayTime();
    SDKBundle::TrackEvent("ad_Total_Interstitial_Not_Load");
  }
}

void AdManager::OnInterClose() {
  IsPlayingAD = false;
  // Update went on counting during the show, so the interval starts again here: after a 2 s show
  // about 2 s are dropped, and the full 60 run from the close.
  curInterTime = 0;
  isReadyInterTime = false;
}

void AdManager::ResetInterTime() {
  curInterTime = 0;
  isReadyInterTime = false;
}

// ---- Counts

void AdManager::SetRewardAdCount(int value) {
  m_rewardAdCount = value;
  engine::Store::Active().SetInt(REWARD_AD_COUNT, value);
  LogAdCount("Reward", value);
}

void AdManager::SetInterstitialAdCount(int value) {
  m_intertitialAdCount = value;
  engine::Store::Active().SetInt(INTERSTITIAL_AD_COUNT, value);
  LogAdCount("Interstitial", value);
}

void AdManager::LogAdCount(std::string_view name, int count) {
  // Only an exact match is reported: setting 5 sends "ad_Reward_Count_5", setting 6 sends nothing,
  // and setting 5 again sends it again.
  if (std::find(adCountList.begin(), adCountList.end(), count) == adCountList.end()) return;
  char digits[12];
  // to_chars writes no terminating null, so the length comes from its end pointer. The longest
  // int, -2147483648, takes 11 of the 12 characters.
  const char* end = std::to_chars(digits, digits + sizeof digits, count).ptr;
  const std::string_view countText(digits, static_cast<std::size_t>(end - digits));
  SDKBundle::TrackSocialEvent({"ad_", name, "_Count_", countText});
}

}  // namespace pegstorm
