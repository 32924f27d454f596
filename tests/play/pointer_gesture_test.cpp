// The finger's samples of a tap and a drag, frame by frame, as the comment table of
// PointerGesture gives them; a finished gesture puts nothing more in. A button half under a badge
// is tapped where it shows.

#include "play/pointer_gesture.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/event_system.h"
#include "engine/ui/input.h"
#include "tests/engine/ui/ui_fixture.h"

namespace pegstorm::testing {
namespace {

struct Row {
  engine::Vector2 at;
  bool down;
  bool last;
};

// Steps the gesture and the event system once a frame; what the pointer did in each.
std::vector<Row> Play(PointerGesture g, int frames, int moveEndAt = -1,
                      engine::Vector2 newEnd = {}) {
  std::vector<Row> rows;
  for (int f = 0; f < frames; ++f) {
    if (f == moveEndAt) g.SetEnd(newEnd);
    const bool last = g.Step();
    engine::EventSystem::Step();
    const engine::Vector3 at = engine::Input::mousePosition();
    rows.push_back({{at.x, at.y}, engine::Input::GetMouseButton(0), last});
  }
  return rows;
}

void ExpectRows(const std::vector<Row>& got, const std::vector<Row>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].at.x, want[i].at.x, 1e-4f) << "frame " << i;
    EXPECT_NEAR(got[i].at.y, want[i].at.y, 1e-4f) << "frame " << i;
    EXPECT_EQ(got[i].down, want[i].down) << "frame " << i;
    EXPECT_EQ(got[i].last, want[i].last) << "frame " << i;
  }
}

TEST(PointerGestureTest, ATapMovesPressesAndReleasesInPlaceThenStops) {
  engine::EventSystem::Reset();
  const engine::Vector2 p{40, 60};
  ExpectRows(Play(PointerGesture::Tap(p), 5), {{p, false, false},
                                               {p, true, false},
                                               {p, false, true},
                                               // over: the finger stays lifted where it was
                                               {p, false, false},
                                               {p, false, false}});
}

TEST(PointerGestureTest, ADragMovesInEqualStepsAndFollowsAMovedEnd) {
  engine::EventSystem::Reset();
  const engine::Vector2 a{0, 0}, b{80, 0}, c{0, 160};
  std::vector<Row> want = {{a, false, false}, {a, true, false}};
  // frames 2..5 towards b; from frame 6 the end is c and the rest of the way leads there
  for (int move = 1; move <= PointerGesture::kMoves; ++move) {
    const float t = static_cast<float>(move) / PointerGesture::kMoves;
    want.push_back({engine::Vector2::Lerp(a, move < 5 ? b : c, t), true, false});
  }
  want.push_back({c, false, true});
  want.push_back({c, false, false});
  ExpectRows(Play(PointerGesture::Drag(a, b), PointerGesture::kMoves + 4, 6, c), want);
}

class PointerGestureUiTest : public engine::uitest::UiTest {};

TEST_F(PointerGestureUiTest, ACoveredButtonIsTappedWhereItShowsAndAHiddenOneNowhere) {
  using engine::uitest::PressProbe;
  using engine::uitest::TakeLog;
  engine::GameObject* canvas = MakeCanvas("Canvas");
  engine::GameObject* button = MakeBox("Button", canvas, {0, 0}, {200, 100});
  button->AddComponent<PressProbe>();
  // a later sibling, drawn over the button's centre and its upper part
  engine::GameObject* badge = MakeBox("Badge", canvas, {0, 20}, {200, 60});
  badge->AddComponent<PressProbe>();
  EXPECT_FALSE(PointerGesture::Reaches(*button, kCentre));
  engine::Vector2 p;
  ASSERT_TRUE(PointerGesture::VisiblePart(*button, p));
  EXPECT_LT(p.y, kCentre.y - 10) << "the strip below the badge";
  PointerGesture tap = PointerGesture::Tap(p);
  for (bool last = false; !last; engine::EventSystem::Step()) last = tap.Step();
  const std::string log = TakeLog();
  EXPECT_NE(log.find("Button.click"), std::string::npos) << log;
  EXPECT_EQ(log.find("Badge"), std::string::npos) << log;
  // covered everywhere: no point is offered
  MakeBox("Cover", canvas, {0, 0}, {220, 120});
  EXPECT_FALSE(PointerGesture::VisiblePart(*button, p));
}

}  // namespace
}  // namespace pegstorm::testing
