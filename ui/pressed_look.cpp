/*
 * Polls the Button once a frame and turns changes of its pressed state into edits of scale, colour
 * and sprite. Each edit is undone on release only while the value is still the one set here. Show
 * makes the edits and does nothing while the state is unchanged. KeepHitArea has to run after it,
 * as it reads the scale and the state that Show leaves.
 */
#include "ui/pressed_look.h"

#include <string>

#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace pegstorm {

void PressedLook::LateUpdate() {
  const engine::Button* button = gameObject().GetComponent<engine::Button>();
  Show(button && button->isPressed(), true);
  KeepHitArea();
}

void PressedLook::OnDisable() {
  Show(false, false);
  KeepHitArea();
}

void PressedLook::KeepHitArea() {
  // An idle button returns here, so its hit scale is touched only while a correction is needed or
  // has to be removed.
  if (!shown_ && !hitScaled_) return;
  engine::Image* image = gameObject().GetComponent<engine::Image>();
  if (!image) return;
  const engine::Vector3 s = transform().localScale();
  // pressed or springing back from the pressed size: the hit area stays the size it had before
  const bool scaled = shown_ || engine::Tweens::IsActive(spring_);
  // The zero test guards the divisions below. A rest size of 1 drawn at 0.92 gives a hit scale of
  // about 1.087, and the product is 1 again.
  if (scaled && s.x != 0 && s.y != 0) {
    image->SetHitScale({size_.x / s.x, size_.y / s.y});
    hitScaled_ = true;
  } else {
    image->SetHitScale({1, 1});
    hitScaled_ = false;
  }
}

void PressedLook::Show(bool pressed, bool animate) {
  if (pressed == shown_) return;
  engine::Transform& t = transform();
  if (pressed) {
    // pressed again while springing back: the rest size is where the spring ends, not where it is
    if (engine::Tweens::IsActive(spring_)) engine::Tweens::Kill(spring_, true);
    size_ = t.localScale();
    pressedSize_ = size_ * kPressScale;
    t.SetLocalScale(pressedSize_);
  } else if (t.localScale() == pressedSize_) {
    if (animate)
      spring_ =
          engine::Tweens::Scale(t, size_, kReleaseSeconds).SetEase(engine::Ease::OutBack).handle();
    else {
      engine::Tweens::Kill(spring_);
      t.SetLocalScale(size_);
    }
  }
  engine::Image* image = gameObject().GetComponent<engine::Image>();
  if (!image) {
    // Needed without an Image too: otherwise the next frame would press again and take the sunk
    // size for the rest size, 1 to 0.92 to 0.8464.
    shown_ = pressed;
    return;
  }
  if (pressed) {
    before_ = image->color();
    pressed_ = {before_.r * kShade, before_.g * kShade, before_.b * kShade, before_.a};
    image->SetColor(pressed_);
    const std::shared_ptr<const engine::Sprite>& face = image->sprite();
    if (face != face_) {  // looked up once per face (the lookup builds the frame's name)
      face_ = face;
      // Cleared first, so a face without a held frame does not get the previous face's.
      heldFace_ = nullptr;
      if (face && face->texture && !face->plain)
        if (auto atlas = engine::Atlas::Load(face->texture->path))
          heldFace_ = atlas->Find(face->name + "_pressed");
    }
    if (heldFace_) image->SetSprite(heldFace_);
  } else {
    if (image->color() == pressed_) image->SetColor(before_);
    if (heldFace_ && image->sprite() == heldFace_) image->SetSprite(face_);
  }
  shown_ = pressed;
}

}  // namespace pegstorm
