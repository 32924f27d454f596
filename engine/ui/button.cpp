// Button and EventTrigger: the two pointer receivers the game's panels use.

#include "engine/ui/button.h"

#include <nlohmann/json.hpp>

#include "engine/render/json_fields.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_trigger.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Button
// ---------------------------------------------------------------------------------------------
bool Button::IsInteractable() const {
  // The group test climbs the whole parent chain, so it comes last and is skipped when the
  // button's own state already refuses.
  return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

Event<>& Button::AnyClick() {
  static Event<> any;
  return any;
}

// Interactability is tested again here, not remembered from the press, so a button switched off
// between press and release gives no click.
void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != 0 || !IsInteractable()) return;
  AnyClick().Invoke();
  onClick.Invoke();
}

void Button::OnPointerDown(PointerEventData& e) {
  if (e.button == 0 && IsInteractable()) pressed_ = true;
}

// Clears the flag without asking IsInteractable(): a button that was switched off while held would
// otherwise go on reporting isPressed().
void Button::OnPointerUp(PointerEventData& e) {
  if (e.button == 0) pressed_ = false;
}

void Button::OnPointerEnter(PointerEventData&) {
  hovered_ = true;
}

void Button::OnPointerExit(PointerEventData&) {
  hovered_ = false;
}

void Button::LoadFields(const nlohmann::json& f) {
  if (!f.is_object()) return;
  ReadBool(f, "interactable", interactable);
}

// ---------------------------------------------------------------------------------------------
// EventTrigger
// ---------------------------------------------------------------------------------------------
void EventTrigger::AddListener(EventTriggerType kind, Listener l) {
  for (Entry& entry : triggers)
    if (entry.eventID == kind) {
      entry.callback += l;
      return;
    }
  Entry& entry = triggers.emplace_back();
  entry.eventID = kind;
  entry.callback += l;
}

// An entry stays in the list after its last listener leaves, and a later AddListener of that kind
// reuses it.
void EventTrigger::RemoveListener(EventTriggerType kind, Listener l) {
  for (Entry& entry : triggers)
    if (entry.eventID == kind) entry.callback -= l;
}

// Does not stop at the first match as AddListener does: if several entries carry the same kind,
// they are invoked in list order.
void EventTrigger::Fire(EventTriggerType kind, PointerEventData& e) {
  for (std::size_t i = 0; i < triggers.size(); ++i)
    if (triggers[i].eventID == kind) triggers[i].callback.Invoke(e);
}

}  // namespace engine
