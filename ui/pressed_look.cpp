#include "ui/pressed_look.h"

#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace pegstorm {

void PressedLook::LateUpdate() {
  const engine::Button* button = gameObject().GetComponent<engine::Button>();
  Show(button && button->isPressed(), true);
}

void PressedLook::OnDisable() {
  Show(false, false);
}

void PressedLook::Show(bool pressed, bool animate) {
  if (pressed == shown_) return;
  engine::Transform& t = transform();
  if (pressed) {
    size_ = t.localScale();
    pressedSize_ = size_ * kPressScale;
    t.SetLocalScale(pressedSize_);
  } else if (t.localScale() == pressedSize_) {
    if (animate)
      engine::Tweens::Scale(t, size_, kReleaseSeconds).SetEase(engine::Ease::OutBack);
    else
      t.SetLocalScale(size_);
  }
  engine::Image* image = gameObject().GetComponent<engine::Image>();
  if (!image) {
    shown_ = pressed;
    return;
  }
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
