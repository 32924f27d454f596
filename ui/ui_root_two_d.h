#pragma once
// UIRootTwoD: the interface root of the scene. It holds one canvas per window layer (children
// "NormalPanel", "ModalPanel", "TipsPanel", "SystemPanel") and the interface camera (child
// "UICamera"), and survives scene loads. A second root destroys itself.

#include <string_view>

#include "engine/render/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "ui/window_type.h"

namespace pegstorm {

class UIRootTwoD : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "UIRootTwoD";
  UIRootTwoD() = default;
  UIRootTwoD(const UIRootTwoD&) = delete;

  // The live root, or nullptr.
  static UIRootTwoD* Instance() { return instance_.Get(); }

  engine::WeakPtr<engine::Canvas> normalCanvas;
  engine::WeakPtr<engine::Canvas> modalCanvas;
  engine::WeakPtr<engine::Canvas> tipCanvas;
  engine::WeakPtr<engine::Canvas> systemCanvas;
  engine::WeakPtr<engine::Camera> camera;  // screen <-> interface conversions

  // The layer canvas of a window type (nullptr for another value or a missing canvas).
  engine::Canvas* CanvasOf(WindowType winType) const;
  // Re-parents a window under its layer's canvas (local placement kept).
  void SortWindow(engine::Transform& winTransform, WindowType winType);

 protected:
  void Awake() override;

 private:
  static inline engine::WeakPtr<UIRootTwoD> instance_{};
};

}  // namespace pegstorm
