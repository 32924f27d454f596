#pragma once
// Forward declarations of the tween module, for headers that only pass tweens along.

#include "engine/core/handle.h"

namespace engine {

class Tween;
class Sequence;
class Tweens;
enum class Ease : unsigned char;
enum class LoopType : unsigned char;
enum class RotateMode : unsigned char;

struct TweenTag;
// Names one tween or sequence. Stale (Tweens::IsActive false) once it completed, was killed or its
// target went away, even after its slot carries another tween.
using TweenHandle = Handle<TweenTag>;

}  // namespace engine
