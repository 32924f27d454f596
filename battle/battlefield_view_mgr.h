#pragma once
// BattlefieldViewMgr: the battlefield's view manager. For now it holds the one global pause gate,
// IsCreactEnemy, which is false while the worlds scroll (no balls, attack balls, spawns or attacks
// then), and the floating texts the board asks for. The battlefield views themselves, the world
// scroll and the texts' drawing come with the battle.
//
//   if (BattlefieldViewMgr::Instance().IsCreactEnemy) pinballView->CreactBall(index);

#include "engine/core/math.h"
#include "framework/singleton.h"
#include "pinball/model/playet_attact_event_type.h"

namespace pegstorm {

class BattlefieldViewMgr : public Singleton<BattlefieldViewMgr> {
 public:
  // True while the battle runs; false from a world change until the scroll ends.
  bool IsCreactEnemy = true;

  // The floating value-and-icon text where a ball left the board through an event square. Shows
  // nothing until the battlefield's texts exist.
  void CreactEvemtMulFont(engine::Vector3 point, int value, PlayetAttactEventType type) {
    (void)point;
    (void)value;
    (void)type;
  }
};

}  // namespace pegstorm
