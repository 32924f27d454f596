/*
 * Finds the layer canvases and the camera by child name when the root wakes, then maps window
 * types to canvases and moves windows under them. The canvas pointers start empty, and a window
 * whose canvas is empty keeps its parent.
 */
#include "ui/ui_root_two_d.h"

#include "engine/core/debug.h"
#include "engine/scene/game_object.h"
#include "framework/util.h"

namespace pegstorm {

void UIRootTwoD::Awake() {
  // A root already being destroyed does not count, so a new one can take over from it. A refused
  // duplicate returns before it touches instance_.
  if (UIRootTwoD* other = instance_.Get(); other && other != this && !other->IsDestroying()) {
    engine::Debug::Log("UIRootTwoD: an interface root exists already; " + gameObject().name() +
                       " is destroyed");
    engine::GameObject::Destroy(&gameObject());
    return;
  }
  instance_ = this;
  normalCanvas = Util::GetChildControl<engine::Canvas>(&gameObject(), "NormalPanel");
  modalCanvas = Util::GetChildControl<engine::Canvas>(&gameObject(), "ModalPanel");
  tipCanvas = Util::GetChildControl<engine::Canvas>(&gameObject(), "TipsPanel");
  systemCanvas = Util::GetChildControl<engine::Canvas>(&gameObject(), "SystemPanel");
  camera = Util::GetChildControl<engine::Camera>(&gameObject(), "UICamera");
  gameObject().SetDontDestroyOnLoad();
}

engine::Canvas* UIRootTwoD::CanvasOf(WindowType winType) const {
  switch (winType) {
    case WindowType::Normal:
      return normalCanvas.Get();
    case WindowType::Modal:
      return modalCanvas.Get();
    case WindowType::Tips:
      return tipCanvas.Get();
    case WindowType::System:
      return systemCanvas.Get();
  }
  // Reached only by a number cast to WindowType that is none of its enumerators.
  return nullptr;
}

void UIRootTwoD::SortWindow(engine::Transform& winTransform, WindowType winType) {
  if (engine::Canvas* canvas = CanvasOf(winType))
    winTransform.SetParent(&canvas->transform(), false);
}

}  // namespace pegstorm
