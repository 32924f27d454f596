/*
 * Passes engine callbacks straight on to the listener lists within the same call: a contact is
 * reduced to the collision's gameObject, while pointer listeners receive the event object itself
 * by reference, so they share it.
 */
#include "pinball/view/behaviou_collide_trigger.h"

namespace pegstorm {

void BehaviouCollideTrigger::OnCollisionEnter(const engine::Collision& c) {
  if (CollisionEnterAction.Count() != 0) CollisionEnterAction.Invoke(c.gameObject);
}

void BehaviouCollideTrigger::OnPointerDown(engine::PointerEventData& e) {
  if (OnPointerDownAction.Count() != 0) OnPointerDownAction.Invoke(e);
}

void BehaviouCollideTrigger::OnPointerUp(engine::PointerEventData& e) {
  if (OnPointerUpAction.Count() != 0) OnPointerUpAction.Invoke(e);
}

void BehaviouCollideTrigger::OnDrag(engine::PointerEventData& e) {
  if (OnDragAction.Count() != 0) OnDragAction.Invoke(e);
}

}  // namespace pegstorm
