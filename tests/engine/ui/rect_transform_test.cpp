// Rectangle layout: anchors, pivot and size against the parent; localPosition kept in step with
// anchoredPosition; canvases sizing themselves to the screen.

#include <nlohmann/json.hpp>

#include "engine/core/debug.h"
#include "engine/scene/prefab.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::uitest {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

struct LayoutCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
  Rect rect;         // expected local rectangle (relative to the pivot)
  Vector2 localPos;  // expected Transform localPosition (pivot relative to the parent's pivot)
};

// Parent: 400 x 200 with its pivot at its bottom-left corner, so the parent's rectangle spans
// (0, 0)..(400, 200) in its local units.
TEST_F(UiTest, AnchorsPivotAndSizeAgainstTheParent) {
  const LayoutCase cases[] = {
      {"centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {100, 50},
       {0, 0},
       {-50, -25, 100, 50},
       {200, 100}},
      {"centred, offset",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {100, 50},
       {10, -20},
       {-50, -25, 100, 50},
       {210, 80}},
      {"top-left corner, pivot top-left",
       {0, 1},
       {0, 1},
       {0, 1},
       {80, 40},
       {5, -5},
       {0, -40, 80, 40},
       {5, 195}},
      {"stretched full, inset 10",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {-20, -20},
       {0, 0},
       {-190, -90, 380, 180},
       {200, 100}},
      {"stretched across the bottom",
       {0, 0},
       {1, 0},
       {0.5f, 0},
       {0, 30},
       {0, 10},
       {-200, 0, 400, 30},
       {200, 10}},
      {"right edge, pivot right",
       {1, 0.5f},
       {1, 0.5f},
       {1, 0.5f},
       {60, 60},
       {-4, 0},
       {-60, -30, 60, 60},
       {396, 100}},
  };
  GameObject* parentGo = GameObject::Create("Parent");
  auto* parent = parentGo->AddComponent<RectTransform>();
  parent->SetPivot({0, 0});
  parent->SetSizeDelta({400, 200});
  parentGo->transform().SetPosition({1000, 500, 0});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* go = GameObject::Create(c.name, &parentGo->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchorMin(c.anchorMin);
    rt->SetAnchorMax(c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.sizeDelta);
    rt->SetAnchoredPosition(c.anchored);
    EXPECT_EQ(rt->rect(), c.rect);
    EXPECT_EQ(Vector2(go->transform().localPosition()), c.localPos);
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    const Vector3 base{1000 + c.localPos.x, 500 + c.localPos.y, 0};
    ExpectNear(corners[0], base + Vector3{c.rect.xMin(), c.rect.yMin(), 0});
    ExpectNear(corners[2], base + Vector3{c.rect.xMax(), c.rect.yMax(), 0});
  }
}

// Tweens and window code move localPosition; the rectangle follows and anchoredPosition takes the
// move over. A parent that changes size moves anchored children with their anchors.
TEST_F(UiTest, LocalPositionAndAnchoredPositionStayInStep) {
  GameObject* parentGo = GameObject::Create("Parent");
  auto* parent = parentGo->AddComponent<RectTransform>();
  parent->SetSizeDelta({400, 200});
  GameObject* go = GameObject::Create("Child", &parentGo->transform());
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetAnchorMin({1, 1});
  rt->SetAnchorMax({1, 1});
  rt->SetAnchoredPosition({-10, -10});
  EXPECT_EQ(go->transform().localPosition(), Vector3(190, 90, 0));

  go->transform().SetLocalPosition({150, 60, 7});  // a tween step
  EXPECT_EQ(rt->anchoredPosition(), Vector2(-50, -40));
  EXPECT_EQ(go->transform().localPosition().z, 7);

  parent->SetSizeDelta({600, 300});  // the parent grows: the child stays at its corner
  EXPECT_EQ(rt->anchoredPosition(), Vector2(-50, -40));
  Vector3 corners[4];
  rt->GetWorldCorners(corners);
  EXPECT_EQ(go->transform().localPosition(), Vector3(250, 110, 7));

  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 80);
  EXPECT_FLOAT_EQ(rt->rect().width, 80);
  rt->SetAnchorMin({0, 0});  // stretched horizontally now: sizeDelta absorbs the parent's width
  rt->SetAnchorMax({1, 0});
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 80);
  EXPECT_FLOAT_EQ(rt->sizeDelta().x, 80 - 600);
  EXPECT_FLOAT_EQ(rt->rect().width, 80);
}

// Root screen canvases size themselves to the screen in canvas units: 750 reference pixels across
// whatever the screen width, and sit over the screen's pixels.
TEST_F(UiTest, OverlayCanvasCoversTheScreenInReferenceUnits) {
  Screen::SetSize(540, 960);
  GameObject* canvasGo = MakeCanvas("Canvas");
  auto* canvas = canvasGo->GetComponent<Canvas>();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.72f);
  auto* rt = canvasGo->GetComponent<RectTransform>();
  EXPECT_NEAR(rt->rect().width, 750, 1e-3f);
  EXPECT_NEAR(rt->rect().height, 960 / 0.72f, 1e-2f);
  canvas->UpdatePlacement();
  Vector3 corners[4];
  rt->GetWorldCorners(corners);
  ExpectNear(corners[0], {0, 0, 0}, 1e-2f);
  ExpectNear(corners[2], {540, 960, 0}, 1e-2f);

  // an element anchored to the top-right corner follows a screen resize
  GameObject* badge = MakeBox("Badge", canvasGo, {-50, -50});
  auto* brt = badge->GetComponent<RectTransform>();
  brt->SetAnchorMin({1, 1});
  brt->SetAnchorMax({1, 1});
  brt->SetAnchoredPosition({-50, -50});
  Vector2 p;
  ASSERT_TRUE(UiPointer::ScreenPointOf(*badge, p));
  EXPECT_NEAR(p.x, 540 - 50 * 0.72f, 1e-2f);
  EXPECT_NEAR(p.y, 960 - 50 * 0.72f, 1e-2f);
  Screen::SetSize(1080, 1920);
  ASSERT_TRUE(UiPointer::ScreenPointOf(*badge, p));
  EXPECT_NEAR(p.x, 1080 - 50 * 1.44f, 1e-2f);
  EXPECT_NEAR(p.y, 1920 - 50 * 1.44f, 1e-2f);
}

TEST_F(UiTest, CameraCanvasFillsItsCameraView) {
  const bool projections[] = {false, true};
  for (bool ortho : projections) {
    SCOPED_TRACE(ortho ? "orthographic" : "perspective");
    GameObject* camGo = GameObject::Create("UICamera");
    camGo->transform().SetPosition({3, 1, -10});
    camGo->transform().SetEulerAngles({0, 30, 0});
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetOrthographic(ortho);
    GameObject* canvasGo = MakeCanvas("Canvas");
    auto* canvas = canvasGo->GetComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(cam);
    canvas->SetPlaneDistance(8);
    canvas->UpdatePlacement();
    Vector3 corners[4];
    canvasGo->GetComponent<RectTransform>()->GetWorldCorners(corners);
    ExpectNear(cam->WorldToScreenPoint(corners[0]), {0, 0, 8}, 2e-2f);
    ExpectNear(cam->WorldToScreenPoint(corners[2]), {750, 1334, 8}, 2e-2f);
    // the camera going away turns it into an overlay
    GameObject::DestroyImmediate(camGo);
    EXPECT_EQ(canvas->EffectiveMode(), RenderMode::ScreenSpaceOverlay);
    Scene::Clear();
  }
}

// The components load from templates by name, with their main fields.
TEST_F(UiTest, TemplatesBuildInterfaceTrees) {
  auto prefab = Prefab::Parse(R"({"name": "Win_Test", "components": [
      {"type": "Canvas", "fields": {"renderMode": "ScreenSpaceOverlay", "sortingOrder": 3}},
      {"type": "CanvasScaler", "fields": {"referenceResolution": [750, 1334]}},
      {"type": "GraphicRaycaster"},
      {"type": "CanvasGroup", "fields": {"alpha": 0.5, "interactable": false}}],
    "children": [
      {"name": "Title", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1],
          "pivot": [0.5, 1], "sizeDelta": [0, 80], "anchoredPosition": [0, -10]}},
        {"type": "Text", "fields": {"text": "Level:{0}", "fontSize": 30, "color": "#FF1C26FF",
          "alignment": "middlecenter", "horizontalOverflow": "Overflow", "raycastTarget": false}}]},
      {"name": "Bar", "components": [
        {"type": "Image", "fields": {"type": "Filled", "fillMethod": "Horizontal",
          "fillAmount": 1.5, "fillOrigin": 0, "color": [1, 1, 1, 0.5]}},
        {"type": "Button", "fields": {"interactable": false}},
        {"type": "EventTrigger"}]},
      {"name": "Float", "components": [{"type": "RichText", "fields": {"text": "+5"}}]},
      {"name": "Row", "components": [
        {"type": "HorizontalLayoutGroup", "fields": {"spacing": 4, "padding": [1, 2, 3, 4]}}]}
    ]})",
                              "test");
  ASSERT_TRUE(prefab);
  GameObject* win = Instantiate(*prefab);
  ASSERT_TRUE(win->GetComponent<Canvas>());
  EXPECT_EQ(win->GetComponent<Canvas>()->sortingOrder(), 3);
  EXPECT_FLOAT_EQ(win->GetComponent<CanvasGroup>()->alpha(), 0.5f);
  EXPECT_FALSE(win->GetComponent<CanvasGroup>()->interactable);

  auto* title = win->transform().Find("Title")->gameObject().GetComponent<Text>();
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), "Level:{0}");
  EXPECT_EQ(title->fontSize, 30);
  EXPECT_EQ(title->alignment, TextAnchor::MiddleCenter);
  EXPECT_EQ(title->horizontalOverflow, HorizontalWrapMode::Overflow);
  EXPECT_FALSE(title->raycastTarget());
  EXPECT_NEAR(title->color().g, 0x1C / 255.0f, 1e-4f);
  auto* trt = title->rectTransform();
  EXPECT_FLOAT_EQ(trt->rect().width, 750);  // stretched over the 750-unit canvas
  EXPECT_EQ(trt->anchoredPosition(), Vector2(0, -10));
  EXPECT_NEAR(title->transform().localPosition().y, 1334 / 2.0f - 10, 1e-3f);

  auto* bar = win->transform().Find("Bar")->gameObject().GetComponent<Image>();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->type, ImageType::Filled);
  EXPECT_EQ(bar->fillMethod, FillMethod::Horizontal);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 1);  // clamped
  EXPECT_FLOAT_EQ(bar->InheritedAlpha(), 0.25f);
  EXPECT_TRUE(bar->rectTransform());  // added when the graphic woke
  EXPECT_FALSE(bar->gameObject().GetComponent<Button>()->IsInteractable());
  auto* rich = win->transform().Find("Float")->gameObject().GetComponent<RichText>();
  ASSERT_TRUE(rich);
  EXPECT_EQ(rich->text(), "+5");
  EXPECT_FALSE(rich->raycastTarget());
  auto* row = win->transform().Find("Row")->gameObject().GetComponent<HorizontalLayoutGroup>();
  ASSERT_TRUE(row);
  EXPECT_FLOAT_EQ(row->spacing, 4);
  EXPECT_FLOAT_EQ(row->padding.bottom, 4);

  // a copy of the live tree is an equal, separate tree
  GameObject* copy = Instantiate(*win);
  auto* copyTitle = copy->transform().Find("Title")->gameObject().GetComponent<Text>();
  ASSERT_TRUE(copyTitle);
  EXPECT_NE(copyTitle, title);
  EXPECT_EQ(copyTitle->text(), "Level:{0}");
}

TEST_F(UiTest, BadTemplateFieldsWarnAndKeepDefaults) {
  LogCapture cap;
  GameObject* go = GameObject::Create("X");
  auto* img = go->AddComponent<Image>();
  img->LoadFields(nlohmann::json::parse(
      R"({"type": "Wobbly", "sprite": "Atlas/Nope/none", "color": [2], "fillAmount": "x"})"));
  EXPECT_EQ(img->type, ImageType::Simple);
  EXPECT_EQ(img->sprite(), nullptr);
  EXPECT_EQ(img->color(), Color::white());
  auto* rt = go->GetComponent<RectTransform>();
  rt->LoadFields(nlohmann::json::parse(R"({"pivot": "middle"})"));
  EXPECT_EQ(rt->pivot(), Vector2(0.5f, 0.5f));
  EXPECT_GE(cap.CountOf(LogLevel::Warning), 4u);
}

TEST_F(UiTest, NativeSizeComesFromTheSprite) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* go = MakeBox("Icon", canvas, {0, 0});
  auto* img = go->GetComponent<Image>();
  auto* rt = go->GetComponent<RectTransform>();
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  img->SetNativeSize();  // no sprite: nothing changes
  EXPECT_EQ(rt->anchorMax(), Vector2(1, 1));
  img->SetSprite(Sprite::Plain(Color::red(), 64, 32));
  img->SetNativeSize();
  EXPECT_EQ(rt->anchorMax(), Vector2(0, 0));
  EXPECT_EQ(rt->rect().size(), Vector2(64, 32));
}

// A layout group puts its children in a row with padding and spacing, in sibling order.
TEST_F(UiTest, LayoutGroupsPlaceChildrenInOrder) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* row = MakeBox("Row", canvas, {0, 0}, {300, 100}, false);
  auto* h = row->AddComponent<HorizontalLayoutGroup>();
  h->padding = {10, 0, 5, 0};
  h->spacing = 20;
  GameObject* a = MakeBox("A", row, {0, 0}, {50, 40});
  GameObject* b = MakeBox("B", row, {0, 0}, {60, 40});
  MakeBox("Hidden", row, {0, 0}, {999, 40})->SetActive(false);
  h->SetLayout();
  // row spans x -150..150, y -50..50 around its pivot
  EXPECT_EQ(Vector2(a->transform().localPosition()), Vector2(-150 + 10 + 25, 50 - 5 - 20));
  EXPECT_EQ(Vector2(b->transform().localPosition()), Vector2(-150 + 10 + 50 + 20 + 30, 25));
  auto* v = GameObject::Create("Col", &canvas->transform())->AddComponent<VerticalLayoutGroup>();
  (void)v;
}

}  // namespace
}  // namespace engine::uitest

namespace engine::uitest {
namespace {

// The tutorial finger's placement: a board point seen by one camera, turned into local units of a
// rectangle on a camera canvas; a child placed there lands on the same screen pixel.
TEST_F(UiTest, ScreenPointsConvertIntoRectangles) {
  Screen::SetSize(540, 960);
  GameObject* boardCamGo = GameObject::Create("PinballCamera");
  boardCamGo->transform().SetPosition({0, 4.75f, -22});
  auto* boardCam = boardCamGo->AddComponent<Camera>();
  boardCam->SetFieldOfView(30);
  GameObject* uiCamGo = GameObject::Create("UICamera");
  uiCamGo->transform().SetPosition({0, 0, -100});
  auto* uiCam = uiCamGo->AddComponent<Camera>();
  uiCam->SetOrthographic(true);

  GameObject* canvasGo = MakeCanvas("Canvas");
  auto* canvas = canvasGo->GetComponent<Canvas>();
  canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(uiCam);
  canvas->SetPlaneDistance(10);
  GameObject* root = MakeBox("FingerRoot", canvasGo, {30, -20}, {500, 700}, false);
  GameObject* finger = MakeBox("Finger", root, {0, 0}, {50, 50});
  canvas->UpdatePlacement();

  const Vector2 target = RectTransformUtility::WorldToScreenPoint(boardCam, {1, 2, 0});
  Vector2 local;
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(
      *root->GetComponent<RectTransform>(), target, uiCam, local));
  finger->GetComponent<RectTransform>()->SetAnchoredPosition(local);
  Vector2 shown;
  ASSERT_TRUE(UiPointer::ScreenPointOf(*finger, shown));
  EXPECT_NEAR(shown.x, target.x, 0.05f);
  EXPECT_NEAR(shown.y, target.y, 0.05f);
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(
      *finger->GetComponent<RectTransform>(), target, uiCam));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(
      *finger->GetComponent<RectTransform>(), target + Vector2{30, 0}, uiCam));

  // overlays: screen pixels straight through
  GameObject* overlay = MakeCanvas("Overlay");
  GameObject* box = MakeBox("Box", overlay, {0, 0}, {100, 100});
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(
      *box->GetComponent<RectTransform>(), {270 + 36, 480}, nullptr, local));
  EXPECT_NEAR(local.x, 50, 1e-3f);  // 36 pixels are 50 canvas units at scale 0.72
  EXPECT_NEAR(local.y, 0, 1e-3f);
}

}  // namespace
}  // namespace engine::uitest

namespace engine::uitest {
namespace {

// Components that go one by one leave no dangling links behind (the sanitizer build checks).
TEST_F(UiTest, RemovingOneComponentLeavesTheOthersSound) {
  GameObject* canvasGo = MakeCanvas("Canvas");
  GameObject* box = MakeBox("Box", canvasGo, {0, 0});
  auto* img = box->GetComponent<Image>();
  ASSERT_TRUE(img->rectTransform());
  GameObject::Destroy(box->GetComponent<RectTransform>());
  Scene::ProcessDestroys();
  EXPECT_EQ(img->rectTransform(), nullptr);
  Tap(kCentre);  // a graphic without a rectangle is simply not hit

  auto* rt = canvasGo->GetComponent<RectTransform>();
  EXPECT_FLOAT_EQ(rt->rect().width, 750);
  GameObject::Destroy(canvasGo->GetComponent<Canvas>());
  Scene::ProcessDestroys();
  EXPECT_FLOAT_EQ(rt->rect().width, 100);  // a plain rectangle again
  Tap(kCentre);                            // the raycaster has no canvas now
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

}  // namespace
}  // namespace engine::uitest
