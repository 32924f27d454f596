// The critically damped smoothing step: its exact first step, arrival without passing the goal,
// the speed limit, the frame time it reads by default, and the one-number form agreeing with the
// vector form.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/time.h"

namespace engine {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(SmoothDamp, FirstStepFollowsTheSpringFormula) {
  // smoothTime 0.2 -> omega 10; dt 0.02 -> x 0.2, decay 1 / (1 + 0.2 + 0.0192 + 0.00188)
  const float decay = 1.0f / (1.0f + 0.2f + 0.48f * 0.04f + 0.235f * 0.008f);
  Vector3 v;
  Vector3 p = Vector3::SmoothDamp({0, 0, 0}, {0, 10, 0}, v, 0.2f, kInf, 0.02f);
  // change -10, temp = -100 x 0.02 = -2: out = 10 - 12 decay, velocity = 20 decay
  EXPECT_NEAR(p.y, 10 - 12 * decay, 1e-5f);
  EXPECT_NEAR(v.y, 20 * decay, 1e-4f);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.z, 0);
  EXPECT_EQ(v.x, 0);
}

struct ArrivalCase {
  float smoothTime, dt;
  int frames;  // the frames after which the goal is within 1 %
};

TEST(SmoothDamp, ApproachesMonotonicallyAndNeverPassesTheGoal) {
  const std::vector<ArrivalCase> cases = {{0.2f, 0.02f, 60},
                                          {0.2f, 1.0f / 60, 70},
                                          {0.5f, 0.02f, 150},
                                          {0.2f, 0.25f, 6},
                                          {0.05f, 1, 2}};
  for (const ArrivalCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "smoothTime " << c.smoothTime << " dt " << c.dt);
    for (float goal : {10.0f, -10.0f}) {
      Vector3 v, p{0, 0, -22};
      float last = 0;
      for (int i = 0; i < c.frames; ++i) {
        p = Vector3::SmoothDamp(p, {0, goal, -22}, v, c.smoothTime, kInf, c.dt);
        EXPECT_GE(std::fabs(p.y), std::fabs(last)) << "frame " << i;
        EXPECT_LE(std::fabs(p.y), 10.0f) << "passed the goal at frame " << i;
        EXPECT_FLOAT_EQ(p.z, -22);
        last = p.y;
      }
      EXPECT_NEAR(p.y, goal, 0.1f);
    }
  }
}

TEST(SmoothDamp, AVelocityThatWouldCarryPastTheGoalStopsOnItAtRest) {
  Vector3 v{0, 100, 0};
  Vector3 p = Vector3::SmoothDamp({0, 0, 0}, {0, 1, 0}, v, 0.2f, kInf, 0.1f);
  EXPECT_EQ(p, (Vector3{0, 1, 0}));
  EXPECT_EQ(v, Vector3::zero());
  float fv = 100;
  EXPECT_EQ(math::SmoothDamp(0, 1, fv, 0.2f, kInf, 0.1f), 1.0f);
  EXPECT_EQ(fv, 0.0f);
  // moving away from a goal it sits on is not "passing" it: the spring pulls back
  Vector3 away{0, 5, 0};
  Vector3 q = Vector3::SmoothDamp({0, 1, 0}, {0, 1, 0}, away, 0.2f, kInf, 0.02f);
  EXPECT_GT(q.y, 1.0f);
  EXPECT_LT(away.y, 5.0f);
}

TEST(SmoothDamp, MaxSpeedLimitsThePullOfOneStep) {
  // maxSpeed 2 with smoothTime 0.5: the goal is treated as at most 1 unit away
  Vector3 limited, free;
  Vector3 a = Vector3::SmoothDamp({0, 0, 0}, {0, 100, 0}, limited, 0.5f, 2.0f, 0.02f);
  Vector3 b = Vector3::SmoothDamp({0, 0, 0}, {0, 1, 0}, free, 0.5f, kInf, 0.02f);
  EXPECT_FLOAT_EQ(a.y, b.y);
  EXPECT_FLOAT_EQ(limited.y, free.y);
  Vector3 v, p;
  for (int i = 0; i < 200; ++i) {
    Vector3 next = Vector3::SmoothDamp(p, {0, 100, 0}, v, 0.5f, 2.0f, 0.02f);
    EXPECT_LE((next - p).Magnitude(), 2.0f * 0.02f + 1e-5f) << "frame " << i;
    p = next;
  }
  float fv = 0;
  EXPECT_FLOAT_EQ(math::SmoothDamp(0, -100, fv, 0.5f, 2.0f, 0.02f), -b.y);
}

TEST(SmoothDamp, DefaultFrameTimeIsTheScaledDeltaTimeAndAZeroFrameHoldsStill) {
  Time::Reset();
  Time::SetTimeScale(0.5f);
  Time::BeginFrame(0.04f);  // scaled: 0.02
  Vector3 v1, v2;
  Vector3 a = Vector3::SmoothDamp({1, 2, 3}, {4, -5, 3}, v1, 0.2f);
  Vector3 b = Vector3::SmoothDamp({1, 2, 3}, {4, -5, 3}, v2, 0.2f, kInf, 0.02f);
  EXPECT_EQ(a, b);
  EXPECT_EQ(v1, v2);
  Time::Reset();  // delta time 0
  Vector3 v{0, 3, 0};
  EXPECT_EQ(Vector3::SmoothDamp({0, 1, 0}, {0, 9, 0}, v, 0.2f), (Vector3{0, 1, 0}));
  EXPECT_EQ(v, (Vector3{0, 3, 0}));
}

TEST(SmoothDamp, ZeroSmoothTimeSnapsToTheGoal) {
  Vector3 v;
  Vector3 p = Vector3::SmoothDamp({0, 0, 0}, {3, 4, 0}, v, 0.0f, kInf, 0.02f);
  EXPECT_NEAR(p.x, 3, 1e-3f);
  EXPECT_NEAR(p.y, 4, 1e-3f);
  float fv = 0;
  EXPECT_NEAR(math::SmoothDamp(0, 5, fv, 0.0f, kInf, 0.02f), 5, 1e-3f);
}

TEST(SmoothDamp, VectorFormMovesOnTheStraightLineAsTheNumberFormDoesPerAxis) {
  Vector3 v;
  float vx = 0, vy = 0, x = 0, y = 0;
  Vector3 p;
  for (int i = 0; i < 20; ++i) {
    p = Vector3::SmoothDamp(p, {3, 4, 0}, v, 0.3f, kInf, 0.02f);
    x = math::SmoothDamp(x, 3, vx, 0.3f, kInf, 0.02f);
    y = math::SmoothDamp(y, 4, vy, 0.3f, kInf, 0.02f);
    EXPECT_NEAR(p.x, x, 1e-5f);
    EXPECT_NEAR(p.y, y, 1e-5f);
    EXPECT_NEAR(p.y * 3, p.x * 4, 1e-4f);  // on the line from the origin to (3, 4)
  }
}

}  // namespace
}  // namespace engine
