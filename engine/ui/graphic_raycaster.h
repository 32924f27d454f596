#pragma once
// GraphicRaycaster: the pointer hit test of the canvas on its object. It walks the canvas's tree
// in drawing order and reports every graphic that is a raycast target, is not under a group that
// stops raycasts, and whose rectangle covers the pointer as seen through the event camera. Graphics
// of a nested canvas with its own raycaster are left to that raycaster.
//
// The game derives from it to choose the event camera of panels drawn in the board's space:
// override eventCamera(). The walk reuses its buffers; a warm raycast allocates nothing.

#include <vector>

#include "engine/scene/object.h"
#include "engine/ui/detail/ui_node.h"
#include "engine/ui/raycaster.h"

namespace engine {

class GraphicRaycaster : public BaseRaycaster {
 public:
  GraphicRaycaster() = default;
  GraphicRaycaster(const GraphicRaycaster& o) : BaseRaycaster(o) {}
  ~GraphicRaycaster() override;

  void Raycast(const PointerEventData& e, std::vector<RaycastResult>& out) override;
  // Overlay: nullptr. Camera canvas: its camera. World canvas: its camera, else the main camera.
  Camera* eventCamera() const override;
  int sortOrderPriority() const override;
  int renderOrderPriority() const override;

  // The canvas on this object (nullptr when there is none).
  Canvas* canvas() const;

 protected:
  void Awake() override;

 private:
  struct Frame;
  void Walk(Transform& t, const Frame& parent, bool isCanvasRoot, int sortingLayer,
            int sortingOrder, const PointerEventData& e, std::vector<RaycastResult>& out);

  mutable detail::Fresh<WeakPtr<Canvas>> canvas_;
  detail::Fresh<bool> registered_;
  // per-raycast state
  Vector3 rayOrigin_{}, rayDir_{};
  Vector3 camPos_{}, camFwd_{};
  float farClip_ = 0;
  bool hasCamera_ = false;
  int depthCounter_ = 0;
  int firstResult_ = 0;
};

}  // namespace engine
