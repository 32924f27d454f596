#pragma once
// PinballViewMgr: owns the board's one view (PinballView), receives the board's messages and
// forwards the per-frame call.
//
//   PinballViewMgr::Instance().Init();      // start-up, after the board model and the camera
//   PinballViewMgr::Instance().Updata();    // per frame, after the board model
//
// Messages: CreactBall and CreactSkillBall create a ball / an attack ball only while the battle's
// gate (BattlefieldViewMgr::IsCreactEnemy) is open, otherwise they are dropped; UnlockFloor moves
// the square row; UnlockEventSquare, RefreshEveneSquare, PlayerDie and PlayerRevival refresh the
// squares; SceneChange clears the board's balls. Main thread only.

#include <memory>

#include "engine/core/math.h"
#include "framework/base_send.h"
#include "framework/singleton.h"
#include "pinball/view/fwd.h"

namespace pegstorm {

class PinballViewMgr : public Singleton<PinballViewMgr> {
 public:
  PinballViewMgr();
  ~PinballViewMgr();

  std::unique_ptr<PinballView> pinballView;

  void Init();
  // Takes the board object from the pool and builds the view on the board model.
  void InitPinball();
  void InitMsg();
  void ClearMsg();
  void Updata();
  // The rising "+{0}" text where a ball scored on a pillar.
  void CrearAddAtkSizeFont(engine::Vector3 creactPoint, float value);

  void OnCreactBall(SendPayload objs);
  void OnUnlockFloor(SendPayload objs);
  void OnUnlockEventSquare(SendPayload objs);
  void OnRefreshEveneSquare(SendPayload objs);
  void OnCreactSkillBall(SendPayload objs);
  void OnSceneChange(SendPayload objs);
  void OnPlayerDie(SendPayload objs);
  void OnPlayerRevival(SendPayload objs);

 private:
  void RefreshEventSquares();
};

}  // namespace pegstorm
