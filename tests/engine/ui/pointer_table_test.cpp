// Walks the rows of the pointer behaviour table in event_system.h, one sample per row.

#include "engine/core/time.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::uitest {
namespace {

struct Row {
  const char* what;  // the table row it exercises
  Vector2 at;
  bool down;
  const char* events;  // expected, in order
};

TEST_F(UiTest, PointerTableRowsInOrder) {
  GameObject* canvas = MakeCanvas("Canvas");
  MakeBox("A", canvas, {-200, 0})->AddComponent<FullProbe>();
  MakeBox("B", canvas, {200, 0})->AddComponent<FullProbe>();
  MakeBox("D", canvas, {0, 400})->AddComponent<PressProbe>();
  GameObject* p = MakeBox("P", canvas, {0, -400}, {300, 300}, /*image=*/false);
  p->AddComponent<DragProbe>();
  MakeBox("C", p, {0, 0})->AddComponent<PressProbe>();
  ASSERT_FLOAT_EQ(EventSystem::DragThresholdPixels(), 10);

  const Vector2 A = kCentre + Vector2{-200, 0}, B = kCentre + Vector2{200, 0};
  const Vector2 D = kCentre + Vector2{0, 400}, C = kCentre + Vector2{0, -400};
  const Vector2 nothing{5, 5};
  const Row rows[] = {
      {"up, over A", A, false, "A.enter"},
      {"down over A", A, true, "A.down"},
      {"held, moved < T", A + Vector2{5, 0}, true, ""},
      {"held, moved >= T, A drags", A + Vector2{15, 0}, true, "A.beginDrag A.drag"},
      {"held, moved, dragging", A + Vector2{30, 0}, true, "A.drag"},
      {"held, not moved, dragging", A + Vector2{30, 0}, true, ""},
      {"up while dragging, over B", B, false, "A.up B.drop A.endDrag A.exit B.enter"},
      {"down over B", B, true, "B.down"},
      {"up over B, click armed", B, false, "B.up B.click"},
      {"up, over D", D, false, "B.exit D.enter"},
      {"down over D", D, true, "D.down"},
      {"held, moved >= T, none drags", D + Vector2{20, 0}, true, ""},
      {"held, moves off D onto B", B, true, "D.exit B.enter"},
      {"up over B after pressing D", B, false, "D.up"},
      {"down over D again", D, true, "D.down B.exit D.enter"},
      {"held, moved >= T, none drags", D + Vector2{20, 0}, true, ""},
      {"up over D, click still armed", D + Vector2{20, 0}, false, "D.up D.click"},
      {"up, over C inside P", C, false, "D.exit C.enter"},
      {"down over C", C, true, "C.down"},
      {"held, moved >= T, parent P drags", C + Vector2{0, 15}, true, "P.beginDrag C.up P.drag"},
      {"up while P drags", C + Vector2{0, 15}, false, "P.drop P.endDrag"},
      {"down over nothing", nothing, true, "C.exit"},
      {"up over nothing", nothing, false, ""},
  };
  int i = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "row " << i++ << ": " << r.what);
    Sample(r.at, r.down);
    EXPECT_EQ(TakeLog(), r.events);
  }
}

// Several samples in one frame are handled in order: a quick tap between two steps still clicks,
// and Input reports both edges for that frame.
TEST_F(UiTest, ATapWithinOneFrameStillClicks) {
  GameObject* canvas = MakeCanvas("Canvas");
  MakeBox("A", canvas, {0, 0})->AddComponent<PressProbe>();
  EventSystem::InjectPointer(kCentre, false);
  EventSystem::InjectPointer(kCentre, true);
  EventSystem::InjectPointer(kCentre, false);
  EventSystem::Step();
  EXPECT_EQ(TakeLog(), "A.enter A.down A.up A.click");
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EventSystem::Step();  // no new sample: the edges are gone, the position stays
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(kCentre.x, kCentre.y, 0));
  EXPECT_EQ(TakeLog(), "");
}

// An element that moves under a still pointer gets its exit without a new sample.
TEST_F(UiTest, AnElementMovingAwayFromAStillPointerIsExited) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* a = MakeBox("A", canvas, {0, 0});
  a->AddComponent<PressProbe>();
  Sample(kCentre, false);
  EXPECT_EQ(TakeLog(), "A.enter");
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
  a->transform().SetLocalPosition({300, 0, 0});  // moved as a tween would move it
  EventSystem::Step();
  EXPECT_EQ(TakeLog(), "A.exit");
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

// A receiver that goes away while pressed or dragged gets nothing more, and nothing crashes.
TEST_F(UiTest, AReceiverEndedDuringAPressGetsNothingMore) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* a = MakeBox("A", canvas, {0, 0});
  a->AddComponent<FullProbe>();
  Sample(kCentre, true);
  Sample(kCentre + Vector2{20, 0}, true);
  EXPECT_EQ(TakeLog(), "A.down A.enter A.beginDrag A.drag");  // press, then hover
  a->SetActive(false);
  Sample(kCentre + Vector2{40, 0}, true);
  Sample(kCentre + Vector2{40, 0}, false);
  EXPECT_EQ(TakeLog(), "");

  GameObject* b = MakeBox("B", canvas, {0, 0});
  b->AddComponent<FullProbe>();
  Sample(kCentre, true);
  EXPECT_EQ(TakeLog(), "B.down B.enter");
  GameObject::DestroyImmediate(b);
  Sample(kCentre + Vector2{40, 0}, true);
  Sample(kCentre, false);
  EXPECT_EQ(TakeLog(), "");
  EXPECT_EQ(EventSystem::Pointer().pointerPress(), nullptr);
}

// Double clicks: two clicks on the same receiver within 0.3 s of unscaled time.
TEST_F(UiTest, ClickCountCountsQuickRepeats) {
  GameObject* canvas = MakeCanvas("Canvas");
  MakeBox("A", canvas, {0, 0})->AddComponent<PressProbe>();
  Time::Reset();
  Tap(kCentre);
  EXPECT_EQ(EventSystem::Pointer().clickCount, 1);
  Time::BeginFrame(0.1f);
  Tap(kCentre);
  EXPECT_EQ(EventSystem::Pointer().clickCount, 2);
  Time::BeginFrame(0.5f);
  Tap(kCentre);
  EXPECT_EQ(EventSystem::Pointer().clickCount, 1);
  Time::Reset();
}

}  // namespace
}  // namespace engine::uitest
