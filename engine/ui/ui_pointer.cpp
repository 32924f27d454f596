/*
 * Turns objects into screen pixels and plays pointer input at them. ScreenPointOf finds the pixel,
 * and Click and Drag feed it through Sample, which injects one pointer state and then runs one
 * step. The EventSystem decides what is hit, so the object returned by Click may differ from the
 * one asked for.
 */
#include "engine/ui/ui_pointer.h"

#include <vector>

#include "engine/core/debug.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
// Starts at the object itself, so a canvas on `go` wins over one above it.
Canvas* NearestCanvas(const GameObject& go) {
  for (const Transform* t = &go.transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) return c;
  return nullptr;
}
}  // namespace

bool UiPointer::ScreenPointOf(const GameObject& go, Vector2& out, const Camera* camera,
                              Vector2 at) {
  Canvas::UpdateAll();
  auto* rt = go.GetComponent<RectTransform>();
  Canvas* canvas = NearestCanvas(go);
  if (rt && canvas) {
    // Bring the rectangles from the canvas down in step first (top-down, each reads its parent's
    // final size): nothing may have drawn or raycast them since a parent moved or a window opened.
    std::vector<const RectTransform*> chain;
    for (const RectTransform* r = rt; r; r = r->parentRect()) chain.push_back(r);
    // The returned position is dropped on purpose: the read itself makes localPosition follow a
    // resized parent.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->anchoredPosition();
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    // Corners 0, 1 and 3 are bottom-left, top-left and bottom-right, so `at` runs along two edges
    // from corner 0: (0.25, 1) is a quarter of the way along the top edge.
    const Vector3 centre =
        at.x == 0.5f && at.y == 0.5f
            ? (corners[0] + corners[2]) * 0.5f
            : corners[0] + (corners[3] - corners[0]) * at.x + (corners[1] - corners[0]) * at.y;
    // The camera the canvas's hits are tested through: its raycaster's, else the canvas's own.
    const Camera* cam = nullptr;
    // A raycaster that has no event camera does not end the search; the walk goes on up to the
    // root.
    for (const Transform* t = &canvas->transform(); t && !cam; t = t->parent())
      if (auto* r = t->gameObject().GetComponent<GraphicRaycaster>()) cam = r->eventCamera();
    if (!cam && canvas->rootCanvas()->EffectiveMode() != RenderMode::ScreenSpaceOverlay)
      cam = canvas->rootCanvas()->worldCamera();
    if (!cam) {
      out = {centre.x, centre.y};  // overlay: world units are screen pixels
      return true;
    }
    const Vector3 s = cam->WorldToScreenPoint(centre);
    out = {s.x, s.y};
    return true;
  }
  // `camera` matters only from here on; an element under a canvas has already returned with its
  // canvas's camera.
  if (!camera) camera = Camera::main();
  if (!camera) return false;
  const Vector3 s = camera->WorldToScreenPoint(go.transform().position());
  out = {s.x, s.y};
  return true;
}

void UiPointer::Sample(Vector2 position, bool down, const StepFn& step) {
  EventSystem::InjectPointer(position, down);
  if (step)
    step();
  else
    EventSystem::Step();
}

GameObject* UiPointer::Click(const GameObject& go, const StepFn& step, const Camera* camera) {
  Vector2 p;
  if (!ScreenPointOf(go, p, camera)) {
    Debug::LogWarning("UiPointer: no screen point for " + go.name());
    return nullptr;
  }
  // Moving there with the button up first makes the next sample a fresh press at this point.
  Sample(p, false, step);
  Sample(p, true, step);
  // Read before the release, and held weakly because handlers run by the release step may destroy
  // the object.
  WeakPtr<GameObject> hit(EventSystem::Pointer().rawPointerPress());
  Sample(p, false, step);
  return hit.Get();
}

GameObject* UiPointer::Click(std::string_view path, const StepFn& step) {
  GameObject* go = Scene::Find(path);
  if (!go) {
    Debug::LogWarning("UiPointer: no object at " + std::string(path));
    return nullptr;
  }
  return Click(*go, step);
}

void UiPointer::Drag(Vector2 from, Vector2 to, int moves, const StepFn& step) {
  // At least one move, which also keeps the division below from being by zero.
  if (moves < 1) moves = 1;
  Sample(from, false, step);
  Sample(from, true, step);
  // Starts at 1 because the press already sampled `from`. With 4 moves from x = 0 to 100 the held
  // samples are at 25, 50, 75 and 100, and the release repeats 100.
  for (int i = 1; i <= moves; ++i)
    Sample(Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(moves)), true, step);
  Sample(to, false, step);
}

}  // namespace engine
