#pragma once
// Forward declarations of the timed-routine module, for headers that only pass routines along.

#include "engine/core/handle.h"

namespace engine {

class Routine;
class Routines;
struct WaitForSeconds;
struct WaitForSecondsRealtime;
struct NextFrame;

struct RoutineTag;
// Names one started routine. Null when nothing was started; stale (IsRunning false) once the
// routine finished or was stopped, even after its slot runs another routine.
using RoutineHandle = Handle<RoutineTag>;

}  // namespace engine
