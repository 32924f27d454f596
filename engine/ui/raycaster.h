#pragma once
// BaseRaycaster: something the pointer event system asks "what is under this screen point?".
// Graphic raycasters test a canvas's graphics; a physics raycaster (added by the board) tests
// colliders through a camera. Live raycasters (enabled, on active objects) are asked every sample
// and their hits merged front to back:
//   1. different raycasters with different event cameras: the camera drawn later (higher depth)
//   2. higher sortOrderPriority (overlay canvases: their sorting order; others: lowest)
//   3. higher renderOrderPriority
//   4. higher sorting layer, then higher sorting order of the hit
//   5. same raycaster: higher depth (drawn later)
//   6. nearer to the camera
//   7. later in the hierarchy (a later sibling is drawn over an earlier one)
// A derived class that overrides OnEnable/OnDisable calls the base's.

#include <climits>
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

class BaseRaycaster : public Behaviour {
 public:
  ~BaseRaycaster() override;

  // Appends the hits at `e.position`; any order (the event system sorts).
  virtual void Raycast(const PointerEventData& e, std::vector<RaycastResult>& out) = 0;
  // The camera that sees what this raycaster tests (nullptr for overlays).
  virtual Camera* eventCamera() const = 0;
  virtual int sortOrderPriority() const { return INT_MIN; }
  virtual int renderOrderPriority() const { return INT_MIN; }

  // Live raycasters in the order they came alive. Valid until one is enabled or disabled.
  static const std::vector<BaseRaycaster*>& All();
  // True when `a` is in front of `b` (the order above).
  static bool InFront(const RaycastResult& a, const RaycastResult& b);

 protected:
  BaseRaycaster() = default;
  BaseRaycaster(const BaseRaycaster& o) : Behaviour(o) {}
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool listed_ = false;
};

}  // namespace engine
