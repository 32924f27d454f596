#pragma once
// BattlefieldMgr: the world counter. World 1 is the first; the counter has no upper bound and
// the world kind cycles Forest, Desert, Snowfield. NextScene completes the current world.
//
//   BattlefieldMgr& bm = BattlefieldMgr::Instance();
//   bm.Init();                                   // start-up: the stored "SaveArriveWorld", 1
//   WorldType k = BattlefieldMgr::GetArriveWorldLevelToWorldType(bm.ArriveWorld());
//   bm.NextScene();   // "AccomplishScene" with the finished world, then SceneChange [int new]
//
// A stored counter below 1 (an edited save) is read as 1 with a logged warning. Main thread only.

#include "battle/world_type.h"
#include "framework/singleton.h"

namespace pegstorm {

class BattlefieldMgr : public Singleton<BattlefieldMgr> {
 public:
  static constexpr int BattlefietypeCount = 3;
  static constexpr const char* SaveArriveWorldName = "SaveArriveWorld";

  int m_ArriveWorld = 1;  // 1-based

  int ArriveWorld() const { return m_ArriveWorld; }
  void SetArriveWorld(int value);  // stored at once

  void Init();
  void Updata() {}
  void InitMsg() {}
  void ClearMsg() {}

  // level mod 3, a remainder of 0 giving Snowfield (3).
  static WorldType GetArriveWorldLevelToWorldType(int level);
  // Records "AccomplishScene" with the finished world, raises the counter (stored) and sends
  // SceneChange with the new world.
  void NextScene();
};

}  // namespace pegstorm
