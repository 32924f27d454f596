#pragma once
// Camera: a scene component that looks along its object's forward axis (+z) and maps the world to
// the screen. Perspective (vertical field of view in degrees) or orthographic (orthographicSize is
// half the view height in world units). The view covers `rect` of the screen, a normalized
// viewport (0..1 on each axis, origin bottom-left).
//
// Screen points are pixels with the origin at the bottom-left corner; their z is the distance in
// world units from the camera along its forward axis (the camera's depth axis, not the ray length).
// The camera's scale is ignored.
//
// Live cameras (enabled, on active objects) are kept in a list sorted by `depth` (lower depth draws
// first); Camera::main() is the first of them tagged "MainCamera".
//
//   Camera* cam = go->AddComponent<Camera>();
//   Vector3 s = cam->WorldToScreenPoint(p);        // s.z = depth in front of the camera
//   Vector3 w = cam->ScreenToWorldPoint({x, y, 22});
//   Ray r = cam->ScreenPointToRay({x, y});

#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Behaviour {
 public:
  Camera() = default;
  Camera(const Camera& o);
  ~Camera() override;

  // --- projection --------------------------------------------------------------------------
  bool orthographic() const { return orthographic_; }
  void SetOrthographic(bool on) { orthographic_ = on; }
  float fieldOfView() const { return fieldOfView_; }            // vertical, degrees
  void SetFieldOfView(float deg);                               // clamped to [0.01, 179]
  float orthographicSize() const { return orthographicSize_; }  // half height, world units
  void SetOrthographicSize(float s) { orthographicSize_ = s; }
  float nearClipPlane() const { return near_; }
  float farClipPlane() const { return far_; }
  void SetNearClipPlane(float d) { near_ = d; }
  void SetFarClipPlane(float d) { far_ = d; }
  Rect rect() const { return rect_; }  // normalized viewport
  void SetRect(Rect r) { rect_ = r; }
  // The viewport in screen pixels (of the current Screen size).
  Rect pixelRect() const;
  float pixelWidth() const { return pixelRect().width; }
  float pixelHeight() const { return pixelRect().height; }
  float aspect() const;  // pixel width / pixel height

  // --- drawing settings --------------------------------------------------------------------
  float depth() const { return depth_; }
  void SetDepth(float d);                           // re-sorts AllCameras()
  int cullingMask() const { return cullingMask_; }  // bit n set: layer n is drawn
  void SetCullingMask(int mask) { cullingMask_ = mask; }
  bool DrawsLayer(int layer) const {
    return layer >= 0 && layer < 32 && (static_cast<unsigned>(cullingMask_) >> layer & 1u) != 0;
  }
  CameraClearFlags clearFlags() const { return clearFlags_; }
  void SetClearFlags(CameraClearFlags f) { clearFlags_ = f; }
  Color backgroundColor() const { return background_; }
  void SetBackgroundColor(Color c) { background_ = c; }

  // --- conversions (use the camera's current transform and the current Screen size) --------
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;  // 0..1 over the viewport, z = depth
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  // The ray from the camera through a screen point, starting on the near plane.
  Ray ScreenPointToRay(Vector2 screen) const;

  // --- the live cameras ---------------------------------------------------------------------
  // Enabled cameras on active objects, by depth (ties: the order they came alive). The list is
  // valid until a camera is enabled, disabled or re-sorted.
  static const std::vector<Camera*>& AllCameras();
  // The first live camera tagged "MainCamera", or nullptr.
  static Camera* main();

  // Template fields: "orthographic", "fieldOfView", "orthographicSize", "nearClipPlane",
  // "farClipPlane", "rect" [x, y, w, h], "depth", "cullingMask", "clearFlags" (name),
  // "backgroundColor".
  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Half extents of the view at distance 1 (perspective) or absolute (orthographic).
  Vector2 HalfExtents() const;

  bool orthographic_ = false;
  float fieldOfView_ = 60;
  float orthographicSize_ = 5;
  float near_ = 0.3f;
  float far_ = 1000;
  Rect rect_{0, 0, 1, 1};
  float depth_ = 0;
  int cullingMask_ = -1;
  CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
  Color background_{0.19f, 0.30f, 0.47f, 0};
  bool listed_ = false;
};

std::string_view EnumName(CameraClearFlags f);
bool EnumParse(std::string_view text, CameraClearFlags& out);

// Registers "Camera" for templates. Safe to call more than once.
void RegisterCameraComponents();

}  // namespace engine
