/*
 * Converts points between world, viewport and screen space, and keeps one list of enabled cameras
 * sorted by depth. World to screen goes through viewport coordinates, and the way back takes the
 * same two steps in reverse. Both directions work out the view extents and pixel rectangle anew on
 * each call, so a changed setting or screen size takes effect at once. The list holds plain
 * pointers without owning them, so a camera enters it on enable and must leave it on disable or
 * destruction.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/render/json_fields.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"

namespace engine {

namespace {
std::vector<Camera*>& Live() {
  static std::vector<Camera*> list;
  return list;
}

// A point on (or behind) the camera plane has no screen position; dividing by a tiny signed depth
// keeps the result finite and on the correct side instead of producing infinities.
float SafeDepth(float z) {
  constexpr float kMin = 1e-6f;
  if (std::fabs(z) >= kMin) return z;
  return z < 0 ? -kMin : kMin;
}
}  // namespace

// listed_ is deliberately not copied: the copy is not in the list yet, and a copied true would
// make its OnEnable return early and leave it out.
Camera::Camera(const Camera& o)
    : Behaviour(o),
      orthographic_(o.orthographic_),
      fieldOfView_(o.fieldOfView_),
      orthographicSize_(o.orthographicSize_),
      near_(o.near_),
      far_(o.far_),
      rect_(o.rect_),
      depth_(o.depth_),
      cullingMask_(o.cullingMask_),
      clearFlags_(o.clearFlags_),
      background_(o.background_) {}

Camera::~Camera() {
  // Removes the raw pointer if the camera is destroyed while still listed; otherwise the list
  // would keep a dangling entry.
  if (listed_) std::erase(Live(), this);
}

void Camera::SetFieldOfView(float deg) {
  // At 0 degrees the view would have no extent to divide by, and towards 180 the tangent grows
  // without bound.
  fieldOfView_ = math::Clamp(deg, 0.01f, 179.0f);
}

Rect Camera::pixelRect() const {
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());
  // A rect of {0.5, 0, 0.5, 1} on a 1920x1080 screen gives {960, 0, 960, 1080}, the right half.
  return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

float Camera::aspect() const {
  Rect p = pixelRect();
  return p.height > 0 ? p.width / p.height : 1.0f;
}

Vector2 Camera::HalfExtents() const {
  // Half the vertical angle gives the half height at distance 1: 60 degrees gives tan(30°), about
  // 0.577. The width follows from the aspect ratio.
  const float hy =
      orthographic_ ? orthographicSize_ : std::tan(fieldOfView_ * 0.5f * math::kDeg2Rad);
  return {hy * aspect(), hy};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Transform& t = transform();
  // Only position and rotation are undone, which is why the object's scale has no effect.
  Vector3 local = t.rotation().Inverse() * (world - t.position());
  Vector2 half = HalfExtents();
  float sx = half.x, sy = half.y;
  if (!orthographic_) {
    // The perspective view widens in proportion to depth. With a 90 degree field of view, a local
    // point (0, 5, 10) has sy = 10 and lands at viewport y = 0.5 + 0.5 * 5 / 10 = 0.75.
    const float z = SafeDepth(local.z);
    sx *= z;
    sy *= z;
  }
  // The returned z is the real depth, not the adjusted one, so a negative value still tells
  // callers that the point is behind the camera.
  return {0.5f + 0.5f * local.x / sx, 0.5f + 0.5f * local.y / sy, local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
  Vector2 half = HalfExtents();
  float sx = half.x, sy = half.y;
  if (!orthographic_) {
    sx *= v.z;
    sy *= v.z;
  }
  // Maps 0..1 back to -1..1 before scaling: y = 0.75 at depth 10 with a 90 degree view gives 0.5 *
  // 10 = 5, undoing WorldToViewportPoint.
  Vector3 local{(v.x * 2 - 1) * sx, (v.y * 2 - 1) * sy, v.z};
  const Transform& t = transform();
  return t.position() + t.rotation() * local;
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
  Rect p = pixelRect();
  return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
  Rect p = pixelRect();
  return {p.width != 0 ? (s.x - p.x) / p.width : 0, p.height != 0 ? (s.y - p.y) / p.height : 0,
          s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
  // Using near_ as the depth puts the origin on the near plane. A perspective view needs near_ to
  // be nonzero, since at 0 the origin equals the camera position and leaves no direction.
  const Vector3 origin = ScreenToWorldPoint({screen.x, screen.y, near_});
  if (orthographic_) return {origin, transform().forward()};
  return {origin, (origin - transform().position()).Normalized()};
}

void Camera::SetDepth(float d) {
  depth_ = d;
  if (!listed_) return;
  auto& list = Live();
  // The binary search needs a sorted list, so the camera has to come out before its new place is
  // looked up.
  std::erase(list, this);
  auto at = std::upper_bound(list.begin(), list.end(), depth_,
                             [](float v, const Camera* c) { return v < c->depth_; });
  list.insert(at, this);
}

void Camera::OnEnable() {
  if (listed_) return;
  auto& list = Live();
  // upper_bound finds the place after cameras of equal depth, so ties keep their order of
  // insertion.
  auto at = std::upper_bound(list.begin(), list.end(), depth_,
                             [](float v, const Camera* c) { return v < c->depth_; });
  list.insert(at, this);
  listed_ = true;
}

void Camera::OnDisable() {
  if (!listed_) return;
  std::erase(Live(), this);
  listed_ = false;
}

const std::vector<Camera*>& Camera::AllCameras() {
  return Live();
}

Camera* Camera::main() {
  for (Camera* c : Live())
    if (c->gameObject().CompareTag("MainCamera")) return c;
  return nullptr;
}

std::string_view EnumName(CameraClearFlags f) {
  switch (f) {
    case CameraClearFlags::Skybox:
      return "Skybox";
    case CameraClearFlags::SolidColor:
      return "SolidColor";
    case CameraClearFlags::Depth:
      return "Depth";
    case CameraClearFlags::Nothing:
      return "Nothing";
  }
  return "";
}

bool EnumParse(std::string_view text, CameraClearFlags& out) {
  for (auto f : {CameraClearFlags::Skybox, CameraClearFlags::SolidColor, CameraClearFlags::Depth,
                 CameraClearFlags::Nothing}) {
    if (EqualsIgnoreCase(EnumName(f), text)) {
      out = f;
      return true;
    }
  }
  return false;
}

void Camera::LoadFields(const nlohmann::json& f) {
  if (!f.is_object()) return;
  ReadBool(f, "orthographic", orthographic_);
  // Field of view and depth are read into locals and passed to their setters, so template values
  // are clamped and re-sorted like any others.
  if (float fov = fieldOfView_; ReadFloat(f, "fieldOfView", fov)) SetFieldOfView(fov);
  ReadFloat(f, "orthographicSize", orthographicSize_);
  ReadFloat(f, "nearClipPlane", near_);
  ReadFloat(f, "farClipPlane", far_);
  if (auto it = f.find("rect"); it != f.end()) {
    // Size and element types are checked first because get<float>() throws on a value that is not
    // a number.
    if (it->is_array() && it->size() == 4 &&
        std::all_of(it->begin(), it->end(), [](const auto& v) { return v.is_number(); }))
      rect_ = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
               (*it)[3].get<float>()};
    else
      Debug::LogWarning("Camera: \"rect\" must be [x, y, width, height]");
  }
  if (float d = depth_; ReadFloat(f, "depth", d)) SetDepth(d);
  ReadInt(f, "cullingMask", cullingMask_);
  if (std::string name; ReadString(f, "clearFlags", name) && !EnumParse(name, clearFlags_))
    Debug::LogWarning("Camera: unknown clearFlags " + name);
  if (auto it = f.find("backgroundColor"); it != f.end() && !ReadColor(*it, background_))
    Debug::LogWarning("Camera: bad backgroundColor");
}

void RegisterCameraComponents() {
  if (!ComponentRegistry::IsRegistered("Camera")) ComponentRegistry::Register<Camera>("Camera");
}

}  // namespace engine
