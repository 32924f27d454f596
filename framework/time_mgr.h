#pragma once
// A running clock of the framework that the game never starts: OnTimeUpdate takes the time from
// a TimeUpdate message, but nothing registers it for one, so curTime stays 0.

#include <any>
#include <span>

#include "framework/singleton.h"

namespace pegstorm {

class TimeMgr : public Singleton<TimeMgr> {
 public:
  float curTime = 0;  // seconds

  // Takes element 0 of the payload as the current time in seconds (a float).
  void OnTimeUpdate(std::span<std::any> objs) {
    if (!objs.empty())
      if (const float* t = std::any_cast<float>(&objs[0])) curTime = *t;
  }
};

}  // namespace pegstorm
