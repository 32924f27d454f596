// Which element a press reaches: front elements block, groups let presses through or refuse them,
// canvases stack by sorting order and hierarchy, camera and world canvases through their cameras.

#include <functional>

#include "engine/core/event.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::uitest {
namespace {

// Counts the clicks a button's listener receives.
class Counter {
 public:
  int clicks = 0;
  // Bound to the button by the address of the Counter, so the object has to stay alive and in
  // place for as long as the button can be clicked.
  void OnClick() { ++clicks; }
};

// One arrangement of the scene and its outcome. The build function takes a UiTest because
// BlockingTest is declared only further down; the table's lambdas cast it back, which holds
// because the loop passes the running BlockingTest.
struct BlockCase {
  const char* name;
  // Builds on top of a canvas holding the button "Back" at the centre; returns nothing.
  std::function<void(UiTest&, GameObject* canvas, GameObject* back)> build;
  bool clicked;  // whether a tap at the centre clicks "Back"
};

// Redeclares the two helpers as public, so that the lambdas in the table, which are not members of
// the fixture's class, can call them.
class BlockingTest : public UiTest {
 public:
  using UiTest::MakeBox;
  using UiTest::MakeCanvas;
};

TEST_F(BlockingTest, WhatATapAtTheCentreReaches) {
  const BlockCase cases[] = {
      {"nothing in front", [](UiTest&, GameObject*, GameObject*) {}, true},
      {"a later sibling without receivers blocks",
       [](UiTest& t, GameObject* canvas, GameObject*) {
         static_cast<BlockingTest&>(t).MakeBox("Cover", canvas, {0, 0}, {400, 400});
       },
       false},
      {"an earlier sibling is behind",
       [](UiTest& t, GameObject* canvas, GameObject*) {
         // The box is created after "Back" and would cover it; moving it to the first place among
         // the siblings puts it behind without changing its size or position.
         static_cast<BlockingTest&>(t)
             .MakeBox("Under", canvas, {0, 0}, {400, 400})
             ->transform()
             .SetAsFirstSibling();
       },
       true},
      {"a cover that is no raycast target lets it through",
       [](UiTest& t, GameObject* canvas, GameObject*) {
         static_cast<BlockingTest&>(t)
             .MakeBox("Cover", canvas, {0, 0}, {400, 400})
             ->GetComponent<Image>()
             ->SetRaycastTarget(false);
       },
       true},
      {"a fully transparent cover still blocks",
       [](UiTest& t, GameObject* canvas, GameObject*) {
         // Alpha changes only what is seen. What lets a press through is the raycast target flag,
         // as in the case before.
         static_cast<BlockingTest&>(t)
             .MakeBox("Cover", canvas, {0, 0}, {400, 400})
             ->GetComponent<Image>()
             ->SetAlpha(0);
       },
       false},
      {"a cover under a group that stops raycasts lets it through",
       [](UiTest& t, GameObject* canvas, GameObject*) {
         GameObject* g =
             static_cast<BlockingTest&>(t).MakeBox("Group", canvas, {0, 0}, {400, 400}, false);
         g->AddComponent<CanvasGroup>()->blocksRaycasts = false;
         // The cover is a child of the group, so the group's setting reaches it from above
         // although nothing on the cover itself was changed.
         static_cast<BlockingTest&>(t).MakeBox("Cover", g, {0, 0}, {400, 400});
       },
       true},
      {"a group that ignores its parents blocks again",
       [](UiTest& t, GameObject* canvas, GameObject*) {
         auto& bt = static_cast<BlockingTest&>(t);
         GameObject* g = bt.MakeBox("Group", canvas, {0, 0}, {400, 400}, false);
         g->AddComponent<CanvasGroup>()->blocksRaycasts = false;
         GameObject* inner = bt.MakeBox("Inner", g, {0, 0}, {400, 400}, false);
         // Cuts the inner group off from the outer one: the outer blocksRaycasts = false no longer
         // applies below this point, and the cover blocks again.
         inner->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
         bt.MakeBox("Cover", inner, {0, 0}, {400, 400});
       },
       false},
      {"a disabled group counts for nothing",
       [](UiTest& t, GameObject* canvas, GameObject*) {
         auto& bt = static_cast<BlockingTest&>(t);
         GameObject* g = bt.MakeBox("Group", canvas, {0, 0}, {400, 400}, false);
         auto* group = g->AddComponent<CanvasGroup>();
         group->blocksRaycasts = false;
         group->SetEnabled(false);
         bt.MakeBox("Cover", g, {0, 0}, {400, 400});
       },
       false},
      {"a group that refuses interaction keeps the button from clicking",
       [](UiTest&, GameObject*, GameObject* back) {
         // The group sits on the button's own object, so a group affects the element it is on and
         // not just its children.
         back->AddComponent<CanvasGroup>()->interactable = false;
       },
       false},
      {"a button that is not interactable takes the press but does not click",
       [](UiTest&, GameObject*, GameObject* back) {
         back->GetComponent<Button>()->interactable = false;
       },
       false},
      {"a higher sorting order canvas earlier in the hierarchy is in front",
       [](UiTest& t, GameObject*, GameObject*) {
         auto& bt = static_cast<BlockingTest&>(t);
         GameObject* top = bt.MakeCanvas("Top", 5);
         // Being first in the hierarchy alone would put this canvas behind, so only its sorting
         // order of 5 can bring the cover to the front. The next case turns this round: later in
         // the hierarchy but with order -1.
         top->transform().SetAsFirstSibling();
         bt.MakeBox("Cover", top, {0, 0}, {400, 400});
       },
       false},
      {"a lower sorting order canvas later in the hierarchy is behind",
       [](UiTest& t, GameObject*, GameObject*) {
         auto& bt = static_cast<BlockingTest&>(t);
         GameObject* low = bt.MakeCanvas("Low", -1);
         bt.MakeBox("Cover", low, {0, 0}, {400, 400});
       },
       true},
      {"an equal sorting order canvas later in the hierarchy is in front",
       [](UiTest& t, GameObject*, GameObject*) {
         auto& bt = static_cast<BlockingTest&>(t);
         GameObject* later = bt.MakeCanvas("Later", 0);
         bt.MakeBox("Cover", later, {0, 0}, {400, 400});
       },
       false},
      {"a hidden cover is not hit",
       [](UiTest& t, GameObject* canvas, GameObject*) {
         static_cast<BlockingTest&>(t)
             .MakeBox("Cover", canvas, {0, 0}, {400, 400})
             ->SetActive(false);
       },
       true},
      {"a cover beside the pointer is not hit",
       [](UiTest& t, GameObject* canvas, GameObject*) {
         // Centred 151 units to the right and 200 wide, the cover's left edge is 51 units from the
         // centre, so the tap misses it.
         static_cast<BlockingTest&>(t).MakeBox("Cover", canvas, {151, 0}, {200, 400});
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* back = MakeBox("Back", canvas, {0, 0});
    Counter counter;
    // The listener goes on before build runs, so a case may still change the button, and the click
    // count starts from zero for each case.
    back->AddComponent<Button>()->onClick += Delegate<void()>::Bind<&Counter::OnClick>(&counter);
    // Runs after "Back" has been made, so whatever a case adds to the canvas becomes a later
    // sibling and lies in front unless the case moves it.
    c.build(*this, canvas, back);
    Tap(kCentre);
    EXPECT_EQ(counter.clicks, c.clicked ? 1 : 0);
    // The scene is cleared while this iteration's Counter still exists, and the event system's
    // state is reset so that no hovered or pressed object carries over to the next case.
    Scene::Clear();
    EventSystem::Reset();
  }
}

TEST_F(BlockingTest, ButtonListenersRunOnlyWhenInteractable) {
  GameObject* canvas = MakeCanvas("Canvas");
  auto* button = MakeBox("Buy", canvas, {0, 0})->AddComponent<Button>();
  Counter counter;
  button->onClick += Delegate<void()>::Bind<&Counter::OnClick>(&counter);
  Tap(kCentre);
  EXPECT_EQ(counter.clicks, 1);
  // The button's own flag and a group on the canvas are switched off in turn with the other one
  // on, so each is shown to stop the click by itself. The count stays at 1 through both.
  button->interactable = false;
  Tap(kCentre);
  EXPECT_EQ(counter.clicks, 1);
  button->interactable = true;
  canvas->AddComponent<CanvasGroup>()->interactable = false;
  Tap(kCentre);
  EXPECT_EQ(counter.clicks, 1);
  canvas->GetComponent<CanvasGroup>()->interactable = true;
  Tap(kCentre + Vector2{60, 0});  // beside the button
  EXPECT_EQ(counter.clicks, 1);
  // 49 units off in both directions still hits while 60 to the side misses, so the last tap proves
  // that the button works again after both flags are back on.
  Tap(kCentre + Vector2{49, 49});  // inside, near the corner
  EXPECT_EQ(counter.clicks, 2);
}

// A camera canvas fills its camera's view; a world canvas is seen through its raycaster's event
// camera (the game overrides it for panels drawn by the board camera); overlays are in front of
// both.
class TargetCameraRaycaster : public GraphicRaycaster {
 public:
  Camera* target = nullptr;
  // Without a target it falls back to the base class, which the test below uses to show the panel
  // out of reach before a camera is set.
  Camera* eventCamera() const override { return target ? target : GraphicRaycaster::eventCamera(); }
};

TEST_F(BlockingTest, CameraAndWorldCanvasesAreHitThroughTheirCameras) {
  GameObject* uiCamGo = GameObject::Create("UICamera");
  uiCamGo->transform().SetPosition({0, 0, -10});
  auto* uiCam = uiCamGo->AddComponent<Camera>();
  uiCam->SetOrthographic(true);
  // The greater depth draws this camera after the board's, and the later part of the test relies
  // on that order when the camera canvas covers the panel.
  uiCam->SetDepth(10);
  GameObject* boardCamGo = GameObject::Create("PinballCamera");
  boardCamGo->transform().SetPosition({0, 4.75f, -22});
  auto* boardCam = boardCamGo->AddComponent<Camera>();
  boardCam->SetFieldOfView(30);

  // camera canvas: a button at 100 canvas units right of the centre
  GameObject* camCanvas = MakeCanvas("CamCanvas");
  camCanvas->GetComponent<Canvas>()->SetRenderMode(RenderMode::ScreenSpaceCamera);
  camCanvas->GetComponent<Canvas>()->SetWorldCamera(uiCam);
  camCanvas->GetComponent<Canvas>()->SetPlaneDistance(5);
  MakeBox("CamButton", camCanvas, {100, 0})->AddComponent<PressProbe>();

  // world canvas on the board plane, 1 x 1 world unit at (1, 2, 0), seen by the board camera
  GameObject* panel = GameObject::Create("Panel");
  auto* wc = panel->AddComponent<Canvas>();
  wc->SetRenderMode(RenderMode::WorldSpace);
  auto* rc = panel->AddComponent<TargetCameraRaycaster>();
  panel->GetComponent<RectTransform>()->SetSizeDelta({100, 100});
  panel->transform().SetPosition({1, 2, 0});
  // 100 canvas units at a scale of 0.01 make one world unit, so the panel reaches from 0.5 to 1.5
  // in x and from 1.5 to 2.5 in y.
  panel->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  MakeBox("Unlock", panel, {0, 0})->AddComponent<PressProbe>();

  Canvas::UpdateAll();
  Vector2 camButton{kCentre.x + 100, kCentre.y};
  // A point 0.2 units off the panel's centre in both directions, well inside it. Projecting it
  // with the board camera gives the screen position where a press should find the button.
  Vector3 s = boardCam->WorldToScreenPoint({1.2f, 2.2f, 0});
  Vector2 unlock{s.x, s.y};

  Tap(camButton);
  EXPECT_EQ(TakeLog(), "CamButton.enter CamButton.down CamButton.up CamButton.click");
  // without a target camera, the world canvas is seen by the main camera: there is none
  Tap(unlock);
  // The tap hits nothing, so the only event is the pointer leaving the button it was over before.
  EXPECT_EQ(TakeLog(), "CamButton.exit");
  rc->target = boardCam;
  Tap(unlock);
  EXPECT_EQ(TakeLog(), "Unlock.enter Unlock.down Unlock.up Unlock.click");
  EXPECT_EQ(EventSystem::Pointer().pressEventCamera(), boardCam);

  // the interface camera is drawn after the board camera: its canvas covers the panel
  GameObject* cover = MakeBox("Cover", camCanvas, {0, 0}, {750, 1334});
  (void)cover;
  Tap(unlock);
  EXPECT_EQ(TakeLog(), "Unlock.exit");
  // an overlay is in front of every camera canvas
  GameObject* overlay = MakeCanvas("Overlay", -100);
  MakeBox("Top", overlay, {100, 0})->AddComponent<PressProbe>();
  Tap(camButton);
  EXPECT_EQ(TakeLog(), "Top.enter Top.down Top.up Top.click");
}

// A scene raycaster (the board's physics one is made this way) merges with the canvases: its
// camera's depth decides against camera canvases; nearer hits win among its own.
class SphereRaycaster : public BaseRaycaster {
 public:
  Camera* cam = nullptr;
  std::vector<std::pair<GameObject*, float>> spheres;  // object, radius
  Camera* eventCamera() const override { return cam; }
  // Tests each sphere by the point on the ray closest to its centre. Results are appended in list
  // order and not sorted, so the caller has to order them by distance.
  void Raycast(const PointerEventData& e, std::vector<RaycastResult>& out) override {
    Ray r = cam->ScreenPointToRay(e.position);
    int index = 0;
    for (auto [go, radius] : spheres) {
      Vector3 c = go->transform().position();
      // Projects the centre onto the ray; this is a distance only because the direction has unit
      // length. For a ray along z, centres at z = -1 and z = 1 give values 2 apart, the nearer one
      // smaller.
      float t = Vector3::Dot(c - r.origin, r.direction);
      // The gap between that closest point and the centre decides the hit: more than the radius
      // means the ray passes the sphere by.
      if ((r.GetPoint(t) - c).Magnitude() > radius) continue;
      RaycastResult h;
      h.gameObject = go;
      h.module = this;
      h.distance = t;
      // Counts hits and not spheres, so a missed sphere leaves no gap in the numbering.
      h.index = index++;
      out.push_back(h);
    }
  }
};

TEST_F(BlockingTest, SceneRaycasterHitsMergeWithCanvases) {
  GameObject* camGo = GameObject::Create("PinballCamera");
  camGo->transform().SetPosition({0, 0, -20});
  auto* cam = camGo->AddComponent<Camera>();
  auto* physics = camGo->AddComponent<SphereRaycaster>();
  physics->cam = cam;
  GameObject* nearPill = GameObject::Create("Near");
  nearPill->transform().SetPosition({0, 0, -1});
  nearPill->AddComponent<FullProbe>();
  GameObject* farPill = GameObject::Create("Far");
  farPill->transform().SetPosition({0, 0, 1});
  farPill->AddComponent<FullProbe>();
  // The far sphere is listed first on purpose: with list order deciding, "Far" would receive the
  // tap, so only the distance can make "Near" win.
  physics->spheres = {{farPill, 0.5f}, {nearPill, 0.5f}};

  Tap(kCentre);
  EXPECT_EQ(TakeLog(), "Near.enter Near.down Near.up Near.click");

  // a camera canvas on a camera drawn later covers the scene
  GameObject* uiCamGo = GameObject::Create("UICamera");
  auto* uiCam = uiCamGo->AddComponent<Camera>();
  uiCam->SetDepth(1);
  GameObject* canvas = MakeCanvas("Canvas");
  canvas->GetComponent<Canvas>()->SetRenderMode(RenderMode::ScreenSpaceCamera);
  canvas->GetComponent<Canvas>()->SetWorldCamera(uiCam);
  MakeBox("Bar", canvas, {0, 0}, {750, 100})->AddComponent<PressProbe>();
  Tap(kCentre);
  // The bar crosses the centre and its camera has the higher depth, so it takes the press from the
  // sphere hovered before. The exit is logged ahead of the new enter.
  EXPECT_EQ(TakeLog(), "Near.exit Bar.enter Bar.down Bar.up Bar.click");
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
  std::vector<RaycastResult> all;
  // Asks again at the place of the last tap and lists everything under the pointer, covered
  // objects included, front to back: first by camera depth, then by distance within the sphere
  // raycaster.
  EventSystem::RaycastAll(EventSystem::Pointer(), all);
  // An assertion, since the lines below index the list and would read past its end if a hit were
  // missing.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].gameObject->name(), "Bar");
  EXPECT_EQ(all[1].gameObject->name(), "Near");
  EXPECT_EQ(all[2].gameObject->name(), "Far");
}

}  // namespace
}  // namespace engine::uitest
