/*
 * Ties interface component types to the names templates use, and holds the PointerEventData
 * getters that need the full object and camera types. The two camera getters go through the
 * raycaster stored in a raycast result, so a result without one gives no camera.
 */
#include "engine/ui/ui.h"

#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"

namespace engine {

namespace {
template <typename T>
void Reg(const char* name) {
  // A name already taken is skipped, so repeated calls change nothing and the first registration
  // stands.
  if (!ComponentRegistry::IsRegistered(name)) ComponentRegistry::Register<T>(name);
}
}  // namespace

void RegisterUiComponents() {
  Reg<RectTransform>("RectTransform");
  Reg<Canvas>("Canvas");
  Reg<CanvasScaler>("CanvasScaler");
  Reg<CanvasGroup>("CanvasGroup");
  Reg<GraphicRaycaster>("GraphicRaycaster");
  Reg<Text>("Text");
  Reg<Image>("Image");
  Reg<RichText>("RichText");
  Reg<Button>("Button");
  Reg<EventTrigger>("EventTrigger");
  Reg<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  Reg<VerticalLayoutGroup>("VerticalLayoutGroup");
  Reg<Shadow>("Shadow");
  Reg<Outline>("Outline");
}

// The pointer's objects and their event cameras (defined here to keep pointer_event_data.h
// light: it only declares GameObject).
GameObject* PointerEventData::pointerEnter() const {
  return enter_.Get();
}
GameObject* PointerEventData::pointerPress() const {
  return press_.Get();
}
GameObject* PointerEventData::rawPointerPress() const {
  return rawPress_.Get();
}
GameObject* PointerEventData::pointerDrag() const {
  return drag_.Get();
}

// Uses the hit recorded at the press, so dragging onto another canvas does not change this camera;
// enterEventCamera follows the current hit.
Camera* PointerEventData::pressEventCamera() const {
  return pointerPressRaycast.module ? pointerPressRaycast.module->eventCamera() : nullptr;
}

Camera* PointerEventData::enterEventCamera() const {
  return pointerCurrentRaycast.module ? pointerCurrentRaycast.module->eventCamera() : nullptr;
}

}  // namespace engine
