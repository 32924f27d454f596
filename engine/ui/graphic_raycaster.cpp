#include "engine/ui/graphic_raycaster.h"

#include <cmath>

#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// A node's placement in the world as an affine map: world = c0 * x + c1 * y + c2 * z + origin.
// A matrix rather than position/rotation/scale so that non-uniform scales under rotations compose
// exactly as the Transform chain does.
struct GraphicRaycaster::Frame {
  Vector3 c0{1, 0, 0}, c1{0, 1, 0}, c2{0, 0, 1};
  Vector3 origin{};
  Rect rect{};
  bool blocks = true;

  Vector3 Apply(Vector3 v) const { return c0 * v.x + c1 * v.y + c2 * v.z + origin; }
  // This frame followed by a child's local position, rotation and scale.
  Frame Child(Vector3 lp, Quaternion q, Vector3 s) const {
    Frame f;
    f.origin = Apply(lp);
    if (q.x == 0 && q.y == 0 && q.z == 0) {  // most interface elements are not rotated
      f.c0 = c0 * s.x;
      f.c1 = c1 * s.y;
      f.c2 = c2 * s.z;
      return f;
    }
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    const Vector3 r0{1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)};
    const Vector3 r1{2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)};
    const Vector3 r2{2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)};
    f.c0 = (c0 * r0.x + c1 * r0.y + c2 * r0.z) * s.x;
    f.c1 = (c0 * r1.x + c1 * r1.y + c2 * r1.z) * s.y;
    f.c2 = (c0 * r2.x + c1 * r2.y + c2 * r2.z) * s.z;
    return f;
  }
};

namespace {
float Det(Vector3 a, Vector3 b, Vector3 c) {
  return Vector3::Dot(a, Vector3::Cross(b, c));
}
}  // namespace

GraphicRaycaster::~GraphicRaycaster() {
  if (registered_.value) detail::UiNodes::Unset(&gameObject(), this);
}

void GraphicRaycaster::Awake() {
  detail::UiNodes::Set(&gameObject(), this);
  registered_.value = true;
}

Canvas* GraphicRaycaster::canvas() const {
  Canvas* c = canvas_.value.Get();
  if (!c || c->IsDestroying()) {
    c = gameObject().GetComponent<Canvas>();
    canvas_.value = c;
  }
  return c;
}

Camera* GraphicRaycaster::eventCamera() const {
  Canvas* c = canvas();
  if (!c) return nullptr;
  Canvas* root = c->rootCanvas();
  switch (root->renderMode()) {
    case RenderMode::ScreenSpaceOverlay:
      return nullptr;
    case RenderMode::ScreenSpaceCamera:
      return root->worldCamera();
    case RenderMode::WorldSpace: {
      if (Camera* cam = c->worldCamera()) return cam;
      if (Camera* cam = root->worldCamera()) return cam;
      return Camera::main();
    }
  }
  return nullptr;
}

int GraphicRaycaster::sortOrderPriority() const {
  Canvas* c = canvas();
  if (c && c->rootCanvas()->EffectiveMode() == RenderMode::ScreenSpaceOverlay)
    return c->sortingOrder();
  return INT_MIN;
}

int GraphicRaycaster::renderOrderPriority() const {
  return INT_MIN;  // ties between canvases fall to hierarchy order
}

void GraphicRaycaster::Raycast(const PointerEventData& e, std::vector<RaycastResult>& out) {
  Canvas* c = canvas();
  if (!c || !c->isActiveAndEnabled()) return;
  Canvas* root = c->rootCanvas();
  root->UpdatePlacement();
  if (root != c) c->UpdatePlacement();

  const RenderMode mode = root->EffectiveMode();
  Camera* cam = mode == RenderMode::ScreenSpaceOverlay ? nullptr : eventCamera();
  if (cam) {
    if (!cam->isActiveAndEnabled() || !cam->pixelRect().Contains(e.position)) return;
    const Ray r = cam->ScreenPointToRay(e.position);
    rayOrigin_ = r.origin;
    rayDir_ = r.direction;
    camPos_ = cam->transform().position();
    camFwd_ = cam->transform().forward();
    farClip_ = cam->farClipPlane();
    hasCamera_ = true;
  } else {
    if (mode == RenderMode::WorldSpace) return;  // a world canvas needs a camera to be seen
    // Overlays live in screen pixels: the pointer looks straight down z at its pixel.
    rayOrigin_ = {e.position.x, e.position.y, 0};
    rayDir_ = {0, 0, 1};
    hasCamera_ = false;
  }

  // The frame of the canvas's parent: world placement, rectangle and inherited raycast switch.
  Frame parent;
  Transform& ct = c->transform();
  if (Transform* p = ct.parent()) {
    parent.origin = p->position();
    const Quaternion q = p->rotation();
    const Vector3 s = p->lossyScale();
    parent.c0 = q * Vector3{s.x, 0, 0};
    parent.c1 = q * Vector3{0, s.y, 0};
    parent.c2 = q * Vector3{0, 0, s.z};
    if (auto* prt = p->gameObject().GetComponent<RectTransform>()) parent.rect = prt->rect();
    parent.blocks = CanvasGroup::AllowsRaycasts(p->gameObject());
  }
  depthCounter_ = 0;
  firstResult_ = static_cast<int>(out.size());
  Walk(ct, parent, true, c->sortingLayer(), c->sortingOrder(), e, out);
}

void GraphicRaycaster::Walk(Transform& t, const Frame& parent, bool isCanvasRoot, int sortingLayer,
                            int sortingOrder, const PointerEventData& e,
                            std::vector<RaycastResult>& out) {
  GameObject& go = t.gameObject();
  if (!go.activeInHierarchy()) return;
  const detail::UiNode* node = detail::UiNodes::Find(&go);
  if (!isCanvasRoot && node && node->canvas && node->raycaster && node->raycaster != this &&
      node->raycaster->isActiveAndEnabled())
    return;  // a nested canvas with its own raycaster answers for its graphics

  Vector3 lp = t.localPosition();
  Rect rect{};
  if (node && node->rect) {
    lp = node->rect->SyncIn(parent.rect, t);
    Canvas* driver = node->rect->drivenBy_.value.Get();
    rect = driver && driver->DrivesRootRect() ? node->rect->rect()
                                              : node->rect->RectIn(parent.rect.size());
  }
  Frame f = parent.Child(lp, t.localRotation(), t.localScale());
  f.rect = rect;
  f.blocks = parent.blocks;
  if (node && node->group && node->group->enabled())
    f.blocks = (node->group->ignoreParentGroups || parent.blocks) && node->group->blocksRaycasts;

  if (node && node->graphic && node->graphic->enabled() && !node->graphic->IsDestroying()) {
    Graphic* g = node->graphic;
    g->depth_.value = depthCounter_++;
    if (g->raycastTarget() && f.blocks) {
      // Solve origin + dir * d = f.origin + c0 * x + c1 * y for (x, y, d): the pointer ray meets
      // the element's plane at local (x, y).
      const Vector3 b = rayOrigin_ - f.origin;
      const Vector3 nd = -rayDir_;
      const float det = Det(f.c0, f.c1, nd);
      if (std::fabs(det) > 1e-12f) {
        const float inv = 1 / det;
        const float x = Det(b, f.c1, nd) * inv;
        const float y = Det(f.c0, b, nd) * inv;
        const Vector2 hs = g->hitScale();
        if (x >= rect.x * hs.x && x <= rect.xMax() * hs.x && y >= rect.y * hs.y &&
            y <= rect.yMax() * hs.y) {
          const float d = Det(f.c0, f.c1, b) * inv;
          const Vector3 world = rayOrigin_ + rayDir_ * d;
          const float depth = hasCamera_ ? Vector3::Dot(world - camPos_, camFwd_) : 0;
          const bool inView = !hasCamera_ || (d >= 0 && depth <= farClip_);
          if (inView && g->IsRaycastLocationValid({x, y})) {
            RaycastResult r;
            r.gameObject = &go;
            r.module = this;
            r.distance = hasCamera_ ? Vector3::Distance(world, camPos_) : 0;
            r.index = static_cast<int>(out.size()) - firstResult_;
            r.depth = g->depth_.value;
            r.sortingLayer = sortingLayer;
            r.sortingOrder = sortingOrder;
            r.worldPosition = world;
            r.screenPosition = e.position;
            out.push_back(r);
          }
        }
      }
    }
  }
  // index-based: the walk itself never changes the tree, but keep it robust
  const auto& children = t.children();
  for (std::size_t i = 0; i < children.size(); ++i)
    Walk(*children[i], f, false, sortingLayer, sortingOrder, e, out);
}

}  // namespace engine
