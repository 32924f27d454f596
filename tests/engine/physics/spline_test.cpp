// Spline paths: length, points at distances, the shipped asset, and the follower.

#include <cmath>

#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "engine/physics/spline.h"
#include "physics_fixture.h"

namespace engine::phystest {
namespace {

using SplineTest = PhysicsTest;

TEST_F(SplineTest, PolylineLengthAndPointsAtDistances) {
  GameObject* go = GameObject::Create("Area");
  auto* path = go->AddComponent<SplinePath>();
  path->SetPoints({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}, SplineInterpolation::Linear);
  EXPECT_NEAR(path->Length(), 7.0f, 1e-4f);
  struct Case {
    float d;
    Vector3 p;
  };
  const Case cases[] = {{-1, {0, 0, 0}}, {0, {0, 0, 0}}, {1.5f, {1.5f, 0, 0}}, {3, {3, 0, 0}},
                        {5, {3, 2, 0}},  {7, {3, 4, 0}}, {9, {3, 4, 0}}};
  // Distances outside the path stop at its ends: -1 gives the first point and 9 the last, as the
  // length is 3 + 4 = 7. Distance 5 uses up the first segment and leaves 2 of the second, hence
  // (3, 2, 0).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    const Vector3 p = path->PointAtDistance(c.d);
    EXPECT_NEAR(p.x, c.p.x, 1e-4f);
    EXPECT_NEAR(p.y, c.p.y, 1e-4f);
  }
  go->transform().SetPosition({10, 0, 5});
  // Points are stored relative to the object. Distance 5 is (3, 2, 0) locally, so moving the
  // object by (10, 0, 5) gives world x 13 and z 5.
  EXPECT_NEAR(path->WorldPointAtDistance(5).x, 13.0f, 1e-4f);
  EXPECT_NEAR(path->WorldPointAtDistance(5).z, 5.0f, 1e-4f);
}

TEST_F(SplineTest, CatmullRomPassesThroughItsPointsAndIsMeasuredAlongTheCurve) {
  GameObject* go = GameObject::Create("Area");
  auto* path = go->AddComponent<SplinePath>();
  // Collinear points: the curve is the straight line, so its length is exact.
  path->SetPoints({{0, 0, 0}, {0, 2, 0}, {0, 4, 0}});
  EXPECT_NEAR(path->Length(), 4.0f, 1e-3f);
  // A bent path is longer than its chords and passes through the middle point.
  path->SetPoints({{0, 0, 0}, {2, 2, 0}, {4, 0, 0}});
  // Two chords of sqrt(2*2 + 2*2), about 5.66 together, so the length must fall between 5.66 and
  // 6.79.
  const float chords = 2 * std::sqrt(8.0f);
  EXPECT_GT(path->Length(), chords);
  EXPECT_LT(path->Length(), chords * 1.2f);
  // The path is symmetric about its middle point, so half the length must land on (2, 2).
  const Vector3 mid = path->PointAtDistance(path->Length() / 2);
  EXPECT_NEAR(mid.x, 2.0f, 1e-2f);
  EXPECT_NEAR(mid.y, 2.0f, 1e-2f);
  // Equal steps of distance are equal steps along the curve.
  const Vector3 a = path->PointAtDistance(1), b = path->PointAtDistance(1.5f);
  EXPECT_NEAR(Vector3::Distance(a, b), 0.5f, 0.01f);
}

TEST_F(SplineTest, AssetLoadsAndBadDataIsLoggedWithoutChangingThePath) {
  GameObject* go = GameObject::Create("Area");
  auto* path = go->AddComponent<SplinePath>();
  ASSERT_TRUE(path->Load("Path/Climb"));
  EXPECT_GT(path->Length(), 10.0f);
  EXPECT_EQ(path->PointAtDistance(0), path->points().front());
  const Vector3 end = path->PointAtDistance(path->Length());
  EXPECT_NEAR(end.y, path->points().back().y, 1e-3f);
  const float len = path->Length();
  // Capturing starts after the good load, so the count of three covers just the failing calls, one
  // warning for each.
  LogCapture log;
  EXPECT_FALSE(path->Load("Path/NoSuchPath"));
  EXPECT_FALSE(path->Parse(R"({"points": [[0, 0, 0]]})", "one point"));
  EXPECT_FALSE(path->Parse("not json", "garbage"));
  EXPECT_FLOAT_EQ(path->Length(), len);
  EXPECT_EQ(log.CountOf(LogLevel::Warning), 3u);
}

TEST_F(SplineTest, FollowerTravelsAtItsSpeedAndReportsTheEndOnce) {
  GameObject* area = GameObject::Create("Area");
  auto* path = area->AddComponent<SplinePath>();
  path->SetPoints({{0, 0, 0}, {0, 10, 0}}, SplineInterpolation::Linear);
  GameObject* ball = GameObject::Create("AttackBall");
  auto* f = ball->AddComponent<SplineFollower>();
  f->SetPath(path);
  f->SetSpeed(5);
  int ends = 0;
  struct Counter {
    int* n;
    void On(SplineFollower&) { ++*n; }
  } counter{&ends};
  // The delegate is bound to the address of counter, which points at ends, so both must outlive
  // the frames run below.
  f->onReachedEnd += Delegate<void(SplineFollower&)>::Bind<&Counter::On>(&counter);
  auto frame = [](float dt) {
    Time::BeginFrame(dt);
    Scene::Update();
  };
  frame(0.5f);
  EXPECT_NEAR(f->distance(), 2.5f, 1e-4f);
  EXPECT_NEAR(ball->transform().position().y, 2.5f, 1e-4f);
  f->SetEnabled(false);
  frame(0.5f);
  EXPECT_NEAR(f->distance(), 2.5f, 1e-4f);  // disabled: stands still
  f->SetEnabled(true);
  // Ten more frames at 2.5 units each would reach 27.5. The follower stops at the path's length of
  // 10, and the frames spent waiting there must not raise the event again.
  for (int i = 0; i < 10; ++i) frame(0.5f);
  EXPECT_FLOAT_EQ(f->distance(), 10.0f);
  EXPECT_EQ(ends, 1);
  // Evaluating without placing (the game moves the object itself).
  f->SetApplyPosition(false);
  // Going back from 10 to 4 clears the reached-end state, while the object stays at y 10 because
  // placing is off.
  f->SetDistance(4);
  EXPECT_NEAR(f->EvaluatedPosition().y, 4.0f, 1e-4f);
  EXPECT_NEAR(ball->transform().position().y, 10.0f, 1e-4f);
  EXPECT_FALSE(f->reachedEnd());
  // Time is static, so the last frame's step would otherwise carry over into later tests.
  Time::Reset();
}

}  // namespace
}  // namespace engine::phystest
