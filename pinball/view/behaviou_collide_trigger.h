#pragma once
// BehaviouCollideTrigger: on the root of every pillar. Receives the pointer events that reach the
// pillar through the board camera (press, release, drag) and its contact-began event, and hands
// each to its list when the list is not empty. The pillar's view (PillerViewInfo) listens.

#include "engine/core/event.h"
#include "engine/physics/physics.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/pointer_event_data.h"

namespace pegstorm {

class BehaviouCollideTrigger : public engine::Behaviour,
                               public engine::PhysicsListener,
                               public engine::IPointerDownHandler,
                               public engine::IPointerUpHandler,
                               public engine::IDragHandler {
 public:
  static constexpr const char* kTypeName = "BehaviouCollideTrigger";

  engine::Event<engine::GameObject*> CollisionEnterAction;
  engine::Event<engine::PointerEventData&> OnPointerDownAction;
  engine::Event<engine::PointerEventData&> OnPointerUpAction;
  engine::Event<engine::PointerEventData&> OnDragAction;

  BehaviouCollideTrigger() = default;
  // A copy starts with no listeners.
  BehaviouCollideTrigger(const BehaviouCollideTrigger& o)
      : engine::Behaviour(o),
        engine::PhysicsListener(o),
        engine::IPointerDownHandler(o),
        engine::IPointerUpHandler(o),
        engine::IDragHandler(o) {}

  void OnCollisionEnter(const engine::Collision& c) override;
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
};

}  // namespace pegstorm
