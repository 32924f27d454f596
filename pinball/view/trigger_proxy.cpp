/*
 * Relays each physics callback to the listeners of its matching event, narrowing the engine's
 * argument to a game object pointer except when a collision begins.
 */
#include "pinball/view/trigger_proxy.h"

namespace pegstorm {

void TriggerProxy::OnTriggerEnter(engine::Collider& other) {
  if (ActionTriggerEnter.Count() != 0) ActionTriggerEnter.Invoke(&other.gameObject());
}

void TriggerProxy::OnTriggerStay(engine::Collider& other) {
  if (ActionTriggerStay.Count() != 0) ActionTriggerStay.Invoke(&other.gameObject());
}

void TriggerProxy::OnTriggerExit(engine::Collider& other) {
  if (ActionTriggerExit.Count() != 0) ActionTriggerExit.Invoke(&other.gameObject());
}

// Listeners get the whole Collision only here; stay and exit pass just its gameObject, so whoever
// needs other contact data must read it on entry.
void TriggerProxy::OnCollisionEnter(const engine::Collision& c) {
  if (ActionCollisionEnter.Count() != 0) ActionCollisionEnter.Invoke(c);
}

void TriggerProxy::OnCollisionStay(const engine::Collision& c) {
  if (ActionCollisionStay.Count() != 0) ActionCollisionStay.Invoke(c.gameObject);
}

void TriggerProxy::OnCollisionExit(const engine::Collision& c) {
  if (ActionCollisionExit.Count() != 0) ActionCollisionExit.Invoke(c.gameObject);
}

}  // namespace pegstorm
