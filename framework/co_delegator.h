#pragma once
// CoDelegator: the component that hosts timed routines for plain objects (managers, models).
// It lives on the entry object for the whole run.
//
//   RoutineHandle h = CoDelegator::Instance()->StartRoutine(Burst(5), "Burst");
//   CoDelegator::Instance()->StopRoutine(h);      // or by name

#include <string_view>

#include "engine/routine/routine.h"
#include "framework/singleton_mono_behavior.h"

namespace pegstorm {

class CoDelegator : public SingletonMonoBehavior<CoDelegator> {
 public:
  static constexpr const char* kTypeName = "CoDelegator";

  engine::RoutineHandle StartRoutine(engine::Routine routine, std::string_view name = {}) {
    return StartCoroutine(std::move(routine), name);
  }
  void StopRoutine(engine::RoutineHandle handle) { StopCoroutine(handle); }
  void StopRoutine(std::string_view name) { StopCoroutine(name); }
};

}  // namespace pegstorm
