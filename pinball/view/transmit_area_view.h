#pragma once
// TransmitAreaView: the exit area under the event squares ("Type/TransmitArea"). Every ball that
// leaves through a square becomes an attack ball here; it drops into the area and climbs the
// area's spline path up to the battlefield, where it hands its value to the hero
// (CreactBattleSkill).
//
//   area->CreactSkillBall(squareIndex, value, PlayetAttactEventType::Bomb);
//   area->Updata();   // per frame: every attack ball climbs
//
// Main thread only.

#include <map>
#include <memory>
#include <vector>

#include "engine/physics/spline.h"
#include "engine/scene/game_object.h"
#include "pinball/model/playet_attact_event_type.h"
#include "pinball/view/fwd.h"

namespace pegstorm {

class TransmitAreaView {
 public:
  engine::GameObject* ItemGo = nullptr;
  engine::SplinePath* splinePath = nullptr;
  engine::Transform* traBallpar = nullptr;
  std::vector<SkillBallViewInfo*> skillBallViewInfos;  // on their way, in creation order
  std::map<int, engine::Transform*> CreactBallPointDic;

  explicit TransmitAreaView(engine::GameObject* item);
  ~TransmitAreaView();
  TransmitAreaView(const TransmitAreaView&) = delete;
  TransmitAreaView& operator=(const TransmitAreaView&) = delete;

  // Start points: children "Point_<n>" of "CreactBallPoint", keyed by the whole number n.
  void InitCareactPoint();
  void Updata();
  void CreactSkillBall(int traindex, int level, PlayetAttactEventType type);
  // Start distance along the path for a square: 2.25, 3.0, 1.5, 3.75, 0.75, 4.5 for 1..6, else 0.
  static float GetCreactBallLocation(int traindex);
  // Takes one attack ball off the list; called by the record's Clear. The record itself is kept
  // for the next attack ball, so a steady stream allocates nothing.
  void Remove(SkillBallViewInfo* info);

 private:
  std::vector<std::unique_ptr<SkillBallViewInfo>> records_;  // every record ever made
  std::vector<SkillBallViewInfo*> freeRecords_;
  std::vector<SkillBallViewInfo*> updateCopy_;  // reused each frame
};

}  // namespace pegstorm
