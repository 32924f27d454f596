#include "play/pointer_gesture.h"

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/event_system.h"

namespace pegstorm {

PointerGesture PointerGesture::Tap(engine::Vector2 at) {
  PointerGesture g;
  g.kind_ = Kind::Tap;
  g.start_ = g.end_ = at;
  return g;
}

PointerGesture PointerGesture::Drag(engine::Vector2 from, engine::Vector2 to) {
  PointerGesture g;
  g.kind_ = Kind::Drag;
  g.start_ = from;
  g.end_ = to;
  return g;
}

bool PointerGesture::Step() {
  if (kind_ == Kind::None) return false;
  const int f = frame_++;
  if (f == 0) {
    engine::EventSystem::InjectPointer(start_, false);
    return false;
  }
  if (f == 1) {
    engine::EventSystem::InjectPointer(start_, true);
    return false;
  }
  const int move = f - 1;  // a drag: 1 ... kMoves, then the release
  if (kind_ == Kind::Drag && move <= kMoves) {
    const float t = static_cast<float>(move) / static_cast<float>(kMoves);
    engine::EventSystem::InjectPointer(engine::Vector2::Lerp(start_, end_, t), true);
    return false;
  }
  engine::EventSystem::InjectPointer(end_, false);
  kind_ = Kind::None;
  return true;
}

engine::GameObject* PointerGesture::PressedOn() {
  return engine::EventSystem::Pointer().rawPointerPress();
}

bool PointerGesture::Landed(const engine::GameObject& target) {
  const engine::GameObject* hit = PressedOn();
  return hit && (hit->transform().IsChildOf(&target.transform()) ||
                 target.transform().IsChildOf(&hit->transform()));
}

}  // namespace pegstorm
