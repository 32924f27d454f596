/*
 * Picks the camera for hit tests: TargetCamera while it is alive, else the base class's, which is
 * remembered for the calls after it.
 */
#include "ui/vela_graphic_raycaster.h"

#include "engine/scene/game_object.h"

namespace pegstorm {

void VelaGraphicRaycaster::Awake() {
  engine::GraphicRaycaster::Awake();
  canvas = gameObject().GetComponent<engine::Canvas>();
}

engine::Camera* VelaGraphicRaycaster::eventCamera() const {
  if (engine::Camera* cam = TargetCamera.Get()) return cam;
  engine::Camera* cam = engine::GraphicRaycaster::eventCamera();
  TargetCamera = cam;
  return cam;
}

}  // namespace pegstorm
