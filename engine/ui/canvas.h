#pragma once
// Canvas: the root of a tree of interface elements and how it is placed.
//
//   ScreenSpaceOverlay  drawn over every camera; one canvas unit = scaleFactor screen pixels, the
//                       world position of an element is its screen pixel position
//   ScreenSpaceCamera   a plane `planeDistance` in front of `worldCamera`, sized to fill that
//                       camera's view (no camera: treated as an overlay)
//   WorldSpace          an object of the world placed by its own Transform; pointers reach it
//                       through an event camera (its raycaster's, else worldCamera, else the main
//                       camera)
// A root canvas in a screen mode places its own Transform and drives its RectTransform's size
// (the screen, or the camera's viewport, in canvas units). Nested canvases are plain elements of
// their parent's layout, but their graphics belong to them (their own raycaster hits them).
//
// Front to back: overlay canvases above camera ones; then higher sortingLayer, then higher
// sortingOrder, then later in the hierarchy.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/detail/ui_node.h"
#include "engine/ui/fwd.h"

namespace engine {

class Canvas final : public Behaviour {
 public:
  Canvas() = default;
  Canvas(const Canvas&) = default;
  ~Canvas() override;

  RenderMode renderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode m) { renderMode_ = m; }
  // The camera of a ScreenSpaceCamera canvas (and the default event camera of a WorldSpace one).
  Camera* worldCamera() const;
  void SetWorldCamera(Camera* c);
  float planeDistance() const { return planeDistance_; }
  void SetPlaneDistance(float d) { planeDistance_ = d; }
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int o) { sortingOrder_ = o; }
  int sortingLayer() const { return sortingLayer_; }
  void SetSortingLayer(int l) { sortingLayer_ = l; }

  // Screen pixels per canvas unit (a CanvasScaler on the object, else 1).
  float scaleFactor() const;
  // No canvas above it in the hierarchy.
  bool isRootCanvas() const;
  Canvas* rootCanvas();
  // The mode in effect: a camera canvas without a live camera acts as an overlay.
  RenderMode EffectiveMode() const;

  // --- placement ----------------------------------------------------------------------------
  // True for a root canvas in a screen mode: it owns its position, rotation, scale and size.
  bool DrivesRootRect() const;
  // The driven size in canvas units (screen or camera viewport pixels / scaleFactor).
  Vector2 RootSize() const;
  // Places a root screen canvas for the current screen size and camera (idempotent, cheap).
  void UpdatePlacement();
  // Live canvases (enabled, active), in the order they came alive.
  static const std::vector<Canvas*>& AllCanvases();
  // UpdatePlacement of every live canvas (before a raycast, before drawing).
  static void UpdateAll();

  // Template fields: "renderMode" (name), "planeDistance", "sortingOrder", "sortingLayer",
  // "worldCamera" (path of the camera object: from the canvas's top object, else from the scene).
  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override { UpdatePlacement(); }

 private:
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  mutable WeakPtr<Camera> camera_;
  std::string cameraPath_;  // resolved on first use
  float planeDistance_ = 100;
  int sortingOrder_ = 0;
  int sortingLayer_ = 0;
  detail::Fresh<bool> registered_;
  detail::Fresh<bool> listed_;
};

}  // namespace engine
