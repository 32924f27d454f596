#pragma once
// PressedLook: shows that a button is held. While the Button on the same object is pressed, the
// Image on that object is drawn a shade darker; on release (or when the button is disabled) its
// colour comes back as it was. A colour the game sets while the button is held stands.
//
//   {"type": "Button"}, {"type": "PressedLook"}     (in a window template)

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace pegstorm {

class PressedLook : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "PressedLook";
  static constexpr float kShade = 0.78f;  // the pressed face's brightness

  bool shown() const { return shown_; }

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void Show(bool pressed);
  bool shown_ = false;
  engine::Color before_{};   // the colour the pressed face replaced
  engine::Color pressed_{};  // the pressed face as set (a change meanwhile is the game's)
};

}  // namespace pegstorm
