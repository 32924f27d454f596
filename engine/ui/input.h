#pragma once
// Input: the primary pointer as game code polls it (mouse or first touch). The pointer event
// system fills it at the input step of each frame from the samples it was given.
//
//   if (Input::GetMouseButtonDown(0)) downPos = Vector2(Input::mousePosition());

#include "engine/core/math.h"

namespace engine {

class Input {
 public:
  // Pixels, origin bottom-left, z = 0. The last known position.
  static Vector3 mousePosition() { return {position_.x, position_.y, 0}; }
  // Held at the end of this frame's samples.
  static bool GetMouseButton(int button) { return button == 0 && held_; }
  // Pressed / released during this frame (both can be true for a quick tap).
  static bool GetMouseButtonDown(int button) { return button == 0 && down_; }
  static bool GetMouseButtonUp(int button) { return button == 0 && up_; }
  // 1 while the pointer is held (a touch screen's finger count), else 0.
  static int touchCount() { return held_ ? 1 : 0; }
  // Scroll steps of this frame: x is 0; y > 0 towards the top of what is shown (wheel up, the
  // Up and PageUp keys), y < 0 towards the bottom.
  static Vector2 mouseScrollDelta() { return {0, scroll_}; }

 private:
  friend class EventSystem;
  friend struct EventSystemSteps;
  static inline Vector2 position_{};
  static inline bool held_ = false, down_ = false, up_ = false;
  static inline float scroll_ = 0;
};

}  // namespace engine
