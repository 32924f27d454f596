#pragma once
// SkillBallViewInfo: one attack ball on its way from the exit area to the battlefield: it drops
// into the area (0.2 s), climbs the path at 5 units per second and, on arrival, sends
// CreactBattleSkill [value, kind]. A world change shrinks it away (sending nothing unless it
// arrives during the shrink). The area keeps cleared records for the next attack ball (a record
// is re-bound to its new object by Bind); the objects are pooled.
//
// Main thread only.

#include "engine/physics/spline.h"
#include "engine/scene/game_object.h"
#include "pinball/model/playet_attact_event_type.h"
#include "pinball/view/fwd.h"

namespace pegstorm {

class SkillBallViewInfo {
 public:
  static constexpr float kClimbSpeed = 5.0f;  // world units per second along the path

  engine::GameObject* ItemGo = nullptr;
  TransmitAreaView* transmitAreaView = nullptr;
  engine::SplineFollower* pathFollower = nullptr;
  engine::Transform* traTarget = nullptr;
  float curLocation = 0;
  int balllevel = 0;
  PlayetAttactEventType balltype = PlayetAttactEventType::Sword;

  explicit SkillBallViewInfo(engine::GameObject* item);
  // Binds a kept record to a new ball object, as the constructor does.
  void Bind(engine::GameObject* item);
  SkillBallViewInfo(const SkillBallViewInfo&) = delete;
  SkillBallViewInfo& operator=(const SkillBallViewInfo&) = delete;

  void SetData(TransmitAreaView* area, engine::Transform* start, float location);
  void SetBallData(int level, PlayetAttactEventType type);
  void AnimaotrMoveLine();
  void Updata();
  void Refresh();
  void Clear();
  // Tweens the scale to zero over 0.2 s, then Clear (a second call while shrinking does nothing).
  void NextSceneClear();

 private:
  unsigned generation_ = 0;  // raised by every Bind; a stale tween callback sees another value
  bool shrinking_ = false;
};

}  // namespace pegstorm
