#pragma once
// Input: the primary pointer as game code polls it (mouse or first touch). The pointer event
// system fills it at the input step of each frame from the samples it was given.
//
//   if (Input::GetMouseButtonDown(0)) downPos = Vector2(Input::mousePosition());

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

// The keys the game reads (the window layer turns its key presses into these).
enum class KeyCode { Escape = 1, P = 2 };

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
  // Pressed during this frame (a held key's repeats are not presses).
  static bool GetKeyDown(KeyCode key) { return (keysDown_ & Bit(key)) != 0; }
  // Whether the window has the keyboard focus (true until the window layer says otherwise), and
  // whether that changed during this frame.
  static bool applicationFocus() { return focus_; }
  static bool FocusChanged() { return focusChanged_; }

 private:
  friend class EventSystem;
  friend struct EventSystemSteps;
  static inline Vector2 position_{};
  static inline bool held_ = false, down_ = false, up_ = false;
  static inline float scroll_ = 0;
  static constexpr std::uint32_t Bit(KeyCode key) { return 1u << static_cast<int>(key); }
  static inline std::uint32_t keysDown_ = 0;
  static inline bool focus_ = true, focusChanged_ = false;
};

}  // namespace engine
