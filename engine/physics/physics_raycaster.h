#pragma once
// PhysicsRaycaster: lets the pointer event system find colliders under the pointer, so board
// objects (pillars, panels) receive pointer events like interface graphics do. Each sample casts
// the event camera's ray through the pointer (Physics::RaycastAll) over the layers that are in
// both the camera's culling mask and eventMask, nearest first.
//
//   auto* r = boardCamera->gameObject().AddComponent<PhysicsRaycaster>();  // uses that camera
//   r->SetEventCamera(otherCamera);                                       // or a given one

#include <vector>

#include "engine/physics/physics.h"
#include "engine/ui/raycaster.h"

namespace engine {

class PhysicsRaycaster : public BaseRaycaster {
 public:
  PhysicsRaycaster() = default;
  PhysicsRaycaster(const PhysicsRaycaster& o);
  PhysicsRaycaster& operator=(const PhysicsRaycaster&) = delete;

  void Raycast(const PointerEventData& e, std::vector<RaycastResult>& out) override;
  // The camera given, else the Camera on this object.
  Camera* eventCamera() const override;
  void SetEventCamera(Camera* cam);
  int eventMask() const { return eventMask_; }  // bit n: layer n is tested
  void SetEventMask(int mask) { eventMask_ = mask; }

  // Template fields: "eventMask".
  void LoadFields(const nlohmann::json& fields) override;

 private:
  WeakPtr<Camera> camera_;
  int eventMask_ = -1;
  std::vector<PhysicsRaycastHit> hits_;  // reused each sample
};

}  // namespace engine
