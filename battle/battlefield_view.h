#pragma once
// BattlefieldView: one world kind's backdrop ("World/World_{0}" from the pool) with the hero's
// point, the three enemy points, the enemies' parent and their spawn point. The shown world
// stands at (0, 3, 0); the others wait hidden at (8.5, 3, 0). RightMove scrolls a view 8.5 to
// the left over 4 s: the outgoing one from 0 to -8.5 (then Clear), the incoming one from 8.5
// to 0.
//
//   BattlefieldView* v = BattlefieldViewMgr::Instance().GetCurentBattlefieldView();
//   engine::Vector3 seat1 = v->enemyPoint[1].itemGo->transform().position();

#include <map>

#include "battle/world_type.h"
#include "engine/core/math.h"
#include "engine/scene/fwd.h"

namespace pegstorm {

struct EnemyPoint {
  engine::GameObject* itemGo = nullptr;
  int pointIndex = 0;  // 1 (front) ... 3
};

class BattlefieldView {
 public:
  static constexpr float MoveOffsize = 8.5f;  // shown world to the waiting place on the right
  static constexpr engine::Vector3 kShownPos{0, 3, 0};
  static constexpr engine::Vector3 kWaitPos{MoveOffsize, 3, 0};

  engine::GameObject* itemGo = nullptr;
  WorldType worldType = WorldType::Forest;
  engine::Transform* traPlayerPoint = nullptr;       // "Character/PlayerPoint"
  std::map<int, EnemyPoint> enemyPoint;              // 1, 2, 3
  engine::Transform* traEnemyPar = nullptr;          // "Enemy"
  engine::Transform* traCreactEnemyPoint = nullptr;  // "Character/CreactEnemyPoint"

  explicit BattlefieldView(WorldType type);

  // Takes the backdrop from the pool: shown at (0, 3, 0) when current, else hidden waiting.
  void CreactView();
  bool IsCurrentScene() const;
  // The hero runs; the backdrop shows and slides 8.5 to the left over 4 s.
  void RightMove();
  void ResRest();
  void Clear();

 private:
  void OnMoveEnd();
};

}  // namespace pegstorm
