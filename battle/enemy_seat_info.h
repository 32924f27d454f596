#pragma once
// EnemySeatInfo: one of the three standing places in front of the hero (seat 1 is the front,
// the only one that fights). It holds the enemy slot standing on or walking to it, and always
// refers to the world shown now: its point is the current world view's enemy point of the same
// number.

#include "battle/fwd.h"
#include "engine/core/math.h"
#include "engine/scene/fwd.h"

namespace pegstorm {

class EnemySeatInfo {
 public:
  EnemyBasisViewInfo* enemyBasisViewInfo = nullptr;  // nullptr: empty
  int seatindex = 1;

  explicit EnemySeatInfo(int index) : seatindex(index) {}

  // The current world view's enemy point of this seat, in world units (origin without a view).
  engine::Vector3 GetTargetPoint() const;
  engine::Transform* GetTargetTransform() const;
};

}  // namespace pegstorm
