#pragma once
// PointerGesture: one finger gesture played into the event system as a pointer sample a frame.
// The script player and the autoplayer both move the finger through it, so a tap or a drag is
// the same sequence of samples whoever makes it.
//
//   frame   tap (press and release in place)   drag (a swipe is a drag between two points)
//   0       up at the start (the finger moves)  up at the start
//   1       down                                down
//   2       up: a click                         down, 1/kMoves of the way to the end
//   3 ...                                       down, further towards the end
//   kMoves+1                                    down at the end
//   kMoves+2                                    up at the end
// Each sample goes through the event step of its frame, so from frame 2 on the pointer tells
// where frame 1's press landed (Landed). A drag's end may move while it runs (SetEnd: a target
// followed while the camera scrolls).
//
//   PointerGesture g = PointerGesture::Drag(from, to);
//   each frame at the input step: if (g.frame() == 2 && !g.Landed(target)) ...; g.Step();

#include "engine/core/math.h"
#include "engine/scene/fwd.h"

namespace pegstorm {

class PointerGesture {
 public:
  static constexpr int kMoves = 8;  // frames of movement between a drag's press and release
  enum class Kind { None, Tap, Drag };

  PointerGesture() = default;
  static PointerGesture Tap(engine::Vector2 at);
  static PointerGesture Drag(engine::Vector2 from, engine::Vector2 to);

  Kind kind() const { return kind_; }
  bool Active() const { return kind_ != Kind::None; }
  int frame() const { return frame_; }  // samples given so far
  engine::Vector2 start() const { return start_; }
  engine::Vector2 end() const { return end_; }
  void SetEnd(engine::Vector2 to) { end_ = to; }

  // Injects this frame's sample (nothing once it is over); true when that was its last.
  bool Step();
  // Whether the press (handled by an earlier frame's event step) landed on `target`, a part of
  // it or an element it lies in.
  static bool Landed(const engine::GameObject& target);
  // The object the press landed on, or nullptr.
  static engine::GameObject* PressedOn();
  // Whether a finger at screen point `p` would land on `target` or a part of it (nothing drawn
  // over it there).
  static bool Reaches(const engine::GameObject& target, engine::Vector2 p);
  // A screen point of the interface element `target` where a finger lands on it: its centre,
  // else the middle of a strip along one of its edges that nothing covers (a badge may lie over
  // half a button). False when it is covered at every point tried or off the screen.
  static bool VisiblePart(const engine::GameObject& target, engine::Vector2& out);

 private:
  Kind kind_ = Kind::None;
  int frame_ = 0;
  engine::Vector2 start_, end_;
};

}  // namespace pegstorm
