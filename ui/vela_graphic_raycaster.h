#pragma once
// VelaGraphicRaycaster: the pointer raycaster of interface panels drawn in the board's space. Its
// owner may set TargetCamera (the board camera); otherwise the canvas's usual event camera is
// used and remembered there. The hit test is the interface's usual graphic raycast through that
// camera (its buffers are reused, so a warm raycast allocates nothing).

#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"

namespace pegstorm {

class VelaGraphicRaycaster : public engine::GraphicRaycaster {
 public:
  VelaGraphicRaycaster() = default;
  VelaGraphicRaycaster(const VelaGraphicRaycaster& o)
      : engine::GraphicRaycaster(o), TargetCamera(o.TargetCamera) {}

  mutable engine::WeakPtr<engine::Camera> TargetCamera;
  engine::Canvas* canvas = nullptr;  // of its own object, taken when it comes alive

  engine::Camera* eventCamera() const override;

 protected:
  void Awake() override;
};

}  // namespace pegstorm
