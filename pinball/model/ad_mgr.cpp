/*
 * Advances the offer timers once per frame and announces their changes through Send. The floor,
 * ball and pillar cool-downs share one helper that counts down to zero, while the flying offer and
 * the boost count up to a limit. Updata runs the flying offer before the boost, so a boost that
 * ends in this frame still counts as active when the offer's type is chosen.
 */
#include "pinball/model/ad_mgr.h"

#include <cmath>
#include <cstdint>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/time.h"
#include "framework/send.h"
#include "framework/tool_mgr.h"
#include "pinball/model/currency_mgr.h"
#include "pinball/model/fly_ad_type.h"
#include "pinball/model/pinball_mgr.h"

namespace pegstorm {

void AdMgr::Updata() {
  const float dt = engine::Time::DeltaTime();
  CountdownAdUnlockFloor(dt);
  CountdownAdCreactBall(dt);
  CountdownAdCreactPill(dt);
  CountdownAdFly(dt);
  CountdownDoubleSpeed(dt);
}

namespace {
// One offer cool-down: runs only while the offer is off and time is left; the offer comes back
// (with its message) in the frame that uses the time up.
void Countdown(bool& isShow, float& timeLeft, float dt, SendType message) {
  // The negated test also stops on a NaN time. With 0.01 s left and a 0.02 s frame the time
  // becomes -0.01, the offer returns and one message is sent; isShow then blocks a repeat until a
  // RefResh method restarts the cool-down.
  if (isShow || !(timeLeft > 0)) return;
  timeLeft -= dt;
  if (timeLeft <= 0) {
    isShow = true;
    Send::SendMsg(message);
  }
}
}  // namespace

void AdMgr::CountdownAdUnlockFloor(float dt) {
  Countdown(isShowAdUnlockFloor, adUnlockFloorTime, dt, SendType::AdUnlockFloorChange);
}
void AdMgr::CountdownAdCreactBall(float dt) {
  Countdown(isShowAdCreactBall, adCreactBallTime, dt, SendType::AdUnlockCreactBallChange);
}
void AdMgr::CountdownAdCreactPill(float dt) {
  Countdown(isShowAdCreactPill, adCreactPillTime, dt, SendType::AdUnlockCreactPillChange);
}

void AdMgr::CountdownAdFly(float dt) {
  if (adFlyTime >= AdFlyCd) return;  // an offer is pending until the timer is reset
  adFlyTime += dt;
  if (adFlyTime < AdFlyCd) return;
  // While the boost runs the offer is always Coin; otherwise the type is drawn at random.
  FlyAdType type = FlyAdType::Coin;
  if (!isDoubleCreactBallSpeed) type = static_cast<FlyAdType>(ToolMgr::Instance().Range(0, 2));
  Send::SendMsg(SendType::ShowFlyAD, type);
  engine::Debug::Log(
      engine::Format("出现飞行广告时间{0}", static_cast<float>(engine::Time::TimeSinceStart())));
}

void AdMgr::CountdownDoubleSpeed(float dt) {
  if (!isDoubleCreactBallSpeed) return;
  curDoubleSpeedCreactBallTime += dt;
  if (curDoubleSpeedCreactBallTime >= DoubleSpeedCreactBallTime) EndDoubleCreactBallSpeed();
  // Sent after the end check, so the boost's last frame is reported too, with the flag already
  // false.
  Send::SendMsg(SendType::DoubleSpeedTimeChang);
}

void AdMgr::RefReshCountdownADUnlockFloor(float seconds) {
  adUnlockFloorTime = seconds > 0 && std::isfinite(seconds) ? seconds : AdUnlockFloorCd;
  isShowAdUnlockFloor = false;
}
void AdMgr::RefReshCountdownADCreactPill() {
  adCreactPillTime = AdButtonCd;
  isShowAdCreactPill = false;
}
void AdMgr::RefReshCountdownADCreactBall() {
  adCreactBallTime = AdButtonCd;
  isShowAdCreactBall = false;
}

float AdMgr::GetCurrenLevelADMoney() const {
  // Summed in 64 bits: levels read from an edited save cannot wrap the reward negative.
  std::int64_t sum = 0;
  // Without a board the sum stays 0 and the reward is 60. Pillars of levels 3 and 2 give 60 x (1 +
  // 5) = 360.
  if (PinballMgr::Exists() && PinballMgr::Instance().pinballInfo) {
    for (const auto& [fk, floor] : PinballMgr::Instance().pinballInfo->FloorInfoDic) {
      for (const auto& [pk, pill] : floor->PillInfoDic) sum += pill->PillLevel();
    }
  }
  return static_cast<float>(60 * (1 + sum));
}

void AdMgr::GetAdMoney() {
  CurrencyMgr::Instance().AddMoney(GetCurrenLevelADMoney());
  adFlyTime = 0;
}

void AdMgr::StartDoubleCreactBallSpeed() {
  isDoubleCreactBallSpeed = true;
  adFlyTime = 0;
  curDoubleSpeedCreactBallTime = 0;
}

}  // namespace pegstorm
