#pragma once
// TriggerProxy: on the root of every ball. Hands the physics engine's contact and trigger callbacks
// to whoever listens (the ball's record, BallViewInfo). Each list may be empty; an empty list is
// simply not called.
//
//   proxy->ActionCollisionEnter += Delegate<void(const Collision&)>::Bind<&BallViewInfo::X>(this);

#include "engine/core/event.h"
#include "engine/physics/physics.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace pegstorm {

class TriggerProxy : public engine::Behaviour, public engine::PhysicsListener {
 public:
  static constexpr const char* kTypeName = "TriggerProxy";

  engine::Event<engine::GameObject*> ActionTriggerEnter;
  engine::Event<engine::GameObject*> ActionTriggerStay;
  engine::Event<engine::GameObject*> ActionTriggerExit;
  engine::Event<const engine::Collision&> ActionCollisionEnter;
  engine::Event<engine::GameObject*> ActionCollisionStay;
  engine::Event<engine::GameObject*> ActionCollisionExit;

  TriggerProxy() = default;
  // A copy (a deep copy of a ball) starts with no listeners: they belong to the original's record.
  TriggerProxy(const TriggerProxy& o) : engine::Behaviour(o), engine::PhysicsListener(o) {}

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& c) override;
  void OnCollisionStay(const engine::Collision& c) override;
  void OnCollisionExit(const engine::Collision& c) override;
};

}  // namespace pegstorm
