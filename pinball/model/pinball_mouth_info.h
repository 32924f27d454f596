#pragma once
// PinballMouthInfo: a launcher at the top of the board. While unlocked it runs a ball clock; when
// the clock reaches the ball-speed interval it releases a burst, one CreactBall [int "Index"]
// message per ball, 0.1 s of game time apart (timed routines on the CoDelegator).
//
//   mouth->UnlockMouth();                   // for money: UnlockMouth [int "Index"]
//   mouth->Updata();                        // per frame (the board calls it)
//
// Stored: "<Index>_SaveMouthUnlockName" (bool; default: the price is 0 or less). The clock and the
// burst size are not stored. Main thread only.

#include <string>

#include "engine/routine/routine.h"
#include "pinball/model/fwd.h"
#include "refdata/ref_pinball_mouth_data.h"

namespace pegstorm {

class PinballMouthInfo {
 public:
  static constexpr const char* SaveMouthUnlockName = "SaveMouthUnlockName";
  static constexpr float kBallSpacing = 0.1f;  // seconds between the balls of a burst

  const RefPinballMouthData* RefData = nullptr;
  PinballInfo* pinballInfo = nullptr;  // set by the board after every launcher is built
  int index = 0;
  float unlockMoney = 0;
  float curCreactBallTime = 0;  // the ball clock, seconds
  int crecatBallCount = 1;      // balls per burst, 1 ... 8

  explicit PinballMouthInfo(const RefPinballMouthData& row);
  PinballMouthInfo(const PinballMouthInfo&) = delete;
  PinballMouthInfo& operator=(const PinballMouthInfo&) = delete;

  // Stores the board, recomputes the burst size, clock to 0.
  void SetData(PinballInfo* info);

  bool IsUnlock() const { return m_IsUnlock; }
  void SetIsUnlock(bool value);

  void Updata();
  // Advances the clock by one frame (twice the frame time under the boost) and releases a burst
  // when it reaches the interval; the clock then restarts at -0.1 x the burst size.
  void CreactBall();
  // Burst size = extra balls - 7 x "Index" + 8, clamped to 1 ... 8.
  void RefreshCrecatBallCount();
  void UnlockMouth();
  bool IsEnoughMoneyUnlock() const;
  const std::string& GetSaveMouthUnlockName() const { return unlockKey_; }

 private:
  static engine::Routine DelayCreactBall(int index, float delay);

  bool m_IsUnlock = false;
  std::string unlockKey_;
};

}  // namespace pegstorm
