/*
 * Steps particle effects and trails through frames of fixed length and checks when they play,
 * fade, restart and drop their points. Particle effects are followed through their play time and
 * the fade after it, on single objects, in a hierarchy and when hidden and shown again. Trail
 * tests move an object and then run a frame, since a point is recorded during the frame from the
 * object's world position and stamped with that frame's time. The clock and the scene are shared,
 * so the fixture resets the clock around each test and clears the scene afterwards.
 */
#include <gtest/gtest.h>

#include "engine/anim/anim.h"
#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// An eighth of a second is exact in binary, so summed frames meet limits such as 0.25 and 0.5 s
// without rounding.
constexpr float kDt = 0.125f;

class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEchoToStderr(false);
    Time::Reset();
    RegisterAnimComponents();
  }
  void TearDown() override {
    Scene::Clear();
    Time::Reset();
  }
  // The clock advances before the updates, so a trail point taken in the first frame after a reset
  // carries the stamp 0.125, not 0.
  static void Frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) {
      Time::BeginFrame(dt);
      Scene::Update();
      Scene::LateUpdate();
    }
  }
};

// ---------------------------------------------------------------------------------------------
// ParticleSystem

TEST_F(EffectsTest, ANonLoopingEffectStopsByItselfAfterItsDuration) {
  auto* ps = GameObject::Create("Hit")->AddComponent<ParticleSystem>();
  EXPECT_TRUE(ps->isPlaying());  // plays on awake by default
  ps->duration = 0.5f;
  ps->startLifetime = 0.25f;
  // The effect has been running since it was added, so Play starts it over with the new duration
  // and lifetime.
  ps->Play();
  Frames(3);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_FLOAT_EQ(ps->time(), 0.375f);
  // The fourth frame reaches 4 x 0.125 = 0.5 s and ends the playing. Two more frames cover the
  // 0.25 s lifetime, after which nothing is left alive.
  Frames(1);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->IsAlive());  // the last particles fade for their lifetime
  Frames(2);
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_TRUE(ps->isStopped());

  // looping wraps and never stops by itself; Play restarts from 0
  ps->loop = true;
  ps->Play();
  Frames(5);
  EXPECT_TRUE(ps->isPlaying());
  // Five frames are 0.625 s, which wraps at the 0.5 s duration to 0.125.
  EXPECT_FLOAT_EQ(ps->time(), 0.125f);
  ps->Play();
  EXPECT_FLOAT_EQ(ps->time(), 0);
  EXPECT_EQ(ps->playCount(), 4);  // on awake, then three calls
}

TEST_F(EffectsTest, PlayAndStopReachActiveChildEffectsAndClearEndsTheFade) {
  auto* root = GameObject::Create("Fx");
  auto* spark = GameObject::Create("Spark", &root->transform());
  auto* hidden = GameObject::Create("Hidden", &spark->transform());
  hidden->SetActive(false);
  auto* a = root->AddComponent<ParticleSystem>();
  auto* b = spark->AddComponent<ParticleSystem>();
  auto* c = hidden->AddComponent<ParticleSystem>();
  // An effect on an active object starts as soon as it is added, so clearing playOnAwake
  // afterwards comes too late by itself. The explicit Stop brings all three to rest before the
  // real check.
  for (auto* p : {a, b, c}) {
    p->playOnAwake = false;
    p->Stop(false, true);
  }
  a->Play();
  EXPECT_TRUE(a->isPlaying());
  EXPECT_TRUE(b->isPlaying());
  EXPECT_FALSE(c->isPlaying());  // an inactive effect is not started with its parent
  // A plain Stop reaches the child too, but only ends its playing; the particles already out go on
  // fading, so it is still alive.
  a->Stop();
  EXPECT_FALSE(b->isPlaying());
  EXPECT_TRUE(b->IsAlive());
  // With false the call stays on this object, so the child's fade is untouched.
  a->Clear(false);
  EXPECT_FALSE(a->IsAlive());
  EXPECT_TRUE(b->IsAlive());
  b->Play(false);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_TRUE(b->isPlaying());
}

TEST_F(EffectsTest, APooledEffectReplaysWhenShownAgainAndStopsWhenHidden) {
  auto prefab = Prefab::Parse(R"({ "name": "Coin", "components": [ { "type": "ParticleSystem",
      "fields": { "duration": 0.25, "loop": false, "startLifetime": 0, "startColor": [1, 0.8, 0] } } ] })",
                              "coin.json");
  ASSERT_TRUE(prefab);
  GameObject* go = Instantiate(*prefab);
  auto* ps = go->GetComponent<ParticleSystem>();
  EXPECT_FLOAT_EQ(ps->duration, 0.25f);
  // A colour given as three numbers gets an alpha of 1.
  EXPECT_EQ(ps->startColor, (Color{1, 0.8f, 0, 1}));
  EXPECT_TRUE(ps->isPlaying());
  // Two frames use up the 0.25 s duration, and with a lifetime of 0 there is no fade to wait for.
  Frames(2);
  EXPECT_FALSE(ps->isPlaying());
  go->SetActive(true);
  go->SetActive(false);
  EXPECT_FALSE(ps->IsAlive());
  // Showing the object again starts the effect from 0 without a call to Play, which is what lets a
  // pooled object be reused.
  go->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_FLOAT_EQ(ps->time(), 0);
}

// ---------------------------------------------------------------------------------------------
// TrailRenderer

TEST_F(EffectsTest, TrailRecordsWhileEmittingAndDropsPointsOlderThanItsTime) {
  auto* ball = GameObject::Create("Ball");
  auto* smear = GameObject::Create("smear", &ball->transform());
  smear->transform().SetLocalPosition({0, 0.5f, 0});
  auto* trail = smear->AddComponent<TrailRenderer>();
  trail->time = 0.5f;  // four frames' worth of age
  for (int i = 1; i <= 10; ++i) {
    ball->transform().SetPosition({static_cast<float>(i), 0, 0});
    Frames(1);
  }
  // points of the last 0.5 s: stamps 0.75 ... 1.25 at frame time 1.25
  ASSERT_EQ(trail->positionCount(), 5);
  // The stamp 0.75 belongs to step 6, as 6 x 0.125 = 0.75. Its age is exactly 0.5 s, and a point
  // that old is still kept.
  EXPECT_EQ(trail->GetPosition(0), (Vector3{6, 0.5f, 0}));  // world positions, oldest first
  EXPECT_EQ(trail->GetPosition(4), (Vector3{10, 0.5f, 0}));
  EXPECT_FLOAT_EQ(trail->GetTimeStamp(0), 0.75f);

  // a resting object adds nothing, and what it drew ages out
  Frames(2);
  // The clock is now at 1.5 s, so the stamps 1.0, 1.125 and 1.25 remain.
  EXPECT_EQ(trail->positionCount(), 3);
  trail->emitting = false;
  // The jump to 20 happens while nothing is recorded, so it adds no point; the old ones keep
  // ageing, and the last (1.25) goes at 1.875 s.
  ball->transform().SetPosition({20, 0, 0});
  Frames(2);
  EXPECT_EQ(trail->positionCount(), 1);
  Frames(1);
  EXPECT_EQ(trail->positionCount(), 0);
  trail->emitting = true;
  // Turning emission on again records a point in the next frame even though the object has not
  // moved since.
  Frames(1);
  EXPECT_EQ(trail->positionCount(), 1);
}

TEST_F(EffectsTest, ClearForgetsThePointsAndSmallMovesAreMerged) {
  auto* go = GameObject::Create("Dagger");
  auto* trail = go->AddComponent<TrailRenderer>();
  trail->minVertexDistance = 0.25f;
  // The distance is measured from the last point kept, not from the last position. So 0.125 is
  // skipped, 0.25 is just far enough from 0, 1 is kept and 1.125 is skipped, leaving three points.
  float xs[] = {0, 0.125f, 0.25f, 1, 1.125f};  // two moves below the minimum distance
  for (float x : xs) {
    go->transform().SetPosition({x, 0, 0});
    Frames(1);
  }
  EXPECT_EQ(trail->positionCount(), 3);
  trail->Clear();
  EXPECT_EQ(trail->positionCount(), 0);
  // taken again from the pool at another place: the streak starts there, not at the old one
  go->transform().SetPosition({-5, 0, 0});
  Frames(1);
  ASSERT_EQ(trail->positionCount(), 1);
  EXPECT_EQ(trail->GetPosition(0), (Vector3{-5, 0, 0}));
}

TEST_F(EffectsTest, ASteadyTrailKeepsItsBufferOnceWarm) {
  // the trail drops its dead prefix in place when its buffer is full, so a steady streak
  // settles at a fixed count however long it runs
  auto* go = GameObject::Create("Ball");
  auto* trail = go->AddComponent<TrailRenderer>();
  trail->time = 1;
  for (int i = 0; i < 500; ++i) {
    go->transform().SetPosition({static_cast<float>(i), 0, 0});
    Frames(1);
    // One second spans eight frames, and both ends count, so nine points are alive from step 8
    // onwards.
    if (i >= 8) {
      ASSERT_EQ(trail->positionCount(), 9) << i;
      ASSERT_EQ(trail->GetPosition(8).x, static_cast<float>(i));
    }
  }
}

TEST_F(EffectsTest, TrailPointsFromBeforeAClockResetDoNotLinger) {
  auto* go = GameObject::Create("Ball");
  auto* trail = go->AddComponent<TrailRenderer>();
  trail->time = 0.5f;
  for (int i = 0; i < 40; ++i) {
    go->transform().SetPosition({static_cast<float>(i), 0, 0});
    Frames(1);
  }
  // Against the reset clock the old stamps lie in the future and their age is negative, so a test
  // for points that are too old would never drop them.
  Time::Reset();  // stamps near 5 s, the clock back at 0
  go->transform().SetPosition({100, 0, 0});
  Frames(1);
  ASSERT_EQ(trail->positionCount(), 1);
  EXPECT_EQ(trail->GetPosition(0).x, 100);
}

TEST_F(EffectsTest, TrailTemplateFields) {
  auto prefab = Prefab::Parse(R"({ "name": "Ball", "children": [ { "name": "smear",
      "components": [ { "type": "TrailRenderer", "fields": { "time": 0.2, "startWidth": 0.3,
        "endWidth": 0.05, "startColor": "#FFFFFF", "endColor": [1, 1, 1, 0], "emitting": false } } ] } ] })",
                              "ball.json");
  ASSERT_TRUE(prefab);
  GameObject* go = Instantiate(*prefab);
  // The trail sits on the child object, so it is looked up through the child and not on the root.
  auto* trail = go->transform().Find("smear")->gameObject().GetComponent<TrailRenderer>();
  ASSERT_TRUE(trail);
  EXPECT_FLOAT_EQ(trail->time, 0.2f);
  EXPECT_FLOAT_EQ(trail->startWidth, 0.3f);
  EXPECT_FLOAT_EQ(trail->endWidth, 0.05f);
  EXPECT_EQ(trail->endColor, (Color{1, 1, 1, 0}));
  EXPECT_FALSE(trail->emitting);
  // The template turned emission off, and this must hold from the very first frame.
  Frames(1);
  EXPECT_EQ(trail->positionCount(), 0);
}

}  // namespace
}  // namespace engine
