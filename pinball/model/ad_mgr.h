#pragma once
// AdMgr: the timers that govern the advertisement offers. Every frame it counts down the
// cool-downs after which the advertisement floor unlock and the advertisement pillar button are
// offered again, counts up to the next flying reward offer (ShowFlyAD) and runs the 180-second
// double-speed boost (DoubleSpeedTimeChang in every boosted frame). It never shows an
// advertisement itself: the windows do, through AdManager, and then call GetAdMoney or
// StartDoubleCreactBallSpeed. Nothing here is stored: after a restart every offer is available,
// the flying timer starts at 0 and no boost runs.
//
//   AdMgr& ad = AdMgr::Instance();
//   ad.Updata();                                   // per frame, right after the camera
//   if (ad.isDoubleCreactBallSpeed) dt *= 2;       // launchers' and hero's clocks
//
// All timers count scaled game time (engine::Time::DeltaTime). Main thread only.

#include "framework/singleton.h"

namespace pegstorm {

class AdMgr : public Singleton<AdMgr> {
 public:
  static constexpr float AdUnlockFloorCd = 60.0f;  // floor advertisement cool-down, seconds
  static constexpr float AdButtonCd = 30.0f;       // pillar / ball button cool-down, seconds
  static constexpr float AdFlyCd = 60.0f;          // seconds between flying offers
  static constexpr float DoubleSpeedCreactBallTime = 180.0f;  // boost length, seconds

  bool isShowAdUnlockFloor = true;  // the advertisement floor unlock may be offered
  bool isShowAdCreactBall = true;   // the advertisement ball button may be offered (never shown)
  bool isShowAdCreactPill = true;   // the advertisement pillar button may be offered
  float adUnlockFloorTime = 0;      // seconds left of the floor cool-down
  float adCreactBallTime = 0;       // seconds left of the ball cool-down
  float adCreactPillTime = 0;       // seconds left of the pillar cool-down
  float adFlyTime = 0;              // seconds counted towards the next flying offer
  float curDoubleSpeedCreactBallTime = 0;  // seconds the boost has been running
  bool isDoubleCreactBallSpeed = false;    // the boost is active

  void Init() { isShowAdUnlockFloor = true; }
  void Clear() {}
  void InitMsg() {}
  void ClearMsg() {}

  // Per frame: floor, ball and pillar cool-downs, the flying offer, the boost, in that order.
  void Updata();

  // The floor cool-down after a free floor unlock: `seconds` (the unlocked floor's table value),
  // AdUnlockFloorCd when it is not above 0 or not a number.
  void RefReshCountdownADUnlockFloor(float seconds = AdUnlockFloorCd);
  void RefReshCountdownADCreactPill();  // 30 s pillar cool-down (free pillar)
  void RefReshCountdownADCreactBall();  // 30 s ball cool-down (unused by the game)

  // 60 x (1 + the sum of every slot's pillar level), as a float.
  float GetCurrenLevelADMoney() const;
  // Pays GetCurrenLevelADMoney() and restarts the flying timer.
  void GetAdMoney();
  // Starts (or restarts at 0) the boost and restarts the flying timer.
  void StartDoubleCreactBallSpeed();
  void EndDoubleCreactBallSpeed() { isDoubleCreactBallSpeed = false; }
  // The flying offer was dismissed or crossed the screen untouched: count again from 0.
  void RefReshAdTime() { adFlyTime = 0; }

 private:
  void CountdownAdUnlockFloor(float dt);
  void CountdownAdCreactBall(float dt);
  void CountdownAdCreactPill(float dt);
  void CountdownAdFly(float dt);
  void CountdownDoubleSpeed(float dt);
};

}  // namespace pegstorm
