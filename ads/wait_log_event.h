#pragma once
// WaitLogEvent: lets one "advertisement not loaded" report through, then holds further ones back
// for DELAY_TIME seconds of game time per report. The facade steps it once per frame.
//
//   if (rewardLogEvent.IsReadyLogEvent()) { rewardLogEvent.AddDelayTime(); Report(); }

#include "ads/request_type.h"

namespace pegstorm {

class WaitLogEvent {
 public:
  static constexpr float DELAY_TIME = 5.0f;  // seconds of scaled time added per report

  explicit WaitLogEvent(RequestType type) : m_requestType(type) {}

  RequestType CurType() const { return m_requestType; }
  float WaitTime() const { return waitTime; }

  // The per-frame countdown: while waiting, takes the frame's scaled seconds off.
  void Update(float deltaTime) {
    if (waitTime > 0) waitTime -= deltaTime;
  }
  void AddDelayTime() { waitTime += DELAY_TIME; }
  void RemoveTime() { waitTime = 0; }
  bool IsReadyLogEvent() const { return waitTime <= 0; }

 private:
  float waitTime = 0;
  RequestType m_requestType;
};

}  // namespace pegstorm
