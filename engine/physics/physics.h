#pragma once
// Physics of the board: rigid bodies, colliders, contacts, triggers and raycasts in the world's
// x-y plane (z is depth for drawing only and is left as it is). The solver behind it is a 2D rigid
// body library; none of its types leak out of this module, bodies and shapes are named by handles.
//
// Use:
//   auto* rb = ball->AddComponent<Rigidbody>();          // dynamic body, mass 1
//   ball->AddComponent<CircleCollider>()->SetRadius(0.15f);
//   rb->AddForce({250, 0, 0});                            // Force mode: dv = F * 0.02 / m
//   Physics::Step(0.02f);                                 // or InstallPhysicsStep() once
//
// Units and defaults (the board is a few units wide; a ball has a radius of about 0.15):
//   gravity        (0, -9.81) units/s^2 (kDefaultGravity)
//   mass           1 (kDefaultMass): a launch force of 200..299 in Force mode gives 4..6 units/s,
//                  a ball crosses a board of 5 units in about a second; the wall push (-20, 20)
//                  adds (-0.4, 0.4) units/s on each step of the contact
//   drag           0 (linear damping per second), angular drag 0.05
//   friction       0.4, bounciness (restitution) 0
//
// World and components:
//   - A Rigidbody makes its object a body (dynamic, or kinematic when isKinematic). Colliders on
//   the
//     object and on its descendants become shapes of that body (the nearest Rigidbody above wins).
//   - A collider with no Rigidbody above it is a static body of its own.
//   - Shapes are built from the collider's transform (position, rotation about z, scale) when it
//     enters the world; after changing a collider's size or its offset under the body, call
//     Refresh(). A collider enters the world at the next step (or raycast) after it is enabled.
//   - Before each step, bodies whose Transform was moved (by code, by a parent, by a tween) are
//     placed there; static and kinematic bodies follow their Transform, dynamic bodies keep their
//     velocity. After the step, dynamic bodies write their pose back to their Transform.
//   - Disabling a collider or deactivating its object takes it out of the world at once; disabling
//     a Rigidbody or deactivating its object takes the whole body out (velocity lost). Both come
//     back when enabled or activated again. Destroyed objects leave at once as well.
//   - Contacts exist only where at least one side is a dynamic body (a kinematic body entering a
//     static trigger is not reported).
//
// Callbacks (PhysicsListener): after each fixed step, never from inside the solver, in a stable
// order: first the Exit events of colliders that left the world since the last dispatch, then the
// step's Enter/Stay/Exit events sorted by the pair's creation order (the older collider of a pair
// first, then the younger). Each event goes to side A, then side B. A side's receivers are the
// enabled PhysicsListener behaviours on the collider's object and, when different, on its
// Rigidbody's object. A callback may destroy, deactivate or recycle objects, change velocities or
// add forces: events of colliders that left the world are dropped, and their partners receive an
// Exit in the same dispatch. A destroyed or inactive side receives nothing; an active object whose
// collider was switched off hears its Exit. When an object is destroyed at the end of a frame
// while touching, its partners hear the Exit then (during the destruction, while both exist).
// Touching is judged at the start of each step (before the solver moves the bodies), so the step
// that throws a ball off may still report a Stay; the Exit follows on the next step.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/fwd.h"
#include "engine/render/camera.h"
#include "engine/scene/component.h"

namespace engine {

// --- events ----------------------------------------------------------------------------------

// One solid contact as seen by one side. Valid during the callback only; do not keep it.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other collider's body component (null: static)
  GameObject* gameObject = nullptr;  // the other collider's object
  Collider* thisCollider = nullptr;  // the receiving side's collider
  Vector3 point{};                   // world contact point (z: the receiving collider's as the
                                     // step ended)
  Vector2 normal{};                  // unit, from the other collider towards this one
  Vector3 relativeVelocity{};        // this side's velocity minus the other's, units/s
  int contactCount = 0;              // points in the manifold (0 on Exit)
  Transform& transform() const;      // the other object's Transform
};

// Receives contact and trigger events. A Behaviour inherits it next to Behaviour:
//   class TriggerProxy : public Behaviour, public PhysicsListener { ... };
class PhysicsListener {
 public:
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}  // each step of a lasting contact
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}  // each step inside
  virtual void OnTriggerExit(Collider& /*other*/) {}

 protected:
  PhysicsListener() = default;
  PhysicsListener(const PhysicsListener&) = default;
  PhysicsListener& operator=(const PhysicsListener&) = default;
  ~PhysicsListener() = default;
};

struct PhysicsRaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  GameObject* gameObject = nullptr;  // the collider's object
  Vector3 point{};                   // where the ray meets the collider's plane z
  float distance = 0;                // along the ray, world units
};

// --- the world -------------------------------------------------------------------------------

class Physics {
 public:
  static constexpr Vector2 kDefaultGravity{0, -9.81f};
  static constexpr float kDefaultMass = 1.0f;
  static constexpr int kAllLayers = -1;

  // One fixed step of `dt` seconds (the frame loop passes 0.02), then the callbacks.
  static void Step(float dt);
  static Vector2 gravity();
  static void SetGravity(Vector2 g);
  // Dynamic bodies are swept against static ones so that fast balls do not pass through thin
  // pegs and walls (on by default, Full; see the benchmark for its share of a board's step).
  static void SetContinuousCollision(bool on);  // on: Full, off: Off
  static bool continuousCollision();            // not Off
  // How the sweep is done:
  //   Off      none: a body moving more than its own size in one step may pass through thin
  //            shapes (edges, pegs, thin boxes);
  //   Full     the solver's own: every dynamic body against every static and kinematic shape it
  //            nears (bullets against dynamic bodies too), each impact sub-stepped in time;
  //   Centres  the path of the centre of each body made of one circle (a ball) is checked
  //            against the static and kinematic shapes it collides with; where it would enter
  //            one, the ball is put back on its path touching the shape and bounces off it as the
  //            contact would (the pair's bounce, no friction). No sweep against dynamic bodies
  //            (bullet has no effect) and none for other shapes; the impact's Enter is heard one
  //            step later than with Full. A fraction of Full's cost on a board of balls.
  enum class ContinuousMode { Off, Full, Centres };
  static void SetContinuousMode(ContinuousMode mode);
  static ContinuousMode continuousMode();

  // The nearest collider on `layerMask` that a 3D ray meets: for each collider, the ray is cut
  // with the plane z of the collider's object and the point tested against its shapes (chains and
  // edges have no inside and are never hit). Triggers are hit unless `hitTriggers` is false.
  static bool Raycast(const Ray& ray, float maxDistance, int layerMask, PhysicsRaycastHit& hit,
                      bool hitTriggers = true);
  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      PhysicsRaycastHit& hit);
  // Every hit, nearest first, appended to `out`; returns how many were appended.
  static int RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                        std::vector<PhysicsRaycastHit>& out, bool hitTriggers = true);
  // The first collider (in creation order) whose shapes contain `p`, or nullptr.
  static Collider* OverlapPoint(Vector2 p, int layerMask = kAllLayers, bool hitTriggers = true);

  // Places pending colliders and moved Transforms into the world (Step and the queries do it).
  static void SyncTransforms();

  // Handles: true while the body or shape is in the world.
  static bool IsValid(BodyHandle h);
  static bool IsValid(ColliderHandle h);
  // Diagnostics and tests.
  static int BodyCount();
  static int ColliderCount();
  static int TouchingPairCount();  // pairs touching after the last step
  static std::uint64_t StepCount();

  // Takes the whole world down (tests that run several worlds in one process). Run after the
  // scene was cleared; components still in the scene are put back at the next step.
  static void Reset();
};

// Fills Application's physics slot with Physics::Step.
void InstallPhysicsStep();
// Registers "Rigidbody", "CircleCollider", "SphereCollider" (same), "CapsuleCollider",
// "BoxCollider", "PolygonCollider", "EdgeCollider", "PhysicsRaycaster", "SplinePath" and
// "SplineFollower" for templates. Safe to call more than once.
void RegisterPhysicsComponents();

// --- bodies ----------------------------------------------------------------------------------

class Rigidbody : public Behaviour {
 public:
  Rigidbody() = default;
  Rigidbody(const Rigidbody& o);
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float m);  // > 0; others are logged and ignored
  float drag() const { return drag_; }
  void SetDrag(float d);  // linear damping per second
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float s);
  bool isKinematic() const { return kinematic_; }
  // A kinematic body follows its Transform and is not moved by forces or gravity; switching back
  // to dynamic keeps the current velocity (zero after a kinematic stretch).
  void SetIsKinematic(bool on);
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool on);
  // Continuous collision against static shapes (fast balls do not pass through walls).
  bool bullet() const { return bullet_; }
  void SetBullet(bool on);

  // World velocity in units/s (z is always 0). Set while out of the world, it is the velocity
  // the body starts with when it enters; a body that leaves the world starts again at rest.
  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  float angularVelocity() const;  // degrees/s about z
  void SetAngularVelocity(float degPerSecond);
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  // The body in the world (null while out of it).
  BodyHandle body() const { return body_; }

  // Template fields: "mass", "drag", "angularDrag", "useGravity", "gravityScale", "isKinematic",
  // "freezeRotation", "bullet".
  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct PhysicsAccess;
  void Apply();  // settings -> body
  float mass_ = Physics::kDefaultMass;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  float gravityScale_ = 1;
  bool useGravity_ = true;
  bool kinematic_ = false;
  bool freezeRotation_ = false;
  bool bullet_ = false;
  bool sleepRequested_ = false;
  Vector2 velocity_{};         // while out of the world
  float angularVelocity_ = 0;  // degrees/s, while out of the world
  Vector2 pendingForce_{};     // Force mode, applied at the next step
  BodyHandle body_{};
};

// --- colliders -------------------------------------------------------------------------------

// Receives the shapes of a collider, in the collider's local 2D space (before its Transform).
class ShapeSink {
 public:
  virtual void Circle(Vector2 center, float radius) = 0;
  virtual void Polygon(std::span<const Vector2> points) = 0;  // convex, 3..8 points
  virtual void Chain(std::span<const Vector2> points, bool loop) = 0;

 protected:
  ~ShapeSink() = default;
};

class Collider : public Behaviour {
 public:
  ~Collider() override;
  bool HasFrameSteps() const override { return false; }  // the physics step syncs it

  bool isTrigger() const { return trigger_; }
  void SetIsTrigger(bool on);
  float friction() const { return friction_; }
  void SetFriction(float f);
  float bounciness() const { return bounciness_; }  // restitution, 0..1
  void SetBounciness(float b);
  Vector2 center() const { return center_; }  // local offset of the shape
  void SetCenter(Vector2 c);
  // Colliders that share a group other than 0 never touch each other: no contact, no trigger
  // event, no push (balls that pass through each other and still strike everything else). 0, the
  // default, touches every collider. 0..32767; others are logged and ignored.
  int collisionGroup() const { return group_; }
  void SetCollisionGroup(int group);

  // The Rigidbody this collider is a shape of (null: static, or out of the world).
  Rigidbody* attachedRigidbody() const;
  ColliderHandle handle() const { return handle_; }
  bool InWorld() const { return !handle_.IsNull(); }
  // True when the world point (x, y) lies inside one of its shapes (false out of the world).
  bool OverlapPoint(Vector2 p) const;
  // Rebuilds the shapes from the current settings and Transform.
  void Refresh();

  // Template fields: "isTrigger", "friction", "bounciness", "center" [x, y], "collisionGroup",
  // and the shape's own.
  void LoadFields(const nlohmann::json& fields) override;

  // The collider's shapes in its local space (center applied).
  virtual void BuildShapes(ShapeSink& out) const = 0;

 protected:
  Collider() = default;
  Collider(const Collider& o);
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct PhysicsAccess;
  bool trigger_ = false;
  float friction_ = 0.4f;
  float bounciness_ = 0;
  Vector2 center_{};
  int group_ = 0;
  ColliderHandle handle_{};
  bool pending_ = false;
};

// A circle (the board's section of a sphere). "radius".
class CircleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float r);
  void LoadFields(const nlohmann::json& fields) override;
  void BuildShapes(ShapeSink& out) const override;

 private:
  float radius_ = 0.5f;
};

// Two circles joined by a box on one body. "radius", "height" (end to end, as long as at least
// two radii), "direction" (0: x, 1: y, 2: z, where the capsule stands out of the board and is a
// circle of its radius).
class CapsuleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float r);
  float height() const { return height_; }
  void SetHeight(float h);
  int direction() const { return direction_; }
  void SetDirection(int axis);
  void LoadFields(const nlohmann::json& fields) override;
  void BuildShapes(ShapeSink& out) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

// An axis-aligned box in local space. "size" [w, h] (a third value is ignored).
class BoxCollider : public Collider {
 public:
  Vector2 size() const { return size_; }
  void SetSize(Vector2 s);
  void LoadFields(const nlohmann::json& fields) override;
  void BuildShapes(ShapeSink& out) const override;

 private:
  Vector2 size_{1, 1};
};

// A convex polygon of 3 to 8 points. "points" [[x, y], ...].
class PolygonCollider : public Collider {
 public:
  const std::vector<Vector2>& points() const { return points_; }
  void SetPoints(std::vector<Vector2> p);
  void LoadFields(const nlohmann::json& fields) override;
  void BuildShapes(ShapeSink& out) const override;

 private:
  std::vector<Vector2> points_;
};

// A chain of edges for walls; each edge holds balls from both sides. "points"
// [[x, y], ...] (at least 2), "loop".
class EdgeCollider : public Collider {
 public:
  const std::vector<Vector2>& points() const { return points_; }
  void SetPoints(std::vector<Vector2> p);
  bool loop() const { return loop_; }
  void SetLoop(bool on);
  void LoadFields(const nlohmann::json& fields) override;
  void BuildShapes(ShapeSink& out) const override;

 private:
  std::vector<Vector2> points_;
  bool loop_ = false;
};

}  // namespace engine
