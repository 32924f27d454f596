#pragma once
// PressedLook: shows that a button is held. While the Button on the same object is pressed, the
// Image on that object is drawn a shade darker and the button sinks to kPressScale of its size;
// where the Image's atlas has a "<frame>_pressed" frame (the held face of a button's art), that
// is drawn meanwhile;
// on release it springs back (kReleaseSeconds) and its colour comes back as it was (at once when
// the button is disabled). A colour or a size the game sets while the button is held stands.
// The button's hit area keeps its full size throughout: while it is drawn smaller, the Image's
// hit rectangle is scaled up by as much (a press that begins and ends near the edge is a click).
//
//   {"type": "Button"}, {"type": "PressedLook"}     (in a window template)

#include <memory>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/tween/tween.h"

namespace engine {
class Button;
class Image;
struct Sprite;
}  // namespace engine

namespace pegstorm {

class PressedLook : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "PressedLook";
  static constexpr float kShade = 0.78f;       // the pressed face's brightness
  static constexpr float kPressScale = 0.92f;  // the held button's size
  static constexpr float kReleaseSeconds = 0.12f;

  bool shown() const { return shown_; }

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void Show(bool pressed, bool animate);
  void KeepHitArea();
  bool shown_ = false;
  bool hitScaled_ = false;         // the Image's hit rectangle is scaled against the drawn size
  engine::TweenHandle spring_{};   // the spring back to size_
  engine::Vector3 size_{1, 1, 1};  // the scale the pressed size replaced
  engine::Vector3 pressedSize_{1, 1, 1};  // the pressed size as set
  engine::Color before_{};                // the colour the pressed face replaced
  engine::Color pressed_{};  // the pressed face as set (a change meanwhile is the game's)
  std::shared_ptr<const engine::Sprite> face_;      // the released face the next one is of
  std::shared_ptr<const engine::Sprite> heldFace_;  // its "_pressed" frame, or nullptr
};

}  // namespace pegstorm
