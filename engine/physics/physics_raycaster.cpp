/*
 * Turns a pointer position into a camera ray, collects the colliders it meets through
 * Physics::RaycastAll and appends them as RaycastResults in that call's nearest-first order. The
 * camera supplies the ray, the depth range and half of the layer mask; eventMask_ supplies the
 * other half.
 */
#include "engine/physics/physics_raycaster.h"

#include <nlohmann/json.hpp>

#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/json_fields.h"
#include "engine/scene/game_object.h"

namespace engine {

PhysicsRaycaster::PhysicsRaycaster(const PhysicsRaycaster& o)
    : BaseRaycaster(o), eventMask_(o.eventMask_) {}

Camera* PhysicsRaycaster::eventCamera() const {
  if (Camera* c = camera_.Get()) return c;
  return IsAttached() ? gameObject().GetComponent<Camera>() : nullptr;
}

void PhysicsRaycaster::SetEventCamera(Camera* cam) {
  camera_ = cam;
}

void PhysicsRaycaster::Raycast(const PointerEventData& e, std::vector<RaycastResult>& out) {
  Camera* cam = eventCamera();
  // With no usable camera, out is left as it came.
  if (!cam || !cam->isActiveAndEnabled()) return;
  const Rect px = cam->pixelRect();
  if (e.position.x < px.x || e.position.y < px.y || e.position.x > px.x + px.width ||
      e.position.y > px.y + px.height)
    return;
  const Ray ray = cam->ScreenPointToRay(e.position);
  // The ray starts on the near plane; the far plane is this far along the camera's axis.
  const Vector3 fwd = cam->transform().forward();
  const float along = Vector3::Dot(ray.direction, fwd);
  const float span = cam->farClipPlane() - cam->nearClipPlane();
  // Dividing by the cosine turns depth along the axis into length along a slanted ray: a span of
  // 80 at cosine 0.8 gives 100. The threshold avoids dividing by zero.
  const float maxDistance = along > 1e-6f ? span / along : span;
  hits_.clear();
  Physics::RaycastAll(ray, maxDistance, cam->cullingMask() & eventMask_, hits_);
  // Adds back the stretch before the near plane, so distances count from the camera: near 0.4 at
  // cosine 0.8 adds 0.5.
  const float nearOffset = cam->nearClipPlane() / (along > 1e-6f ? along : 1.0f);
  int index = 0;
  for (const PhysicsRaycastHit& h : hits_) {
    RaycastResult r;
    r.gameObject = h.gameObject;
    r.module = this;
    r.distance = h.distance + nearOffset;
    r.index = index++;
    r.worldPosition = h.point;
    r.screenPosition = e.position;
    out.push_back(r);
  }
}

void PhysicsRaycaster::LoadFields(const nlohmann::json& f) {
  if (f.is_object()) ReadInt(f, "eventMask", eventMask_);
}

}  // namespace engine
