#pragma once
// Graphic: the base of everything an interface canvas draws (Image, Text, RichText). It carries
// the colour and whether the pointer can hit it (raycastTarget). A graphic is hit where its
// RectTransform's rectangle (times hitScale) covers the pointer, unless a CanvasGroup above it
// stops raycasts.

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/detail/ui_node.h"
#include "engine/ui/fwd.h"

namespace engine {

class Graphic : public Behaviour {
 public:
  ~Graphic() override;
  // Images and labels have no frame step (a subclass that adds one returns true again).
  bool HasFrameSteps() const override { return false; }

  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  // Keeps the colour and sets its alpha.
  void SetAlpha(float a) { color_.a = a; }
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }
  // The hit rectangle is the drawn one scaled by this about the pivot (default 1, 1). A button
  // drawn smaller while held sets the inverse, so a press near its edge still ends on it.
  Vector2 hitScale() const { return hitScale_; }
  void SetHitScale(Vector2 s) { hitScale_ = s; }

  RectTransform* rectTransform() const;
  // The nearest canvas at or above this object, or nullptr.
  Canvas* canvas() const;
  // Place in its canvas's drawing order from the last raycast walk (higher draws later, on
  // top); -1 before the first walk.
  int depth() const { return depth_.value; }
  // Colour alpha times the alpha of the canvas groups above it (what a drawer multiplies in).
  float InheritedAlpha() const;

  // Refines a hit inside the rectangle (`local` is relative to the pivot). Default: every point.
  virtual bool IsRaycastLocationValid(Vector2 local) const {
    (void)local;
    return true;
  }

  // Template fields: "color" ([r, g, b, a] or "#RRGGBBAA"), "raycastTarget".
  void LoadFields(const nlohmann::json& fields) override;

 protected:
  Graphic() = default;
  Graphic(const Graphic&) = default;
  void Awake() override;

 private:
  friend class GraphicRaycaster;
  Color color_ = Color::white();
  bool raycastTarget_ = true;
  Vector2 hitScale_{1, 1};
  detail::Fresh<int> depth_{};
  detail::Fresh<bool> registered_;
  mutable detail::Fresh<WeakPtr<RectTransform>> rect_;
};

}  // namespace engine
