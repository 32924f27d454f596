/*
 * Plays a tap or a drag as pointer samples and tells which object a screen point belongs to. Tap
 * and Drag only store the kind and the points; each Step injects the sample for the current frame
 * number, and the kind falls back to None with the release. The event system has to take its own
 * step between two calls of Step, since PressedOn and Landed read the press from its pointer data.
 * Reaches and VisiblePart raycast instead and need no gesture.
 */
#include "play/pointer_gesture.h"

#include <vector>

#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_pointer.h"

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
  // With kMoves at 8, f = 2 gives move 1 and t = 1/8, f = 9 gives move 8 and t = 1, and f = 10
  // releases. A tap skips the branch and releases at f = 2.
  const int move = f - 1;  // a drag: 1 ... kMoves, then the release
  if (kind_ == Kind::Drag && move <= kMoves) {
    const float t = static_cast<float>(move) / static_cast<float>(kMoves);
    // The path is taken towards the end as it is now, so after SetEnd the remaining samples head
    // for the new point.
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
  // The test goes both ways: a press may hit a label inside the button, or a parent that takes the
  // input for it.
  return hit && (hit->transform().IsChildOf(&target.transform()) ||
                 target.transform().IsChildOf(&hit->transform()));
}

bool PointerGesture::Reaches(const engine::GameObject& target, engine::Vector2 p) {
  engine::PointerEventData e;
  e.position = p;
  static std::vector<engine::RaycastResult> hits;  // reused: no allocation once warm
  engine::EventSystem::RaycastAll(e, hits);
  const engine::GameObject* top = hits.empty() ? nullptr : hits.front().gameObject;
  return top && (top->transform().IsChildOf(&target.transform()) ||
                 target.transform().IsChildOf(&top->transform()));
}

bool PointerGesture::VisiblePart(const engine::GameObject& target, engine::Vector2& out) {
  // the centre first, then a fifth in from each edge: bottom, top, left, right
  static constexpr engine::Vector2 kParts[] = {
      {0.5f, 0.5f}, {0.5f, 0.2f}, {0.5f, 0.8f}, {0.2f, 0.5f}, {0.8f, 0.5f}};
  const auto onScreen = [](engine::Vector2 p) {
    return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(engine::Screen::width()) &&
           p.y < static_cast<float>(engine::Screen::height());
  };
  for (engine::Vector2 at : kParts) {
    engine::Vector2 p;
    // The order matters: p is only used once the projection has succeeded, and the raycast comes
    // last. out stays untouched when every part fails.
    if (engine::UiPointer::ScreenPointOf(target, p, nullptr, at) && onScreen(p) &&
        Reaches(target, p)) {
      out = p;
      return true;
    }
  }
  return false;
}

}  // namespace pegstorm
