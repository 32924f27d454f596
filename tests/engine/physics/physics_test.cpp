// Bodies, forces, contacts and triggers, and objects that leave the world.

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/app/application.h"
#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "physics_fixture.h"

namespace engine::phystest {
namespace {

// --- forces ----------------------------------------------------------------------------------

struct ForceCase {
  ForceMode mode;
  float mass;
  Vector3 force;
  Vector2 after;  // velocity after one step (no gravity, no drag)
};

TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirRule) {
  const ForceCase cases[] = {
      {ForceMode::Force, 1, {250, 0, 0}, {5, 0}},           // 250 * 0.02 / 1
      {ForceMode::Force, 2, {200, -100, 0}, {2, -1}},       // x 0.02 / 2
      {ForceMode::Acceleration, 4, {100, 0, 0}, {2, 0}},    // mass ignored
      {ForceMode::Impulse, 2, {3, 4, 0}, {1.5f, 2}},        // / mass
      {ForceMode::VelocityChange, 5, {3, -4, 0}, {3, -4}},  // as given
  };
  for (const ForceCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    GameObject* ball = Ball("Ball", {0, 0, 0}, 0.25f, c.mass);
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    Steps(1);  // the collider enters the world
    rb->AddForce(c.force, c.mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.after.x, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, c.after.y, 1e-4f);
    // A continuous force lasts for one step only: the next step keeps the velocity.
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.after.x, 1e-4f);
    GameObject::DestroyImmediate(ball);
  }
}

TEST_F(PhysicsTest, ForceBeforeTheBodyEntersAndAfterSleepActsOnce) {
  GameObject* ball = Ball("Ball", {0, 0, 0});
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity({7, 0, 0});
  rb->Sleep();  // a pooled ball is put to rest before its launch
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_EQ(rb->velocity(), Vector3{});
  rb->AddForce({0, 250, 0});
  EXPECT_FALSE(rb->IsSleeping());
  Steps(1);
  EXPECT_NEAR(rb->velocity().y, 5.0f, 1e-4f);
  EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-6f);
  EXPECT_NEAR(ball->transform().position().y, 5.0f * 0.02f, 1e-4f);  // pose written back
}

TEST_F(PhysicsTest, GravityAndDragFollowTheSettings) {
  GameObject* ball = Ball("Ball", {0, 0, 0});
  auto* rb = ball->GetComponent<Rigidbody>();
  Steps(50);  // one second
  EXPECT_NEAR(rb->velocity().y, -9.81f, 1e-3f);
  rb->SetUseGravity(false);
  rb->SetDrag(1);
  const float v0 = rb->velocity().y;
  Steps(1);
  EXPECT_NEAR(rb->velocity().y, v0 / (1 + 0.02f), 1e-4f);
}

// --- contacts --------------------------------------------------------------------------------

TEST_F(PhysicsTest, BallOnBoxEntersOnceStaysAndExitsWhenItLeaves) {
  GameObject* box = Box("Box", {0, 0, 0}, {4, 0.5f});
  auto* boxProbe = box->AddComponent<Probe>();
  GameObject* ball = Ball("Ball", {0, 1.5f, 2});
  auto* ballProbe = ball->AddComponent<Probe>();
  Steps(100);  // falls, lands and rests
  EXPECT_EQ(ballProbe->Count("Enter:Box"), 1);
  EXPECT_GT(ballProbe->Count("Stay:Box"), 30);
  EXPECT_EQ(ballProbe->Count("Exit:Box"), 0);
  ASSERT_FALSE(ballProbe->log.empty());
  EXPECT_EQ(ballProbe->log.front(), "Enter:Box");
  EXPECT_EQ(boxProbe->Count("Enter:Ball"), 1);
  EXPECT_EQ(boxProbe->Count("Stay:Ball"), ballProbe->Count("Stay:Box"));
  // The contact record seen by the ball: normal up (from the box towards the ball), point under
  // the ball at the ball's depth.
  const Collision& c = ballProbe->lastCollision;
  EXPECT_EQ(c.gameObject, box);
  EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f);
  EXPECT_NEAR(c.point.y, 0.25f, 0.02f);
  EXPECT_FLOAT_EQ(c.point.z, 2.0f);
  EXPECT_GE(c.contactCount, 1);

  ball->GetComponent<Rigidbody>()->SetVelocity({0, 8, 0});  // bounces away
  ballProbe->log.clear();
  Steps(10);
  // Touching is judged at the start of a step, so the step that throws it may still be a Stay.
  ASSERT_FALSE(ballProbe->log.empty());
  EXPECT_EQ(ballProbe->log.back(), "Exit:Box");
  EXPECT_EQ(ballProbe->Count("Exit:Box"), 1);
  EXPECT_LE(ballProbe->Count("Stay:Box"), 1);
  EXPECT_EQ(ballProbe->Count("Enter:Box"), 0);
  EXPECT_EQ(boxProbe->Count("Exit:Ball"), 1);
  EXPECT_EQ(Physics::TouchingPairCount(), 0);
}

TEST_F(PhysicsTest, RestitutionBouncesAndTheRelativeVelocityIsThatOfTheImpact) {
  Box("Floor", {0, 0, 0}, {4, 0.5f});
  GameObject* ball = Ball("Ball", {0, 2.25f, 0});
  ball->GetComponent<CircleCollider>()->SetBounciness(0.8f);
  auto* probe = ball->AddComponent<Probe>();
  float peakAfter = -1;
  bool bounced = false;
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    if (probe->Count("Exit:Floor") > 0) bounced = true;
    if (bounced) peakAfter = std::max(peakAfter, ball->transform().position().y);
  }
  EXPECT_TRUE(bounced);
  EXPECT_GT(peakAfter, 1.0f);  // rises well above the floor again
  EXPECT_LT(peakAfter, 2.25f);
}

TEST_F(PhysicsTest, TriggerVolumeReportsEnterStayExitAndDoesNotStopTheBall) {
  GameObject* zone = Box("Zone", {0, 0, 0}, {2, 1}, true);
  auto* zoneProbe = zone->AddComponent<Probe>();
  GameObject* ball = Ball("Ball", {0, 2, 0});
  auto* ballProbe = ball->AddComponent<Probe>();
  Steps(60);
  EXPECT_EQ(ballProbe->Count("TriggerEnter:Zone"), 1);
  EXPECT_GT(ballProbe->Count("TriggerStay:Zone"), 0);
  EXPECT_EQ(ballProbe->Count("TriggerExit:Zone"), 1);
  EXPECT_EQ(ballProbe->Count("Enter:Zone"), 0);
  EXPECT_EQ(zoneProbe->Count("TriggerEnter:Ball"), 1);
  EXPECT_EQ(zoneProbe->Count("TriggerExit:Ball"), 1);
  EXPECT_LT(ball->transform().position().y, -2.0f);  // fell through
  EXPECT_EQ(ballProbe->log.front(), "TriggerEnter:Zone");
  EXPECT_EQ(ballProbe->log.back(), "TriggerExit:Zone");
}

TEST_F(PhysicsTest, CapsuleIsOneColliderOfThreeShapes) {
  GameObject* pillar = GameObject::Create("Pillar");
  auto* cap = pillar->AddComponent<CapsuleCollider>();
  cap->SetRadius(0.3f);
  cap->SetHeight(2.0f);  // along y: circles at +-0.7, box between
  GameObject* ball = Ball("Ball", {0.1f, 2.0f, 0}, 0.2f);
  auto* probe = ball->AddComponent<Probe>();
  Steps(40);
  EXPECT_EQ(probe->Count("Enter:Pillar"), 1);       // one pair though three shapes may touch
  EXPECT_TRUE(cap->OverlapPoint({0, 0.95f}));       // inside the top circle
  EXPECT_TRUE(cap->OverlapPoint({0.28f, 0}));       // inside the box
  EXPECT_FALSE(cap->OverlapPoint({0.28f, 0.98f}));  // outside the rounded corner
}

TEST_F(PhysicsTest, ChainWallsHoldBallsAndPolygonsMustBeConvexAreas) {
  GameObject* floor = GameObject::Create("Floor");
  floor->AddComponent<EdgeCollider>()->SetPoints({{-2, 1}, {-2, 0}, {2, 0}, {2, 1}});
  GameObject* ball = Ball("Ball", {0, 1, 0});
  Steps(100);
  EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.02f);               // rests on the chain
  EXPECT_EQ(Physics::OverlapPoint({0, 0}, Physics::kAllLayers), nullptr);  // a chain has no inside

  GameObject* tri = GameObject::Create("Tri");
  tri->transform().SetPosition({5, 0, 0});
  tri->transform().SetEulerAngles({0, 0, 90});  // rotated a quarter turn about z
  auto* poly = tri->AddComponent<PolygonCollider>();
  poly->SetPoints({{0, 0}, {2, 0}, {0, 1}});
  Steps(1);
  EXPECT_TRUE(poly->OverlapPoint({4.8f, 1.5f}));   // (1.5, 0.2) local, turned
  EXPECT_FALSE(poly->OverlapPoint({6.5f, 0.2f}));  // where it would be unturned
  LogCapture log;
  poly->SetPoints({{0, 0}, {1, 0}, {2, 0}});  // no area: logged, no shape
  EXPECT_EQ(log.CountOf(LogLevel::Warning), 1u);
  EXPECT_FALSE(poly->OverlapPoint({4.8f, 1.5f}));
}

// --- leaving the world inside a dispatch ------------------------------------------------------

enum class Reaction { Destroy, Deactivate, DisableCollider };

TEST_F(PhysicsTest, CallbackThatRemovesTheOtherObjectLeavesTheWorldSafely) {
  for (Reaction r : {Reaction::Destroy, Reaction::Deactivate, Reaction::DisableCollider}) {
    SCOPED_TRACE(static_cast<int>(r));
    GameObject* box = Box("Box", {0, 0, 0}, {4, 0.5f});
    auto* boxProbe = box->AddComponent<Probe>();
    GameObject* ball = Ball("Ball", {0, 1, 0});
    auto* ballProbe = ball->AddComponent<Probe>();
    // A second ball resting on the same box keeps its own contact through it all.
    GameObject* other = Ball("Other", {1.5f, 1, 0});
    boxProbe->react = [&](const std::string& kind, GameObject& o) {
      if (kind != "Enter" || o.name() != "Ball") return;
      if (r == Reaction::Destroy) GameObject::Destroy(&o);
      if (r == Reaction::Deactivate) o.SetActive(false);
      if (r == Reaction::DisableCollider) o.GetComponent<CircleCollider>()->SetEnabled(false);
    };
    Steps(60);
    EXPECT_EQ(boxProbe->Count("Enter:Ball"), 1);
    EXPECT_EQ(boxProbe->Count("Stay:Ball"), 0);
    EXPECT_EQ(boxProbe->Count("Exit:Ball"), 1);  // the partner learns that it left
    EXPECT_EQ(ballProbe->Count("Stay:Box"), 0);
    // A destroyed or inactive side hears nothing more; an active object whose collider was
    // switched off hears its Exit.
    EXPECT_EQ(ballProbe->Count("Exit:Box"), r == Reaction::DisableCollider ? 1 : 0);
    EXPECT_GT(boxProbe->Count("Stay:Other"), 10);
    Scene::ProcessDestroys();
    Steps(5);
    EXPECT_EQ(boxProbe->Count("Exit:Other"), 0);
    if (r == Reaction::Deactivate) {
      // Recycled: back at the top, a new body falls and touches again.
      boxProbe->react = nullptr;
      ball->transform().SetPosition({0, 1, 0});
      ball->SetActive(true);
      Steps(40);
      EXPECT_EQ(boxProbe->Count("Enter:Ball"), 2);
      EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
    }
    GameObject::DestroyImmediate(box);
    GameObject::DestroyImmediate(other);
    if (r != Reaction::Destroy) GameObject::DestroyImmediate(ball);
    Scene::ProcessDestroys();
    EXPECT_EQ(Physics::BodyCount(), 0);
    EXPECT_EQ(Physics::ColliderCount(), 0);
  }
}

TEST_F(PhysicsTest, ReceiverDestroyingItselfStopsItsOwnEventsOnly) {
  GameObject* box = Box("Box", {0, 0, 0}, {4, 0.5f});
  auto* boxProbe = box->AddComponent<Probe>();
  GameObject* ball = Ball("Ball", {0, 1, 0});
  auto* ballProbe = ball->AddComponent<Probe>();
  ballProbe->react = [&](const std::string& kind, GameObject&) {
    if (kind == "Enter") GameObject::Destroy(ball);
  };
  Steps(60);
  EXPECT_EQ(ballProbe->log, std::vector<std::string>{"Enter:Box"});
  // The box is the older side, so it heard the Enter first; the Exit follows at the next step.
  EXPECT_EQ(boxProbe->Count("Enter:Ball"), 1);
  EXPECT_EQ(boxProbe->Count("Exit:Ball"), 1);
  EXPECT_EQ(boxProbe->Count("Stay:Ball"), 0);
}

TEST_F(PhysicsTest, ObjectDestroyedBetweenStepsSendsExitBeforeItIsDeleted) {
  GameObject* box = Box("Box", {0, 0, 0}, {4, 0.5f});
  auto* boxProbe = box->AddComponent<Probe>();
  GameObject* zone = Box("Zone", {0, 0.5f, 0}, {4, 0.5f}, true);
  auto* zoneProbe = zone->AddComponent<Probe>();
  GameObject* ball = Ball("Ball", {0, 1, 0});
  Steps(60);
  ASSERT_EQ(boxProbe->Count("Enter:Ball"), 1);
  ASSERT_EQ(zoneProbe->Count("TriggerEnter:Ball"), 1);
  GameObject::Destroy(ball);  // as an Update would, with no step before the frame ends
  Scene::ProcessDestroys();
  EXPECT_EQ(boxProbe->Count("Exit:Ball"), 1);
  EXPECT_EQ(zoneProbe->Count("TriggerExit:Ball"), 1);
  Steps(2);
  EXPECT_EQ(boxProbe->Count("Exit:Ball"), 1);  // once only
  EXPECT_EQ(Physics::TouchingPairCount(), 0);
}

// --- kinematic, activation, Transform sync ----------------------------------------------------

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndSwitchesBack) {
  GameObject* ball = Ball("Ball", {0, 0, 0});
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  Steps(20);
  EXPECT_EQ(ball->transform().position(), (Vector3{0, 0, 0}));  // no gravity
  rb->AddForce({500, 0, 0});
  Steps(1);
  EXPECT_EQ(rb->velocity(), Vector3{});  // forces do nothing
  ball->transform().SetPosition({3, 1, 0});
  EXPECT_EQ(Physics::OverlapPoint({3, 1}), ball->GetComponent<CircleCollider>());
  EXPECT_EQ(Physics::OverlapPoint({0, 0}), nullptr);
  rb->SetIsKinematic(false);
  Steps(10);
  EXPECT_LT(ball->transform().position().y, 1.0f);  // falls again
  EXPECT_NEAR(ball->transform().position().x, 3.0f, 1e-5f);
}

TEST_F(PhysicsTest, DeactivatedObjectLeavesTheWorldAndComesBack) {
  GameObject* parent = GameObject::Create("Board");
  GameObject* peg = GameObject::Create("Peg", &parent->transform());
  peg->transform().SetLocalPosition({1, 0, 0});
  peg->AddComponent<CircleCollider>()->SetRadius(0.2f);
  GameObject* ball = Ball("Ball", {-2, 0, 0});
  Steps(1);
  EXPECT_EQ(Physics::BodyCount(), 2);
  EXPECT_EQ(Physics::ColliderCount(), 2);
  const BodyHandle ballBody = ball->GetComponent<Rigidbody>()->body();
  EXPECT_TRUE(Physics::IsValid(ballBody));

  parent->SetActive(false);
  ball->SetActive(false);
  EXPECT_EQ(Physics::BodyCount(), 0);
  EXPECT_EQ(Physics::ColliderCount(), 0);
  EXPECT_FALSE(Physics::IsValid(ballBody));  // the old handle is stale for good
  EXPECT_EQ(Physics::OverlapPoint({1, 0}), nullptr);

  parent->transform().SetPosition({0, 3, 0});  // moved while away
  parent->SetActive(true);
  ball->SetActive(true);
  EXPECT_NE(Physics::OverlapPoint({1, 3}), nullptr);
  EXPECT_EQ(Physics::OverlapPoint({1, 0}), nullptr);
  EXPECT_EQ(Physics::BodyCount(), 2);
  EXPECT_FALSE(Physics::IsValid(ballBody));

  parent->transform().SetPosition({0, -3, 0});  // a moved parent carries the static peg
  EXPECT_NE(Physics::OverlapPoint({1, -3}), nullptr);
}

TEST_F(PhysicsTest, CollidersOnChildrenAreShapesOfTheBodyAbove) {
  GameObject* ball = GameObject::Create("Ball");
  auto* rb = ball->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  GameObject* part = GameObject::Create("Part", &ball->transform());
  part->transform().SetLocalPosition({1, 0, 0});
  part->AddComponent<CircleCollider>()->SetRadius(0.2f);
  Steps(1);
  EXPECT_EQ(Physics::BodyCount(), 1);
  EXPECT_EQ(part->GetComponent<CircleCollider>()->attachedRigidbody(), rb);
  rb->SetVelocity({0, 10, 0});
  Steps(5);
  EXPECT_NEAR(part->transform().position().y, 1.0f, 1e-4f);
  EXPECT_NE(Physics::OverlapPoint({1, 1}), nullptr);
  // Without its Rigidbody the child's collider becomes a static body of its own.
  rb->SetEnabled(false);
  Steps(1);
  EXPECT_EQ(Physics::BodyCount(), 1);
  EXPECT_EQ(part->GetComponent<CircleCollider>()->attachedRigidbody(), nullptr);
  EXPECT_NE(Physics::OverlapPoint({1, 1}), nullptr);
}

TEST_F(PhysicsTest, CollidersOfOneGroupPassThroughEachOtherAndStrikeTheRest) {
  Box("Floor", {0, 0, 0}, {4, 0.5f});
  GameObject* low = Ball("Low", {0, 1, 0});
  GameObject* high = Ball("High", {0, 2, 0});
  low->GetComponent<CircleCollider>()->SetCollisionGroup(1);
  high->GetComponent<CircleCollider>()->SetCollisionGroup(1);
  auto* lowProbe = low->AddComponent<Probe>();
  auto* highProbe = high->AddComponent<Probe>();
  Steps(100);
  // Both rest on the floor in one place: they never met.
  EXPECT_NEAR(low->transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(high->transform().position().y, 0.5f, 0.02f);
  EXPECT_EQ(lowProbe->Count("Enter:High"), 0);
  EXPECT_EQ(highProbe->Count("Enter:Low"), 0);
  EXPECT_EQ(highProbe->Count("Enter:Floor"), 1);

  // A ball of another group lands on them; leaving for group 0 it strikes them too.
  GameObject* other = Ball("Other", {0, 2, 0});
  other->GetComponent<CircleCollider>()->SetCollisionGroup(2);
  Steps(50);
  EXPECT_GT(other->transform().position().y, 0.9f);
  EXPECT_EQ(lowProbe->Count("Enter:Other") + highProbe->Count("Enter:Other"), 2);
  // Joining their group while touching ends the contacts with an Exit and lets it through.
  other->GetComponent<CircleCollider>()->SetCollisionGroup(1);
  Steps(50);
  EXPECT_EQ(lowProbe->Count("Exit:Other"), 1);
  EXPECT_EQ(highProbe->Count("Exit:Other"), 1);
  EXPECT_NEAR(other->transform().position().y, 0.5f, 0.02f);

  LogCapture log;
  other->GetComponent<CircleCollider>()->SetCollisionGroup(-1);
  EXPECT_EQ(other->GetComponent<CircleCollider>()->collisionGroup(), 1);
  EXPECT_EQ(log.CountOf(LogLevel::Warning), 1u);
}

// A ball shot at 40 units/s (0.8 per step, more than its size) at a thin wall, an edge or a peg.
struct SweepCase {
  const char* name;
  Physics::ContinuousMode mode;
  bool peg;     // a round peg of radius 0.15 instead of an edge
  bool passes;  // ends beyond the obstacle
};

TEST_F(PhysicsTest, SweepModesKeepFastBallsFromPassingThinShapes) {
  const SweepCase cases[] = {
      {"edge, off", Physics::ContinuousMode::Off, false, true},
      {"edge, full", Physics::ContinuousMode::Full, false, false},
      {"edge, centres", Physics::ContinuousMode::Centres, false, false},
      {"peg, off", Physics::ContinuousMode::Off, true, true},
      {"peg, centres", Physics::ContinuousMode::Centres, true, false},
  };
  for (const SweepCase& c : cases) {
    SCOPED_TRACE(c.name);
    Scene::Clear();
    Physics::Reset();
    Physics::SetGravity({0, 0});
    Physics::SetContinuousMode(c.mode);
    GameObject* wall = GameObject::Create("Wall");
    if (c.peg) {
      wall->AddComponent<CircleCollider>()->SetRadius(0.15f);
    } else {
      wall->AddComponent<EdgeCollider>()->SetPoints({{0, -2}, {0, 2}});
    }
    // 0.5 before the obstacle's surface: the first step ends 0.3 beyond it.
    GameObject* ball = Ball("Ball", {c.peg ? -0.77f : -0.62f, 0, 0}, 0.12f);
    ball->GetComponent<Rigidbody>()->SetVelocity({40, 0, 0});
    ball->GetComponent<CircleCollider>()->SetBounciness(0.5f);
    auto* probe = ball->AddComponent<Probe>();
    Steps(10);
    EXPECT_EQ(ball->transform().position().x > 0, c.passes);
    if (!c.passes) {
      EXPECT_EQ(probe->Count("Enter:Wall"), 1);
      EXPECT_LT(ball->GetComponent<Rigidbody>()->velocity().x, 0);  // it bounced back
    }
  }
  Physics::SetContinuousMode(Physics::ContinuousMode::Full);
  EXPECT_TRUE(Physics::continuousCollision());
}

TEST_F(PhysicsTest, TemplatesFillTheComponents) {
  RegisterPhysicsComponents();
  RegisterPhysicsComponents();  // twice is harmless
  GameObject* go = GameObject::Create("Ball");
  auto* rb = static_cast<Rigidbody*>(go->AddComponentByName("Rigidbody"));
  rb->LoadFields(nlohmann::json::parse(R"({"mass": 2.5, "drag": 0.1, "isKinematic": true})"));
  auto* col = static_cast<CircleCollider*>(go->AddComponentByName("SphereCollider"));
  col->LoadFields(nlohmann::json::parse(
      R"({"radius": 0.15, "bounciness": 0.6, "isTrigger": 1, "collisionGroup": 3})"));
  EXPECT_FLOAT_EQ(rb->mass(), 2.5f);
  EXPECT_FLOAT_EQ(rb->drag(), 0.1f);
  EXPECT_TRUE(rb->isKinematic());
  EXPECT_FLOAT_EQ(col->radius(), 0.15f);
  EXPECT_FLOAT_EQ(col->bounciness(), 0.6f);
  EXPECT_TRUE(col->isTrigger());
  EXPECT_EQ(col->collisionGroup(), 3);
}

}  // namespace
}  // namespace engine::phystest

namespace engine::phystest {
namespace {

TEST_F(PhysicsTest, FrameLoopRunsOneStepPerFixedIntervalOfScaledTime) {
  InstallPhysicsStep();
  GameObject* ball = Ball("Ball", {0, 0, 0});
  const std::uint64_t before = Physics::StepCount();
  Application::Frame(0.1f);  // five fixed steps of 0.02 s
  EXPECT_EQ(Physics::StepCount() - before, 5u);
  EXPECT_LT(ball->transform().position().y, 0.0f);
  Application::Reset();
  Time::Reset();
}

}  // namespace
}  // namespace engine::phystest
