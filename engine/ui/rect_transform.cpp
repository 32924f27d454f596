/*
 * Works out a rectangle from its parent's rectangle, its anchors, pivot and size, and keeps the
 * Transform's local position in step with the anchored offset. Sizes are computed on demand, while
 * position is reconciled by SyncIn, which compares the Transform with the last position it saw to
 * tell an outside move from a changed parent. The utility functions at the end cast a screen point
 * onto the rectangle's plane and test it in local space.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/detail/json_read.h"

namespace engine {

RectTransform::~RectTransform() {
  if (registered_.value) detail::UiNodes::Unset(&gameObject(), this);
}

void RectTransform::Awake() {
  detail::UiNodes::Set(&gameObject(), this);
  registered_.value = true;
}

RectTransform* RectTransform::parentRect() const {
  Transform* p = transform().parent();
  return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

// Without a parent rectangle the result is empty, so anchors add nothing to size or position.
Rect RectTransform::ParentRectValue() const {
  RectTransform* p = parentRect();
  return p ? p->rect() : Rect{};
}

// A driven root takes its size from the canvas, which ends the climb through the parents. The
// pivot sits at local (0, 0): a size of 800 with pivot 0.5 starts at x = -400.
Rect RectTransform::rect() const {
  if (Canvas* c = drivenBy_.value.Get(); c && c->DrivesRootRect()) {
    Vector2 s = c->RootSize();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
  }
  return RectIn(ParentRectValue().size());
}

// Same result as rect() for a caller that already holds the parent's rectangle, which saves the
// climb.
Rect RectTransform::RectFor(const Rect& parentRect) const {
  if (Canvas* c = drivenBy_.value.Get(); c && c->DrivesRootRect()) {
    Vector2 s = c->RootSize();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
  }
  return RectIn(parentRect.size());
}

Vector2 RectTransform::AnchorPoint(const Rect& pr) const {
  // The pivot-weighted point between the two anchors, relative to the parent's pivot.
  return {pr.x + math::Lerp(anchorMin_.x, anchorMax_.x, pivot_.x) * pr.width,
          pr.y + math::Lerp(anchorMin_.y, anchorMax_.y, pivot_.y) * pr.height};
}

// Returns the local position after reconciling it. Say the anchor is at 100 and the offset is 20,
// so x is 120. If the anchor moves to 150 while x is still 120, x becomes 170; if x was set to 130
// from outside, the offset becomes 30 instead.
Vector3 RectTransform::SyncIn(const Rect& parentRect, Transform& t) const {
  Vector3 local = t.localPosition();
  // The canvas drives this rectangle, so anchors and offset have no say in its position.
  if (Canvas* c = drivenBy_.value.Get(); c && c->DrivesRootRect()) return local;
  const Vector2 anchor = AnchorPoint(parentRect);
  const Vector2 now{local.x, local.y};
  if (!synced_ || now != lastLocal_) {
    // first sight, or moved through the Transform: the position stands, the offset follows
    anchored_ = now - anchor;
    lastLocal_ = now;
    synced_ = true;
    return local;
  }
  Vector2 want = anchor + anchored_;
  if (want != now) {
    local.x = want.x;
    local.y = want.y;
    t.SetLocalPosition(local);
  }
  lastLocal_ = want;
  return local;
}

// Syncs first, so a move made directly on the Transform shows up in the offset returned.
Vector2 RectTransform::anchoredPosition() const {
  SyncIn(ParentRectValue());
  return anchored_;
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
  const Vector2 anchor = AnchorPoint(ParentRectValue());
  anchored_ = p;
  // Starting from the current position keeps z, which anchoring does not touch.
  Vector3 local = transform().localPosition();
  local.x = anchor.x + p.x;
  local.y = anchor.y + p.y;
  transform().SetLocalPosition(local);
  // Recording the position just written stops the next sync from taking it for an outside move.
  lastLocal_ = {local.x, local.y};
  synced_ = true;
}

// Anchors that span the parent already supply part of the size: spanning all of a 400 wide parent,
// a size of 300 needs a sizeDelta of -100.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const Vector2 ps = ParentRectValue().size();
  if (axis == Axis::Horizontal)
    sizeDelta_.x = size - (anchorMax_.x - anchorMin_.x) * ps.x;
  else
    sizeDelta_.y = size - (anchorMax_.y - anchorMin_.y) * ps.y;
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  GetWorldCornersFor(ParentRectValue(), out);
}

void RectTransform::GetWorldCornersFor(const Rect& parentRect, Vector3 out[4]) const {
  // The corners go through the Transform, so its position must be current before they are
  // computed.
  SyncIn(parentRect);
  const Rect r = RectFor(parentRect);
  const Transform& t = transform();
  // Corners run bottom-left, top-left, top-right, bottom-right in local space.
  out[0] = t.TransformPoint({r.xMin(), r.yMin(), 0});
  out[1] = t.TransformPoint({r.xMin(), r.yMax(), 0});
  out[2] = t.TransformPoint({r.xMax(), r.yMax(), 0});
  out[3] = t.TransformPoint({r.xMax(), r.yMin(), 0});
}

void RectTransform::LoadFields(const nlohmann::json& f) {
  if (!f.is_object()) return;
  detail::ReadVec2(f, "anchorMin", anchorMin_, "RectTransform");
  detail::ReadVec2(f, "anchorMax", anchorMax_, "RectTransform");
  detail::ReadVec2(f, "pivot", pivot_, "RectTransform");
  detail::ReadVec2(f, "sizeDelta", sizeDelta_, "RectTransform");
  Vector2 ap;
  if (auto it = f.find("anchoredPosition"); it != f.end()) {
    if (ReadVector2(*it, ap)) {
      // The parent is already built (templates build parents first) but the position is only
      // applied once the tree is awake and sized; keep the offset and let the first sync place it.
      anchored_ = ap;
      // Marked as synced at the present position, so the next sync sees no outside move and
      // applies the loaded offset rather than overwriting it.
      synced_ = true;
      lastLocal_ = {transform().localPosition().x, transform().localPosition().y};
    } else {
      Debug::LogWarning("RectTransform: anchoredPosition must be [x, y]");
    }
  }
}

// ---------------------------------------------------------------------------------------------
// RectTransformUtility
// ---------------------------------------------------------------------------------------------
Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 world) {
  // With no camera, world x and y are already screen pixels.
  if (!camera) return {world.x, world.y};
  const Vector3 s = camera->WorldToScreenPoint(world);
  return {s.x, s.y};
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                              Vector2 screen, const Camera* camera,
                                                              Vector3& world) {
  Ray ray = camera ? camera->ScreenPointToRay(screen) : Ray{{screen.x, screen.y, 0}, {0, 0, 1}};
  // Both updates must come before the Transform is read below, or the plane could be a stale one.
  Canvas::UpdateAll();      // screen canvases placed for the current screen and cameras
  rect.anchoredPosition();  // and this rectangle's Transform in step
  const Transform& t = rect.transform();
  const Vector3 normal = t.rotation() * Vector3::forward();
  const float along = Vector3::Dot(ray.direction, normal);
  // The ray runs almost parallel to the plane, and dividing by this value would give no usable
  // point.
  if (std::fabs(along) < 1e-8f) return false;
  const float d = Vector3::Dot(t.position() - ray.origin, normal) / along;
  // A hit behind the camera does not count. Without a camera the ray starts at z = 0 and the plane
  // may lie on either side of it.
  if (camera && d < 0) return false;
  world = ray.GetPoint(d);
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              Vector2 screen, const Camera* camera,
                                                              Vector2& local) {
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screen, camera, world)) return false;
  // Local space undoes rotation and scale, so the result compares directly with rect().
  const Vector3 l = rect.transform().InverseTransformPoint(world);
  local = {l.x, l.y};
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen,
                                                        const Camera* camera) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screen, camera, local)) return false;
  const Rect r = rect.rect();
  // All four edges count as inside.
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace engine
