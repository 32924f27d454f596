#pragma once
// RectTransform: the rectangle of an interface element, laid out in its parent's rectangle.
//
// The anchors (anchorMin, anchorMax: fractions of the parent's rectangle, 0..1) give the part of
// the parent the element is attached to. The element's size is the anchors' span of the parent
// plus sizeDelta; its pivot (fraction of its own rectangle) sits at anchoredPosition from the
// pivot-weighted anchor point. Units are the parent's local units (canvas units under a canvas).
//
// It works with the object's Transform rather than replacing it: the Transform's localPosition is
// the pivot's place relative to the parent's pivot, kept equal to "anchor point +
// anchoredPosition". Code and tweens that move localPosition move the element; the next read of
// anchoredPosition takes the move over. When the parent's size changes, the element keeps its
// anchoredPosition and its localPosition follows (on the next read or raycast). z of localPosition
// is left alone.
//
// A root canvas in a screen mode drives its own rectangle (the screen in canvas units).

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/detail/ui_node.h"
#include "engine/ui/fwd.h"

namespace engine {

class RectTransform final : public Behaviour {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  RectTransform() = default;
  RectTransform(const RectTransform&) = default;
  ~RectTransform() override;
  bool HasFrameSteps() const override { return false; }  // layout data; canvases place it

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vector2 v) { anchorMin_ = v; }
  void SetAnchorMax(Vector2 v) { anchorMax_ = v; }
  void SetPivot(Vector2 v) { pivot_ = v; }
  void SetSizeDelta(Vector2 v) { sizeDelta_ = v; }
  // Pivot offset from the anchor point, in parent units (takes over any move of localPosition).
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 p);
  // Sets the size along one axis, keeping the anchors (sizeDelta absorbs the difference).
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // The rectangle in local units relative to the pivot (x = -pivot.x * width, ...).
  Rect rect() const;
  // World corners: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector3 out[4]) const;
  // The same two for a walk down the tree that carries each element's rectangle to its
  // children: `parentRect` is the parent's rect() (an empty one where the parent has no
  // RectTransform). rect() asks every rectangle above it again, and a canvas has many elements.
  Rect RectFor(const Rect& parentRect) const;
  void GetWorldCornersFor(const Rect& parentRect, Vector3 out[4]) const;
  // The parent's RectTransform, or nullptr at a root or under a plain object.
  RectTransform* parentRect() const;

  // Template fields: "anchorMin", "anchorMax", "pivot", "sizeDelta", "anchoredPosition"
  // (each [x, y]). When "anchoredPosition" is left out, the template's position stands.
  void LoadFields(const nlohmann::json& fields) override;

  // --- layout internals (canvas walk, layout groups) ---------------------------------------
  // Size from the parent's rectangle size.
  Vector2 SizeIn(Vector2 parentSize) const {
    return {(anchorMax_.x - anchorMin_.x) * parentSize.x + sizeDelta_.x,
            (anchorMax_.y - anchorMin_.y) * parentSize.y + sizeDelta_.y};
  }
  Rect RectIn(Vector2 parentSize) const {
    Vector2 s = SizeIn(parentSize);
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
  }
  // Brings localPosition and anchoredPosition into agreement for a parent of rectangle
  // `parentRect`, and returns the local position.
  Vector3 SyncIn(const Rect& parentRect) const { return SyncIn(parentRect, transform()); }
  // The same with the object's Transform at hand (the raycast walk has it).
  Vector3 SyncIn(const Rect& parentRect, Transform& t) const;

 protected:
  void Awake() override;

 private:
  friend class Canvas;
  friend class GraphicRaycaster;
  Rect ParentRectValue() const;
  Vector2 AnchorPoint(const Rect& parentRect) const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  // The anchored position and the localPosition last written for it: a localPosition that differs
  // from it was moved by someone else and is taken over.
  mutable Vector2 anchored_{};
  mutable Vector2 lastLocal_{};
  mutable bool synced_ = false;
  detail::Fresh<WeakPtr<Canvas>> drivenBy_;  // the canvas on this object, when it has one
  detail::Fresh<bool> registered_;
};

// Conversions between screen pixels and interface rectangles. `camera` is the event camera of the
// rectangle's canvas; nullptr for an overlay (world units are screen pixels).
class RectTransformUtility {
 public:
  // The screen point of a world point.
  static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
  // Where the pointer ray through `screen` meets the rectangle's plane, in its local units
  // relative to its pivot (what anchoredPosition of a child with a centred anchor would be, up to
  // the anchor's offset). False when the ray runs along the plane or meets it behind the camera.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                 const Camera* camera, Vector2& local);
  // The same point in world units.
  static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                 const Camera* camera, Vector3& world);
  // True when the screen point lies inside the rectangle.
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen,
                                           const Camera* camera);
};

}  // namespace engine
