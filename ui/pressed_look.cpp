#include "ui/pressed_look.h"

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace pegstorm {

void PressedLook::LateUpdate() {
  const engine::Button* button = gameObject().GetComponent<engine::Button>();
  Show(button && button->isPressed());
}

void PressedLook::OnDisable() {
  Show(false);
}

void PressedLook::Show(bool pressed) {
  if (pressed == shown_) return;
  engine::Image* image = gameObject().GetComponent<engine::Image>();
  if (!image) return;
  if (pressed) {
    before_ = image->color();
    pressed_ = {before_.r * kShade, before_.g * kShade, before_.b * kShade, before_.a};
    image->SetColor(pressed_);
  } else if (image->color() == pressed_) {
    image->SetColor(before_);
  }
  shown_ = pressed;
}

}  // namespace pegstorm
