#pragma once
// EventTrigger: forwards pointer events to listener lists, one entry per event kind. It receives
// every pointer event kind, so an object that carries one takes presses and drags for itself and
// its children (as receivers do; see event_system.h).
//
//   auto& entry = trigger->triggers.emplace_back();
//   entry.eventID = EventTriggerType::PointerClick;
//   entry.callback += Delegate<void(PointerEventData&)>::Bind<&Panel::OnClick>(this);
//
// Entries live in a deque: adding an entry during a callback keeps every entry in place.

#include <deque>

#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

class EventTrigger : public Behaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler {
 public:
  using Listener = Delegate<void(PointerEventData&)>;
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    Event<PointerEventData&> callback;
  };

  EventTrigger() = default;
  // A copy starts with no entries: their listeners are bound to the original's receivers.
  EventTrigger(const EventTrigger& o) : Behaviour(o) {}

  std::deque<Entry> triggers;

  // Adds `l` to the first entry of `kind`, appending an entry when there is none.
  void AddListener(EventTriggerType kind, Listener l);
  // Removes `l` from every entry of `kind`.
  void RemoveListener(EventTriggerType kind, Listener l);

  void OnPointerEnter(PointerEventData& e) override { Fire(EventTriggerType::PointerEnter, e); }
  void OnPointerExit(PointerEventData& e) override { Fire(EventTriggerType::PointerExit, e); }
  void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
  void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
  void OnBeginDrag(PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
  void OnDrag(PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
  void OnEndDrag(PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }
  void OnDrop(PointerEventData& e) override { Fire(EventTriggerType::Drop, e); }

 private:
  // Every entry of `kind`, in order (entries added meanwhile are reached too).
  void Fire(EventTriggerType kind, PointerEventData& e);
};

}  // namespace engine
