/*
 * Looks up a seat's enemy point in the current battlefield view at each call, so a seat follows a
 * change of view; GetTargetPoint yields the origin when that lookup fails.
 */
#include "battle/enemy_seat_info.h"

#include "battle/battlefield_view_mgr.h"
#include "engine/scene/game_object.h"

namespace pegstorm {

engine::Transform* EnemySeatInfo::GetTargetTransform() const {
  BattlefieldView* view = BattlefieldViewMgr::Instance().GetCurentBattlefieldView();
  if (!view) return nullptr;
  auto it = view->enemyPoint.find(seatindex);
  if (it == view->enemyPoint.end() || !it->second.itemGo) return nullptr;
  return &it->second.itemGo->transform();
}

engine::Vector3 EnemySeatInfo::GetTargetPoint() const {
  engine::Transform* t = GetTargetTransform();
  return t ? t->position() : engine::Vector3{};
}

}  // namespace pegstorm
