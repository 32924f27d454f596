#pragma once
// UiPointer: presses interface elements and scene objects by name through the real pointer path
// (samples into the EventSystem, one frame step each), for tests and the autoplayer. Nothing here
// calls a handler directly: a press that another element covers lands on that element.
//
//   UiPointer::Click("Win_MainWindow/MainBottom/btn Pillars/imgBG");   // press and release
//   UiPointer::Drag(from, to, 6);                                      // screen pixels
//
// `step` runs one frame; it defaults to EventSystem::Step alone. Game tests pass a step that runs
// Application::Frame so the whole frame follows each sample.

#include <functional>
#include <string_view>

#include "engine/core/math.h"
#include "engine/scene/fwd.h"
#include "engine/ui/fwd.h"

namespace engine {

class UiPointer {
 public:
  using StepFn = std::function<void()>;

  // Screen pixel at the centre of an element's rectangle (through its canvas's event camera), or
  // of an object's world position seen by `camera` when it has no rectangle. False when the
  // object has neither a rectangle under a canvas nor a camera to see it by. `at` picks another
  // point of the rectangle: (0, 0) its bottom-left corner, (1, 1) its top-right.
  static bool ScreenPointOf(const GameObject& go, Vector2& out, const Camera* camera = nullptr,
                            Vector2 at = {0.5f, 0.5f});

  // Finds the object at a scene path (Scene::Find; a full path from a root) and clicks its
  // centre: move there (up), press, release, one step each. Returns the object the press hit (the
  // front-most raycast result), or nullptr when the path is missing or nothing was hit.
  static GameObject* Click(std::string_view path, const StepFn& step = {});
  static GameObject* Click(const GameObject& go, const StepFn& step = {},
                           const Camera* camera = nullptr);
  // Press at `from`, move in `moves` equal steps to `to` (one step each), release there.
  static void Drag(Vector2 from, Vector2 to, int moves = 5, const StepFn& step = {});
  // One sample and one step.
  static void Sample(Vector2 position, bool down, const StepFn& step = {});
};

}  // namespace engine
