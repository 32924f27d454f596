#pragma once
// BallViewInfo: the record behind one ball on the board. It carries the ball's attack value, which
// grows on every scoring pillar hit, and turns the ball into an attack ball when it drops into an
// open event square. The ball's TriggerProxy hands it the physics callbacks.
//
//   record->SetData(view, ballObject);    // value from the ball-power upgrade, handlers attached
//   record->AddBallForce(dir * 250);      // the launch push
//   record->Clear();                      // object back to the pool, record to the reuse list
//
// Main thread only.

#include "engine/anim/trail_renderer.h"
#include "engine/core/math.h"
#include "engine/physics/physics.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "pinball/view/fwd.h"

namespace pegstorm {

class BallViewInfo {
 public:
  engine::GameObject* itemGo = nullptr;
  PinballView* pinballView = nullptr;
  TriggerProxy* triggerProxy = nullptr;
  engine::Rigidbody* rigidbody = nullptr;
  engine::TrailRenderer* trailRenderer = nullptr;
  int saveLevel = 1;
  PillerViewInfo* lastviewInfo = nullptr;
  bool isMove = false;
  engine::RoutineHandle pendingReset{};

  BallViewInfo();
  // Detaches from a ball still on the board and stops the pending hat reset (the view is going).
  ~BallViewInfo();
  BallViewInfo(const BallViewInfo&) = delete;
  BallViewInfo& operator=(const BallViewInfo&) = delete;

  void SetData(PinballView* view, engine::GameObject* item);
  void Init();
  void InitMsg();
  void ClearMsg();

  // The proxy's six callbacks.
  void OnCollisionEnterEvent(const engine::Collision& collision);
  void OnCollisionStayEvent(engine::GameObject* other);
  void OnCollisionExitEvent(engine::GameObject* other);
  void OnTriggerEnterEvent(engine::GameObject* other);
  void OnTriggerStayEvent(engine::GameObject* other);
  void OnTriggerExitEvent(engine::GameObject* other);

  void CollisionPillEvent(PillerViewInfo* viewInfo);
  void CollisionEventSquare(EventSquareView* view);
  void CollisIonLockEventSquare();
  void AddBallForce(engine::Vector3 force);
  void Clear();
  void NextSceneClear();

 private:
  // The proxy the handlers are attached to; turns null if its object was destroyed (the end of a
  // test's scene), so detaching never touches a dead component.
  engine::WeakPtr<TriggerProxy> proxyRef_;
};

}  // namespace pegstorm
