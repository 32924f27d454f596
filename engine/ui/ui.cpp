#include "engine/ui/ui.h"

#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"

namespace engine {

namespace {
template <typename T>
void Reg(const char* name) {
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
}

// Event cameras of the pointer's objects (defined here to keep pointer_event_data.h light).
Camera* PointerEventData::pressEventCamera() const {
  return pointerPressRaycast.module ? pointerPressRaycast.module->eventCamera() : nullptr;
}

Camera* PointerEventData::enterEventCamera() const {
  return pointerCurrentRaycast.module ? pointerCurrentRaycast.module->eventCamera() : nullptr;
}

}  // namespace engine
