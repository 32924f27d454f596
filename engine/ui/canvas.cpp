/*
 * Places and scales root screen canvases and works out the combined alpha and input switches of
 * nested groups. An enabled canvas sits in one shared list, which UpdateAll walks to call
 * UpdatePlacement. Placement takes the mode from EffectiveMode, the pixels per unit from the
 * scaler on the same object, and then sets the transform's position, rotation and local scale in
 * turn. Group queries share one upward walk over the hierarchy and store nothing, so a changed
 * switch or alpha counts from the next query.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/detail/json_read.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Canvas
// ---------------------------------------------------------------------------------------------
namespace {
// Holds raw pointers, so a canvas must leave the list before it dies; OnDisable and the destructor
// both see to that, with listed_ telling whether there is anything to remove.
std::vector<Canvas*>& LiveCanvases() {
  static std::vector<Canvas*> list;
  return list;
}
}  // namespace

Canvas::~Canvas() {
  if (listed_.value) std::erase(LiveCanvases(), this);
  // Other components of the object may already be gone: touch none (the RectTransform's link
  // to this canvas is weak).
  if (registered_.value) detail::UiNodes::Unset(&gameObject(), this);
}

void Canvas::Awake() {
  // Every element carries a RectTransform; a canvas made in code gets one here.
  auto* rt = gameObject().GetComponent<RectTransform>();
  if (!rt) rt = gameObject().AddComponent<RectTransform>();
  rt->drivenBy_.value = this;
  detail::UiNodes::Set(&gameObject(), this);
  registered_.value = true;
}

void Canvas::OnEnable() {
  // The flag keeps a canvas from being listed twice, which would leave its place in the order
  // ambiguous and update it twice per pass.
  if (!listed_.value) LiveCanvases().push_back(this);
  listed_.value = true;
  UpdatePlacement();
}

void Canvas::OnDisable() {
  if (listed_.value) std::erase(LiveCanvases(), this);
  listed_.value = false;
}

const std::vector<Canvas*>& Canvas::AllCanvases() {
  return LiveCanvases();
}

void Canvas::UpdateAll() {
  // UpdatePlacement must not enable or disable a canvas: that would change the list while this
  // loop is walking it.
  for (Canvas* c : LiveCanvases()) c->UpdatePlacement();
}

Camera* Canvas::worldCamera() const {
  // Runs only while no camera is held. A failed search is not remembered, so a camera object
  // created later is still found, at the price of a new search on each call until then.
  if (!camera_ && !cameraPath_.empty() && IsAttached()) {
    Transform* t = gameObject().transform().root()->Find(cameraPath_);
    GameObject* go = t ? &t->gameObject() : Scene::Find(cameraPath_);
    if (go) camera_ = go->GetComponent<Camera>();
  }
  return camera_.Get();
}

void Canvas::SetWorldCamera(Camera* c) {
  camera_ = c;
  // Without this, passing null would not last: the next worldCamera() would look the old path up
  // again.
  cameraPath_.clear();
}

float Canvas::scaleFactor() const {
  if (auto* s = gameObject().GetComponent<CanvasScaler>(); s && s->enabled())
    return s->ScaleFactor();
  return 1;
}

bool Canvas::isRootCanvas() const {
  for (Transform* p = transform().parent(); p; p = p->parent())
    if (p->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() {
  Canvas* top = this;
  for (Transform* p = transform().parent(); p; p = p->parent())
    if (auto* c = p->gameObject().GetComponent<Canvas>()) top = c;
  return top;
}

RenderMode Canvas::EffectiveMode() const {
  if (renderMode_ == RenderMode::ScreenSpaceCamera) {
    Camera* cam = worldCamera();
    // This fallback is also what lets RootSize and UpdatePlacement use worldCamera() without a
    // null check once they have seen ScreenSpaceCamera.
    if (!cam || !cam->isActiveAndEnabled()) return RenderMode::ScreenSpaceOverlay;
  }
  return renderMode_;
}

bool Canvas::DrivesRootRect() const {
  return renderMode_ != RenderMode::WorldSpace && isRootCanvas();
}

Vector2 Canvas::RootSize() const {
  const float s = scaleFactor();
  if (EffectiveMode() == RenderMode::ScreenSpaceCamera) {
    Rect p = worldCamera()->pixelRect();
    return {p.width / s, p.height / s};
  }
  // A 540-pixel-wide screen at scale 0.72 gives 540 / 0.72 = 750 units across.
  return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

// The transform's position is where the pivot lies, so the pivot's fraction of the view is what
// gets placed: on a 1080-pixel-wide overlay, pivot x 0.5 lands at 540.
void Canvas::UpdatePlacement() {
  if (!DrivesRootRect()) return;
  auto* rt = gameObject().GetComponent<RectTransform>();
  const Vector2 pivot = rt ? rt->pivot() : Vector2{0.5f, 0.5f};
  const float s = scaleFactor();
  Transform& t = transform();
  float worldPerUnit = s;  // overlay: world units are screen pixels
  if (EffectiveMode() == RenderMode::ScreenSpaceCamera) {
    Camera* cam = worldCamera();
    const float d = planeDistance_;
    t.SetPosition(cam->ViewportToWorldPoint({pivot.x, pivot.y, d}));
    t.SetRotation(cam->transform().rotation());
    // World height of the view at the canvas plane. An orthographic size is half the height; in
    // perspective it grows with distance: d = 100 and a 60 degree field of view give 2 * 100 *
    // tan(30°), about 115.5.
    const float viewHeight = cam->orthographic()
                                 ? 2 * cam->orthographicSize()
                                 : 2 * d * std::tan(cam->fieldOfView() * 0.5f * math::kDeg2Rad);
    const float ph = cam->pixelHeight();
    // World units per pixel times pixels per canvas unit: a view 10 units high over 1000 pixels at
    // scale 2 gives 0.02. A viewport without height collapses the canvas to scale 0 instead of
    // dividing by zero.
    worldPerUnit = ph > 0 ? viewHeight / ph * s : 0;
  } else {
    t.SetPosition({pivot.x * static_cast<float>(Screen::width()),
                   pivot.y * static_cast<float>(Screen::height()), 0});
    t.SetRotation(Quaternion::identity());
  }
  // Only the local scale can be set, so the parent's scale is divided out: 0.72 wanted under a
  // parent scaled by 2 becomes 0.36. A parent axis of 0 cannot be undone, and the value is then
  // used as it is.
  Vector3 ps = t.parent() ? t.parent()->lossyScale() : Vector3::one();
  auto div = [](float a, float b) { return b != 0 ? a / b : a; };
  t.SetLocalScale({div(worldPerUnit, ps.x), div(worldPerUnit, ps.y), div(worldPerUnit, ps.z)});
}

void Canvas::LoadFields(const nlohmann::json& f) {
  if (!f.is_object()) return;
  detail::ReadEnum(f, "renderMode", renderMode_, "Canvas");
  ReadFloat(f, "planeDistance", planeDistance_);
  ReadInt(f, "sortingOrder", sortingOrder_);
  ReadInt(f, "sortingLayer", sortingLayer_);
  // Only the path is stored; worldCamera() does the search when the camera is first needed.
  ReadString(f, "worldCamera", cameraPath_);
}

// ---------------------------------------------------------------------------------------------
// CanvasScaler
// ---------------------------------------------------------------------------------------------
float CanvasScaler::ScaleFactor() const {
  float s = constantScaleFactor;
  if (uiScaleMode == ScaleMode::ScaleWithScreenSize && referenceResolution.x > 0 &&
      referenceResolution.y > 0) {
    // Blending logarithms treats doubling and halving as equal and opposite: ratios 2 and 0.5 at
    // match 0.5 give 1 and -1, which blend to 0 and a scale of 1, where a plain average would give
    // 1.25.
    const float w = std::log2(static_cast<float>(Screen::width()) / referenceResolution.x);
    const float h = std::log2(static_cast<float>(Screen::height()) / referenceResolution.y);
    const float m = math::Clamp01(matchWidthOrHeight);
    // match 0 is exactly width / reference width (no round trip through the logarithm)
    s = m == 0   ? static_cast<float>(Screen::width()) / referenceResolution.x
        : m == 1 ? static_cast<float>(Screen::height()) / referenceResolution.y
                 : std::exp2(math::Lerp(w, h, m));
  }
  // Callers divide by the result, so a zero, negative or non-finite scale, such as from a screen
  // of width 0, becomes 1.
  return s > 0 && std::isfinite(s) ? s : 1;
}

void CanvasScaler::LoadFields(const nlohmann::json& f) {
  if (!f.is_object()) return;
  detail::ReadEnum(f, "uiScaleMode", uiScaleMode, "CanvasScaler");
  detail::ReadVec2(f, "referenceResolution", referenceResolution, "CanvasScaler");
  ReadFloat(f, "matchWidthOrHeight", matchWidthOrHeight);
  ReadFloat(f, "scaleFactor", constantScaleFactor);
  ReadFloat(f, "referencePixelsPerUnit", referencePixelsPerUnit);
}

// ---------------------------------------------------------------------------------------------
// CanvasGroup
// ---------------------------------------------------------------------------------------------
CanvasGroup::~CanvasGroup() {
  if (registered_.value) detail::UiNodes::Unset(&gameObject(), this);
}

void CanvasGroup::Awake() {
  detail::UiNodes::Set(&gameObject(), this);
  registered_.value = true;
}

namespace {
// Visits the enabled groups from `go` upwards until one ignores its parents; `visit` returns
// false to stop early.
template <typename F>
void ForGroupsUp(const GameObject& go, F&& visit) {
  for (const Transform* t = &go.transform(); t; t = t->parent()) {
    bool stop = false;
    // over the components in place: a list of them would allocate for every graphic drawn
    for (const auto& c : t->gameObject().components()) {
      auto* g = dynamic_cast<CanvasGroup*>(c.get());
      // A disabled group is passed over entirely, so its ignoreParentGroups does not end the walk
      // either.
      if (!g || c->IsDestroying() || !g->enabled()) continue;
      if (!visit(*g)) return;
      // Ends the climb only after this object's remaining components: other groups beside the
      // ignoring one still count.
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::InheritedAlpha(const GameObject& go) {
  float a = 1;
  ForGroupsUp(go, [&](const CanvasGroup& g) {
    // Two nested groups at 0.5 give 0.25; with no group the result stays 1.
    a *= g.alpha();
    return true;
  });
  return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject& go) {
  bool ok = true;
  // The assignment is intended: it records the switch and returns it, so the first group that is
  // off ends the walk with ok false.
  ForGroupsUp(go, [&](const CanvasGroup& g) { return ok = g.interactable; });
  return ok;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& go) {
  bool ok = true;
  ForGroupsUp(go, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts; });
  return ok;
}

void CanvasGroup::LoadFields(const nlohmann::json& f) {
  if (!f.is_object()) return;
  // Goes through SetAlpha for its clamp, so a template value of 1.5 is stored as 1.
  if (float a = alpha_; ReadFloat(f, "alpha", a)) SetAlpha(a);
  ReadBool(f, "interactable", interactable);
  ReadBool(f, "blocksRaycasts", blocksRaycasts);
  ReadBool(f, "ignoreParentGroups", ignoreParentGroups);
}

}  // namespace engine
