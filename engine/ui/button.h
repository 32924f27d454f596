#pragma once
// Button: a click receiver. onClick runs when the pointer is pressed and released over it (see the
// pointer table in event_system.h) while it is interactable: its own flag and every CanvasGroup
// above it. A button that is not interactable still takes the press, so nothing behind it gets the
// click either.
//
//   button->onClick += Delegate<void()>::Bind<&Panel::OnBuy>(this);

#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

class Button : public Behaviour,
               public IPointerClickHandler,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
 public:
  Button() = default;
  // A copy starts with no listeners: they are bound to the original's receivers.
  Button(const Button& o) : Behaviour(o), interactable(o.interactable) {}

  Event<> onClick;
  bool interactable = true;

  // Every button's click, heard in one place before the button's own listeners (the game's click
  // sound). Lives as long as the program; a receiver removes itself before it goes.
  static Event<>& AnyClick();

  // Own flag, active and enabled, and every canvas group above allows interaction.
  bool IsInteractable() const;
  // While the pointer is held on it / over it (for drawing a pressed or highlighted face).
  bool isPressed() const { return pressed_; }
  bool isHighlighted() const { return hovered_; }

  void OnPointerClick(PointerEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

  // Template fields: "interactable".
  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void OnDisable() override {
    pressed_ = false;
    hovered_ = false;
  }

 private:
  bool pressed_ = false;
  bool hovered_ = false;
};

}  // namespace engine
