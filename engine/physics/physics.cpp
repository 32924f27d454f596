// Physics world behind the components.
//
// Sections:
//   World state       slots for bodies and colliders, the touching-pair table, the event queue
//   Bodies            creating, updating and removing the body of a Rigidbody or static collider
//   Colliders         building shapes, attaching to the nearest body, leaving the world
//   Sync              destroyed/inactive colliders out, moved Transforms in, pending colliders in
//   Step and events   the solver step, pair diff (Enter/Stay/Exit), dispatch to listeners
//   Queries           raycasts and point overlaps
//   Components        Rigidbody, Collider and the shapes

#include "engine/physics/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <typeinfo>

#include "engine/app/application.h"
#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/physics/physics_raycaster.h"
#include "engine/physics/spline.h"
#include "engine/render/json_fields.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"

namespace engine {

// ============================================================================================
// World state
// ============================================================================================

namespace {

constexpr float kRadToDeg = 57.29577951308232f;
constexpr float kDegToRad = 0.017453292519943295f;
// Solver iterations per step: the library's recommended values for a game step.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

// One Transform on the way from a body's object up to its root, with its local pose as last
// read: while every link holds, the object's world pose is the one read then.
struct ChainLink {
  const Transform* t = nullptr;
  const Transform* parent = nullptr;
  Vector3 pos{}, scale{};
  Quaternion rot{};
};
constexpr int kChainDepth = 8;  // deeper objects are read through the parents on every sync

struct BodySlot {
  b2Body* body = nullptr;
  std::uint32_t generation = 0;
  GameObject* owner = nullptr;
  Rigidbody* rigidbody = nullptr;  // null for a static collider's own body
  Vector2 pos{};                   // the Transform pose last placed or written back
  Quaternion rot{};                // the Transform rotation last placed or written back
  Vector3 baseEuler{};             // x and y rotation kept when writing the pose back
  float z = 0;                     // the Transform's depth as last read or written
  b2Vec2 bodyPos{0, 0};            // the body's pose as last placed or written back
  float bodyAngle = 0;
  int colliders = 0;
  int chainLength = 0;        // 0: not recorded, read the pose again
  bool plainParents = false;  // recorded, and every parent sits at the origin unturned, unscaled
  std::array<ChainLink, kChainDepth> chain{};
};

void RecordChain(BodySlot& s) {
  s.chainLength = 0;
  s.plainParents = false;
  int n = 0;
  bool plain = true;
  for (const Transform* t = &s.owner->transform(); t; t = t->parent()) {
    if (n == kChainDepth) return;
    s.chain[static_cast<std::size_t>(n)] = {t, t->parent(), t->localPosition(), t->localScale(),
                                            t->localRotation()};
    if (n > 0)
      plain = plain && t->localPosition() == Vector3{} && t->localScale() == Vector3{1, 1, 1} &&
              t->localRotation() == Quaternion::identity();
    ++n;
  }
  s.chainLength = n;
  s.plainParents = plain;
}

bool ChainHolds(const BodySlot& s) {
  if (s.chainLength == 0) return false;
  for (int i = 0; i < s.chainLength; ++i) {
    const ChainLink& l = s.chain[static_cast<std::size_t>(i)];
    if (l.t->parent() != l.parent || !(l.t->localPosition() == l.pos) ||
        !(l.t->localRotation() == l.rot) || !(l.t->localScale() == l.scale))
      return false;
  }
  return true;
}

struct ColliderSlot {
  Collider* collider = nullptr;
  std::uint32_t generation = 0;
  std::uint32_t body = 0;  // body slot index
  std::uint64_t serial = 0;
  std::vector<b2Fixture*> fixtures;  // capacity kept when the slot is reused
};

enum class EventKind : std::uint8_t { Enter, Stay, Exit };

// A touching pair, side a being the older collider (lower serial).
struct Pair {
  std::uint64_t serialA = 0, serialB = 0;
  ColliderHandle a{}, b{};
  WeakPtr<Collider> colA, colB;
  bool trigger = false;
  int count = 0;           // manifold points
  Vector2 point{};         // world
  Vector2 normal{};        // from a towards b
  Vector2 velA{}, velB{};  // at the contact point
  bool Key(const Pair& o) const { return serialA == o.serialA && serialB == o.serialB; }
};
bool PairLess(const Pair& x, const Pair& y) {
  return x.serialA != y.serialA ? x.serialA < y.serialA : x.serialB < y.serialB;
}

struct PendingEvent {
  Pair pair;
  EventKind kind;
};

struct WorldState {
  std::unique_ptr<b2World> world;
  Vector2 gravity = Physics::kDefaultGravity;
  bool continuous = true;  // the solver's sweep runs (Full)
  Physics::ContinuousMode mode = Physics::ContinuousMode::Full;
  std::vector<BodySlot> bodies;
  std::vector<std::uint32_t> freeBodies;
  std::vector<ColliderSlot> colliders;
  std::vector<std::uint32_t> freeColliders;
  std::vector<WeakPtr<Collider>> pending;
  std::vector<WeakPtr<Collider>> pendingScratch;
  std::vector<Pair> touching, next;
  std::vector<PendingEvent> events;  // left-world exits first, then the step's events
  std::vector<Collider*> scratch;
  std::vector<const b2Fixture*> solid;  // static and kinematic shapes (Centres mode)
  std::uint64_t serial = 0;
  std::uint64_t steps = 0;
  bool dispatching = false;
  int liveBodies = 0, liveColliders = 0;
};

WorldState& W() {
  static WorldState w;
  return w;
}

b2World& B2() {
  WorldState& w = W();
  if (!w.world) {
    w.world = std::make_unique<b2World>(b2Vec2(w.gravity.x, w.gravity.y));
    w.world->SetContinuousPhysics(w.continuous);
    // Room for a crowded board, so that the step does not grow them as the crowd builds up.
    w.touching.reserve(1024);
    w.next.reserve(1024);
    w.events.reserve(2048);
    w.solid.reserve(256);
  }
  return *w.world;
}

b2Vec2 ToB2(Vector2 v) {
  return {v.x, v.y};
}
Vector2 FromB2(b2Vec2 v) {
  return {v.x, v.y};
}

// The rotation of Euler angles (x, y kept, z from the body), as Quaternion::Euler gives it; a
// body standing in the board's plane (x = y = 0, the usual case) takes one sine and cosine.
Quaternion BoardRotation(Vector3 baseEuler, float zDeg) {
  if (baseEuler.x != 0 || baseEuler.y != 0)
    return Quaternion::Euler(baseEuler.x, baseEuler.y, zDeg);
  return Quaternion::AngleAxis(zDeg, Vector3::forward());
}

// The z angle of a world rotation, radians.
float ZAngle(const Quaternion& q) {
  const Vector3 r = q * Vector3::right();
  return std::atan2(r.y, r.x);
}

BodySlot* BodyOf(BodyHandle h) {
  WorldState& w = W();
  if (h.IsNull() || h.index > w.bodies.size()) return nullptr;
  BodySlot& s = w.bodies[h.index - 1];
  return s.body && s.generation == h.generation ? &s : nullptr;
}

ColliderSlot* SlotOf(ColliderHandle h) {
  WorldState& w = W();
  if (h.IsNull() || h.index > w.colliders.size()) return nullptr;
  ColliderSlot& s = w.colliders[h.index - 1];
  return s.collider && s.generation == h.generation ? &s : nullptr;
}

bool Gone(const Component* c) {
  return c->IsDestroying() || c->gameObject().IsDestroying();
}

template <typename T>
T* FindInParents(const Transform* t) {
  for (; t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (auto* r = dynamic_cast<T*>(c.get()); r && !c->IsDestroying() && r->isActiveAndEnabled())
        return r;
  return nullptr;
}

// Colliders of `go` and its active descendants, appended to `out` (no temporary vectors).
void CollectColliders(GameObject& go, std::vector<Collider*>& out) {
  for (const auto& c : go.components())
    if (auto* col = dynamic_cast<Collider*>(c.get()); col && !c->IsDestroying()) out.push_back(col);
  for (Transform* child : go.transform().children())
    if (child->gameObject().activeInHierarchy()) CollectColliders(child->gameObject(), out);
}

// Whether components of one dynamic type are listening behaviours, and where their listener
// part sits: worked out once per type, since a cross-cast for every component of every receiver
// of every event cost a quarter of a crowded board's step.
struct ListenerKind {
  const std::type_info* type = nullptr;
  std::ptrdiff_t offset = 0;  // from the Component to its PhysicsListener
  bool listener = false;      // a Behaviour and a PhysicsListener
};

const ListenerKind& ListenerKindOf(Component& c) {
  static std::vector<ListenerKind> kinds;  // one per type seen, a few dozen at most
  const std::type_info* type = &typeid(c);
  for (const ListenerKind& k : kinds)
    if (k.type == type) return k;
  ListenerKind k;
  k.type = type;
  auto* l = dynamic_cast<PhysicsListener*>(&c);
  if (l && dynamic_cast<Behaviour*>(&c)) {
    k.listener = true;
    k.offset = reinterpret_cast<char*>(l) - reinterpret_cast<char*>(&c);
  }
  kinds.push_back(k);
  return kinds.back();
}

}  // namespace

// Reaches the components' private state.
struct PhysicsAccess {
  // ==========================================================================================
  // Bodies
  // ==========================================================================================

  static std::uint32_t NewBodySlot() {
    WorldState& w = W();
    if (!w.freeBodies.empty()) {
      const std::uint32_t i = w.freeBodies.back();
      w.freeBodies.pop_back();
      return i;
    }
    w.bodies.emplace_back();
    return static_cast<std::uint32_t>(w.bodies.size() - 1);
  }

  static BodyHandle MakeBody(GameObject& owner, Rigidbody* rb) {
    WorldState& w = W();
    const std::uint32_t i = NewBodySlot();
    BodySlot& s = w.bodies[i];
    const Transform& t = owner.transform();
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    b2BodyDef def;
    def.position.Set(p.x, p.y);
    def.angle = ZAngle(q);
    def.userData.pointer = i + 1;
    if (rb) {
      def.type = rb->kinematic_ ? b2_kinematicBody : b2_dynamicBody;
      def.linearVelocity = ToB2(rb->velocity_);
      def.angularVelocity = rb->angularVelocity_ * kDegToRad;
      def.awake = !rb->sleepRequested_;
    }
    s.body = B2().CreateBody(&def);
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    s.owner = &owner;
    s.rigidbody = rb;
    s.pos = {p.x, p.y};
    s.rot = q;
    s.z = p.z;
    s.bodyPos = def.position;
    s.bodyAngle = def.angle;
    RecordChain(s);
    const Vector3 e = q.EulerAngles();
    s.baseEuler = {e.x, e.y, 0};
    s.colliders = 0;
    ++w.liveBodies;
    return {i + 1, s.generation};
  }

  static void DestroyBody(BodyHandle h) {
    WorldState& w = W();
    BodySlot* s = BodyOf(h);
    if (!s) return;
    B2().DestroyBody(s->body);
    s->body = nullptr;
    s->owner = nullptr;
    s->rigidbody = nullptr;
    w.freeBodies.push_back(h.index - 1);
    --w.liveBodies;
  }

  // The body's mass is the Rigidbody's, spread as the shapes' areas spread it.
  static void ApplyMass(Rigidbody& rb, b2Body& body) {
    if (body.GetType() != b2_dynamicBody) return;
    body.ResetMassData();
    b2MassData md;
    body.GetMassData(&md);
    if (md.mass > 0) {
      md.I *= rb.mass_ / md.mass;
    } else {
      md.center.SetZero();
      md.I = 0;
    }
    md.mass = rb.mass_;
    body.SetMassData(&md);
  }

  static void ApplySettings(Rigidbody& rb) {
    BodySlot* s = BodyOf(rb.body_);
    if (!s) return;
    b2Body& b = *s->body;
    const b2BodyType type = rb.kinematic_ ? b2_kinematicBody : b2_dynamicBody;
    if (b.GetType() != type) {
      b.SetType(type);
      if (type == b2_kinematicBody) {
        b.SetLinearVelocity({0, 0});
        b.SetAngularVelocity(0);
      }
    }
    b.SetLinearDamping(rb.drag_);
    b.SetAngularDamping(rb.angularDrag_);
    b.SetGravityScale(rb.useGravity_ ? rb.gravityScale_ : 0.0f);
    b.SetFixedRotation(rb.freezeRotation_);
    b.SetBullet(rb.bullet_);
    ApplyMass(rb, b);
  }

  static void EnsureBody(Rigidbody& rb) {
    if (BodyOf(rb.body_)) return;
    rb.body_ = MakeBody(rb.gameObject(), &rb);
    ApplySettings(rb);
    b2Body& b = *BodyOf(rb.body_)->body;
    if (rb.pendingForce_ != Vector2{}) b.ApplyForceToCenter(ToB2(rb.pendingForce_), true);
    if (rb.sleepRequested_) b.SetAwake(false);
    rb.pendingForce_ = {};
    rb.velocity_ = {};
    rb.angularVelocity_ = 0;
    rb.sleepRequested_ = false;
    // Colliders below that are static or belong to a body further up move to this one.
    WorldState& w = W();
    w.scratch.clear();
    CollectColliders(rb.gameObject(), w.scratch);
    for (Collider* c : w.scratch) {
      if (ColliderSlot* cs = SlotOf(c->handle_)) {
        if (w.bodies[cs->body].rigidbody != FindInParents<Rigidbody>(&c->transform())) {
          Detach(*c);
          Pend(*c);
        }
      } else if (c->isActiveAndEnabled()) {
        Pend(*c);
      }
    }
  }

  // Takes the body out; its colliders leave with it (Exit events queued) and wait to come back.
  static void RemoveBody(Rigidbody& rb) {
    BodySlot* s = BodyOf(rb.body_);
    if (!s) {
      rb.body_ = {};
      return;
    }
    WorldState& w = W();
    const std::uint32_t bi = rb.body_.index - 1;
    for (ColliderSlot& cs : w.colliders) {
      if (!cs.collider || cs.body != bi) continue;
      Collider& c = *cs.collider;
      Detach(c);
      if (c.isActiveAndEnabled() && !Gone(&c)) Pend(c);
    }
    DestroyBody(rb.body_);
    rb.body_ = {};
  }

  // ==========================================================================================
  // Colliders
  // ==========================================================================================

  // Turns a collider's local shapes into fixtures of its body: each point goes through the
  // collider's Transform to the world, then into the body's frame.
  struct FixtureSink final : ShapeSink {
    Collider* collider = nullptr;
    ColliderSlot* slot = nullptr;
    b2Body* body = nullptr;
    const Transform* t = nullptr;
    std::uint32_t userData = 0;

    b2Vec2 ToBody(Vector2 local) const {
      const Vector3 wp = t->TransformPoint({local.x, local.y, 0});
      return body->GetLocalPoint({wp.x, wp.y});
    }
    void Add(const b2Shape& shape) {
      b2FixtureDef def;
      def.shape = &shape;
      def.density = 1;
      def.friction = collider->friction_;
      def.restitution = collider->bounciness_;
      def.isSensor = collider->trigger_;
      def.filter.groupIndex = static_cast<std::int16_t>(-collider->group_);
      def.userData.pointer = userData;
      slot->fixtures.push_back(body->CreateFixture(&def));
    }
    void Circle(Vector2 c, float r) override {
      const Vector3 s = t->lossyScale();
      b2CircleShape shape;
      shape.m_p = ToBody(c);
      shape.m_radius = r * std::max(std::fabs(s.x), std::fabs(s.y));
      if (shape.m_radius <= 0) return;
      Add(shape);
    }
    void Polygon(std::span<const Vector2> pts) override {
      if (pts.size() < 3 || pts.size() > b2_maxPolygonVertices) {
        Debug::LogWarning(Format("Physics: polygon of \"{0}\" needs 3 to 8 points",
                                 collider->gameObject().name()));
        return;
      }
      std::array<b2Vec2, b2_maxPolygonVertices> v;
      for (std::size_t i = 0; i < pts.size(); ++i) v[i] = ToBody(pts[i]);
      // The library asserts on a degenerate hull instead of failing: refuse those here.
      float area2 = 0;
      for (std::size_t i = 0; i < pts.size(); ++i) {
        const b2Vec2 a = v[i], b = v[(i + 1) % pts.size()];
        area2 += a.x * b.y - a.y * b.x;
      }
      b2PolygonShape shape;
      if (std::fabs(area2) < 4 * b2_linearSlop * b2_linearSlop) {
        Debug::LogWarning(
            Format("Physics: polygon of \"{0}\" is degenerate", collider->gameObject().name()));
        return;
      }
      shape.Set(v.data(), static_cast<int>(pts.size()));
      Add(shape);
    }
    void Chain(std::span<const Vector2> pts, bool loop) override {
      if (pts.size() < 2 || (loop && pts.size() < 3)) {
        Debug::LogWarning(
            Format("Physics: edge of \"{0}\" needs more points", collider->gameObject().name()));
        return;
      }
      // Separate two-sided edges: the library's chains collide on one side only, and a wall
      // must hold balls from either side.
      const std::size_t n = pts.size();
      const std::size_t edges = loop ? n : n - 1;
      for (std::size_t k = 0; k < edges; ++k) {
        const b2Vec2 a = ToBody(pts[k]), b = ToBody(pts[(k + 1) % n]);
        if (b2DistanceSquared(a, b) <= b2_linearSlop * b2_linearSlop) continue;
        b2EdgeShape shape;
        shape.SetTwoSided(a, b);
        Add(shape);
      }
    }
  };

  static void BuildFixtures(Collider& c, ColliderSlot& cs, std::uint32_t index) {
    BodySlot& bs = W().bodies[cs.body];
    FixtureSink sink;
    sink.collider = &c;
    sink.slot = &cs;
    sink.body = bs.body;
    sink.t = &c.transform();
    sink.userData = index + 1;
    c.BuildShapes(sink);
    if (bs.rigidbody) ApplyMass(*bs.rigidbody, *bs.body);
  }

  static void DestroyFixtures(ColliderSlot& cs) {
    BodySlot& bs = W().bodies[cs.body];
    for (b2Fixture* f : cs.fixtures) bs.body->DestroyFixture(f);
    cs.fixtures.clear();
    if (bs.rigidbody) ApplyMass(*bs.rigidbody, *bs.body);
  }

  static void Attach(Collider& c) {
    c.pending_ = false;
    if (SlotOf(c.handle_)) return;
    WorldState& w = W();
    BodyHandle body;
    if (Rigidbody* rb = FindInParents<Rigidbody>(&c.transform())) {
      EnsureBody(*rb);
      body = rb->body_;
    } else {
      body = MakeBody(c.gameObject(), nullptr);
    }
    std::uint32_t i;
    if (!w.freeColliders.empty()) {
      i = w.freeColliders.back();
      w.freeColliders.pop_back();
    } else {
      i = static_cast<std::uint32_t>(w.colliders.size());
      w.colliders.emplace_back();
    }
    ColliderSlot& cs = w.colliders[i];
    cs.collider = &c;
    if (++cs.generation == 0) cs.generation = 1;
    cs.body = body.index - 1;
    cs.serial = ++w.serial;
    ++w.bodies[cs.body].colliders;
    c.handle_ = {i + 1, cs.generation};
    ++w.liveColliders;
    BuildFixtures(c, cs, i);
  }

  // Out of the world at once; partners still touching get an Exit at the next dispatch.
  static void Detach(Collider& c) {
    WorldState& w = W();
    ColliderSlot* cs = SlotOf(c.handle_);
    c.handle_ = {};
    if (!cs) return;
    const ColliderHandle h{static_cast<std::uint32_t>(cs - w.colliders.data()) + 1, cs->generation};
    for (std::size_t i = 0; i < w.touching.size();) {
      const Pair& p = w.touching[i];
      if (p.a == h || p.b == h) {
        w.events.push_back({p, EventKind::Exit});
        w.touching.erase(w.touching.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
    DestroyFixtures(*cs);
    BodySlot& bs = w.bodies[cs->body];
    --bs.colliders;
    if (!bs.rigidbody) DestroyBody({cs->body + 1, bs.generation});
    cs->collider = nullptr;
    w.freeColliders.push_back(h.index - 1);
    --w.liveColliders;
  }

  static void Pend(Collider& c) {
    if (c.pending_) return;
    c.pending_ = true;
    W().pending.emplace_back(&c);
  }

  static void Rebuild(Collider& c) {
    ColliderSlot* cs = SlotOf(c.handle_);
    if (!cs) return;
    DestroyFixtures(*cs);
    BuildFixtures(c, *cs, c.handle_.index - 1);
  }

  static void UpdateMaterial(Collider& c) {
    if (ColliderSlot* cs = SlotOf(c.handle_))
      for (b2Fixture* f : cs->fixtures) {
        f->SetFriction(c.friction_);
        f->SetRestitution(c.bounciness_);
        f->SetSensor(c.trigger_);
        if (f->GetFilterData().groupIndex != -c.group_) {
          b2Filter filter = f->GetFilterData();
          filter.groupIndex = static_cast<std::int16_t>(-c.group_);
          f->SetFilterData(filter);
        }
      }
  }

  // ==========================================================================================
  // Sync
  // ==========================================================================================

  static void Sync() {
    WorldState& w = W();
    // 1. Colliders and bodies of destroyed or switched-off components leave.
    for (ColliderSlot& cs : w.colliders)
      if (cs.collider && (Gone(cs.collider) || !cs.collider->isActiveAndEnabled()))
        Detach(*cs.collider);
    for (BodySlot& bs : w.bodies)
      if (bs.body && bs.rigidbody && (Gone(bs.rigidbody) || !bs.rigidbody->isActiveAndEnabled()))
        RemoveBody(*bs.rigidbody);
    // 2. Bodies whose Transform moved are placed there.
    for (BodySlot& bs : w.bodies) {
      if (!bs.body || ChainHolds(bs)) continue;
      const Transform& t = bs.owner->transform();
      const Vector3 p = t.position();
      const Quaternion q = t.rotation();
      bs.z = p.z;
      RecordChain(bs);
      if (p.x != bs.pos.x || p.y != bs.pos.y || !(q == bs.rot)) {
        bs.body->SetTransform({p.x, p.y}, ZAngle(q));
        if (bs.body->GetType() != b2_staticBody) bs.body->SetAwake(true);
        bs.pos = {p.x, p.y};
        bs.rot = q;
        bs.bodyPos = bs.body->GetPosition();
        bs.bodyAngle = bs.body->GetAngle();
      }
    }
    // 3. Colliders enabled since the last sync enter (their Rigidbody exists by now).
    if (!w.pending.empty()) {
      std::swap(w.pending, w.pendingScratch);
      for (const WeakPtr<Collider>& wc : w.pendingScratch) {
        Collider* c = wc.Get();
        if (!c || !c->pending_) continue;
        c->pending_ = false;
        if (!Gone(c) && c->isActiveAndEnabled()) Attach(*c);
      }
      w.pendingScratch.clear();
    }
  }

  // ==========================================================================================
  // Step and events
  // ==========================================================================================

  static void WriteBack() {
    WorldState& w = W();
    for (BodySlot& bs : w.bodies) {
      if (!bs.body || bs.body->GetType() != b2_dynamicBody || !bs.body->IsAwake()) continue;
      const b2Vec2 p = bs.body->GetPosition();
      const float angle = bs.body->GetAngle();
      const bool turned = angle != bs.bodyAngle && !bs.body->IsFixedRotation();
      if (p == bs.bodyPos && !turned) continue;  // its Transform already holds this pose
      bs.bodyPos = p;
      bs.bodyAngle = angle;
      Transform& t = bs.owner->transform();
      if (bs.plainParents) {
        // World and local poses are one (the parents checked by the sync are plain): what the
        // world setters would compute, without walking the parents four times.
        t.SetLocalPosition({p.x, p.y, bs.z});
        if (turned) {
          t.SetLocalRotation(BoardRotation(bs.baseEuler, angle * kRadToDeg));
          bs.rot = t.localRotation().Normalized();  // as rotation() reads it
        }
        bs.pos = {p.x, p.y};
      } else {
        // Nothing ran since the sync read the depth.
        t.SetPosition({p.x, p.y, bs.z});
        if (turned) t.SetRotation(BoardRotation(bs.baseEuler, angle * kRadToDeg));
        // What the Transform reads back (parents may round), so the next sync sees no move.
        const Vector3 now = t.position();
        bs.pos = {now.x, now.y};
        bs.z = now.z;
        if (turned) bs.rot = t.rotation();
      }
      // Only the object's own local pose changed.
      if (bs.chainLength > 0) {
        bs.chain[0].pos = t.localPosition();
        bs.chain[0].rot = t.localRotation();
      }
    }
  }

  static void CollectPairs() {
    WorldState& w = W();
    w.next.clear();
    for (b2Contact* c = B2().GetContactList(); c; c = c->GetNext()) {
      if (!c->IsTouching() || !c->IsEnabled()) continue;
      b2Fixture* fa = c->GetFixtureA();
      b2Fixture* fb = c->GetFixtureB();
      ColliderSlot& sa = w.colliders[fa->GetUserData().pointer - 1];
      ColliderSlot& sb = w.colliders[fb->GetUserData().pointer - 1];
      if (!sa.collider || !sb.collider) continue;
      Pair p;
      const bool swap = sb.serial < sa.serial;
      ColliderSlot& a = swap ? sb : sa;
      ColliderSlot& b = swap ? sa : sb;
      p.serialA = a.serial;
      p.serialB = b.serial;
      p.a = a.collider->handle_;
      p.b = b.collider->handle_;
      p.colA = a.collider;
      p.colB = b.collider;
      p.trigger = fa->IsSensor() || fb->IsSensor();
      b2Body* ba = (swap ? fb : fa)->GetBody();
      b2Body* bb = (swap ? fa : fb)->GetBody();
      if (!p.trigger) {
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        p.count = c->GetManifold()->pointCount;
        b2Vec2 sum(0, 0);
        for (int k = 0; k < p.count; ++k) sum += wm.points[k];
        if (p.count > 0) sum *= 1.0f / static_cast<float>(p.count);
        p.point = FromB2(sum);
        p.normal = FromB2(swap ? -wm.normal : wm.normal);
      } else {
        p.point = FromB2(0.5f * (ba->GetPosition() + bb->GetPosition()));
      }
      p.velA = FromB2(ba->GetLinearVelocityFromWorldPoint(ToB2(p.point)));
      p.velB = FromB2(bb->GetLinearVelocityFromWorldPoint(ToB2(p.point)));
      w.next.push_back(p);
    }
    std::sort(w.next.begin(), w.next.end(), PairLess);
    // A collider of several shapes (a capsule) touches with each: one pair.
    auto last = std::unique(w.next.begin(), w.next.end(),
                            [](const Pair& x, const Pair& y) { return x.Key(y); });
    w.next.erase(last, w.next.end());

    // Both lists are sorted: one walk gives Enter, Stay and Exit in pair order.
    std::size_t i = 0, j = 0;
    while (i < w.touching.size() || j < w.next.size()) {
      if (j == w.next.size() || (i < w.touching.size() && PairLess(w.touching[i], w.next[j]))) {
        w.events.push_back({w.touching[i++], EventKind::Exit});
      } else if (i == w.touching.size() || PairLess(w.next[j], w.touching[i])) {
        w.events.push_back({w.next[j++], EventKind::Enter});
      } else {
        w.events.push_back({w.next[j++], EventKind::Stay});
        ++i;
      }
    }
    std::swap(w.touching, w.next);
  }

  // The Rigidbody a collider's shapes belong to (looked up while it is out of the world).
  static Rigidbody* BodyRigidbody(const Collider& c) {
    if (ColliderSlot* cs = SlotOf(c.handle_)) return W().bodies[cs->body].rigidbody;
    return FindInParents<Rigidbody>(&c.transform());
  }

  // The depth of a collider's object: its body's, read by the sync and written back by the step,
  // when the collider sits on the body's own object.
  static float Depth(const Collider& c) {
    if (ColliderSlot* cs = SlotOf(c.handle_)) {
      const BodySlot& bs = W().bodies[cs->body];
      if (bs.owner == &c.gameObject()) return bs.z;
    }
    return c.transform().position().z;
  }

  static bool Receives(const Collider* c) {
    return c && !Gone(c) && c->gameObject().activeInHierarchy();
  }

  static void Notify(GameObject& go, EventKind kind, bool trigger, const Collision& col,
                     Collider& other) {
    // By index: a callback may add components.
    for (std::size_t i = 0; i < go.components().size(); ++i) {
      Component* comp = go.components()[i].get();
      const ListenerKind k = ListenerKindOf(*comp);
      if (!k.listener) continue;
      auto* b = static_cast<Behaviour*>(comp);
      if (b->IsDestroying() || !b->isActiveAndEnabled()) continue;
      auto* l = std::launder(
          reinterpret_cast<PhysicsListener*>(reinterpret_cast<char*>(comp) + k.offset));
      if (trigger) {
        if (kind == EventKind::Enter) l->OnTriggerEnter(other);
        if (kind == EventKind::Stay) l->OnTriggerStay(other);
        if (kind == EventKind::Exit) l->OnTriggerExit(other);
      } else {
        if (kind == EventKind::Enter) l->OnCollisionEnter(col);
        if (kind == EventKind::Stay) l->OnCollisionStay(col);
        if (kind == EventKind::Exit) l->OnCollisionExit(col);
      }
      if (go.IsDestroying() || !go.activeInHierarchy()) return;
    }
  }

  static void DeliverSide(const Pair& p, EventKind kind, bool sideA) {
    Collider* self = (sideA ? p.colA : p.colB).Get();
    Collider* other = (sideA ? p.colB : p.colA).Get();
    if (!Receives(self) || !other) return;
    // Enter and Stay need both sides still in the world; an Exit only the receiver's object.
    if (kind != EventKind::Exit) {
      if (self->handle_ != (sideA ? p.a : p.b) || other->handle_ != (sideA ? p.b : p.a)) return;
      if (!Receives(other)) return;
    }
    Collision col;
    col.collider = other;
    col.rigidbody = BodyRigidbody(*other);
    col.gameObject = &other->gameObject();
    col.thisCollider = self;
    const float z = Depth(*self);
    col.point = {p.point.x, p.point.y, z};
    col.normal = sideA ? -p.normal : p.normal;
    const Vector2 rv = sideA ? p.velA - p.velB : p.velB - p.velA;
    col.relativeVelocity = {rv.x, rv.y, 0};
    col.contactCount = kind == EventKind::Exit ? 0 : p.count;
    GameObject& go = self->gameObject();
    Notify(go, kind, p.trigger, col, *other);
    if (Rigidbody* rb = BodyRigidbody(*self); rb && &rb->gameObject() != &go && Receives(self))
      Notify(rb->gameObject(), kind, p.trigger, col, *other);
  }

  static void Dispatch() {
    WorldState& w = W();
    if (w.dispatching) return;  // the walk below already picks up what was added
    w.dispatching = true;
    // The queue may grow while it is walked (objects leaving during a callback add Exits).
    for (std::size_t i = 0; i < w.events.size(); ++i) {
      const PendingEvent e = w.events[i];
      DeliverSide(e.pair, e.kind, true);
      DeliverSide(e.pair, e.kind, false);
    }
    w.events.clear();
    w.dispatching = false;
  }

  // A collider or body torn down with its object: its partners hear the Exit now, while the
  // object still exists, instead of at the next step when it may already be deleted.
  static void FlushIfDestroyed(const Component& c) {
    if (Gone(&c) && !W().events.empty()) Dispatch();
  }

  static bool FiltersCollide(const b2Filter& a, const b2Filter& b) {
    if (a.groupIndex == b.groupIndex && a.groupIndex != 0) return a.groupIndex > 0;
    return (a.maskBits & b.categoryBits) != 0 && (b.maskBits & a.categoryBits) != 0;
  }

  // Centres mode, after the solver's step: a ball whose centre went into a static or kinematic
  // shape this step is put back on its path, touching the shape where the path first met it (the
  // step began at bodyPos/bodyAngle). The board has a few dozen such shapes: each ball's path is
  // tested against their bounding boxes directly, which is far cheaper than the world's ray query.
  static void SweepCentres() {
    WorldState& w = W();
    w.solid.clear();
    for (const BodySlot& bs : w.bodies) {
      if (!bs.body || bs.body->GetType() == b2_dynamicBody) continue;
      for (b2Fixture* f = bs.body->GetFixtureList(); f; f = f->GetNext())
        if (!f->IsSensor()) w.solid.push_back(f);
    }
    if (w.solid.empty()) return;
    for (BodySlot& bs : w.bodies) {
      b2Body* b = bs.body;
      if (!b || b->GetType() != b2_dynamicBody || !b->IsAwake()) continue;
      const b2Fixture* f = b->GetFixtureList();
      if (!f || f->GetNext() || f->IsSensor() || f->GetType() != b2Shape::e_circle) continue;
      const auto& circle = *static_cast<const b2CircleShape*>(f->GetShape());
      b2RayCastInput in;
      in.p1 = b2Mul(b2Transform(bs.bodyPos, b2Rot(bs.bodyAngle)), circle.m_p);
      in.p2 = b2Mul(b->GetTransform(), circle.m_p);
      in.maxFraction = 1;
      if (b2DistanceSquared(in.p1, in.p2) <= b2_linearSlop * b2_linearSlop) continue;
      b2AABB path;
      path.lowerBound = b2Min(in.p1, in.p2);
      path.upperBound = b2Max(in.p1, in.p2);
      const b2Filter& filter = f->GetFilterData();
      const b2Fixture* hit = nullptr;
      b2Vec2 normal(0, 0);
      for (const b2Fixture* s : w.solid) {
        if (!b2TestOverlap(path, s->GetAABB(0)) || !FiltersCollide(filter, s->GetFilterData()))
          continue;
        for (int child = 0; child < s->GetShape()->GetChildCount(); ++child) {
          b2RayCastOutput out;
          if (s->RayCast(&out, in, child) && out.fraction < in.maxFraction) {
            in.maxFraction = out.fraction;  // only nearer hits from here on
            normal = out.normal;
            hit = s;
          }
        }
      }
      if (!hit) continue;
      // Back along its own path (free of shapes up to the hit) until the centre is slightly
      // inside the contact distance, so that the next step sees the contact; never behind where
      // the step began. Pushing it out along the normal instead could cross a neighbouring wall.
      const b2Vec2 d = in.p2 - in.p1;
      const float length = d.Length();
      const float along = in.maxFraction * length;
      const float facing = std::fabs(b2Dot(d, normal)) / length;
      const float back = facing > 0 ? (circle.m_radius - b2_linearSlop) / facing : along;
      const b2Vec2 c = in.p1 + (std::max(0.0f, along - back) / length) * d;
      const float angle = b->GetAngle();
      b->SetTransform(c - b2Mul(b2Rot(angle), circle.m_p), angle);
      // The impact itself, as the contact would resolve it: the approach along the normal is
      // undone, and turned back by the pair's bounce when it is fast enough (friction aside).
      const b2Vec2 v = b->GetLinearVelocity();
      const float vn = b2Dot(v, normal);
      if (vn < 0) {
        const float bounce = -vn > b2MixRestitutionThreshold(f->GetRestitutionThreshold(),
                                                             hit->GetRestitutionThreshold())
                                 ? b2MixRestitution(f->GetRestitution(), hit->GetRestitution())
                                 : 0.0f;
        b->SetLinearVelocity(v - (1 + bounce) * vn * normal);
      }
    }
  }

  static void Step(float dt) {
    Sync();
    B2().Step(dt, kVelocityIterations, kPositionIterations);
    if (W().mode == Physics::ContinuousMode::Centres) SweepCentres();
    WriteBack();
    CollectPairs();
    ++W().steps;
    Dispatch();
  }

  static void Reset() {
    WorldState& w = W();
    for (ColliderSlot& cs : w.colliders)
      if (cs.collider) {
        cs.collider->handle_ = {};
        if (cs.collider->isActiveAndEnabled()) Pend(*cs.collider);
      }
    for (BodySlot& bs : w.bodies)
      if (bs.rigidbody) bs.rigidbody->body_ = {};
    const Vector2 g = w.gravity;
    const bool continuous = w.continuous;
    const Physics::ContinuousMode mode = w.mode;
    std::vector<WeakPtr<Collider>> pending = std::move(w.pending);
    w = WorldState{};
    w.gravity = g;
    w.continuous = continuous;
    w.mode = mode;
    w.pending = std::move(pending);
  }
};

// ============================================================================================
// Queries
// ============================================================================================

void Physics::Step(float dt) {
  PhysicsAccess::Step(dt);
}

Vector2 Physics::gravity() {
  return W().gravity;
}

void Physics::SetGravity(Vector2 g) {
  W().gravity = g;
  if (W().world) W().world->SetGravity(ToB2(g));
}

void Physics::SetContinuousCollision(bool on) {
  SetContinuousMode(on ? ContinuousMode::Full : ContinuousMode::Off);
}

bool Physics::continuousCollision() {
  return W().mode != ContinuousMode::Off;
}

void Physics::SetContinuousMode(ContinuousMode mode) {
  WorldState& w = W();
  w.mode = mode;
  w.continuous = mode == ContinuousMode::Full;
  if (w.world) w.world->SetContinuousPhysics(w.continuous);
}

Physics::ContinuousMode Physics::continuousMode() {
  return W().mode;
}

void Physics::SyncTransforms() {
  PhysicsAccess::Sync();
}

namespace {
bool LayerIn(int layerMask, int layer) {
  return layer >= 0 && layer < 32 && (static_cast<unsigned>(layerMask) >> layer & 1u) != 0;
}

// The ray's point on the plane z of the collider's object, with its distance along the ray.
bool HitCollider(const Ray& ray, float maxDistance, const ColliderSlot& cs,
                 PhysicsRaycastHit& hit) {
  const Collider& c = *cs.collider;
  const float z = c.transform().position().z;
  float t;
  if (std::fabs(ray.direction.z) < 1e-6f) {
    if (std::fabs(ray.origin.z - z) > 1e-4f) return false;
    t = 0;
  } else {
    t = (z - ray.origin.z) / ray.direction.z;
  }
  if (t < 0 || t > maxDistance) return false;
  const Vector3 p = ray.GetPoint(t);
  for (const b2Fixture* f : cs.fixtures)
    if (f->TestPoint({p.x, p.y})) {
      hit.collider = cs.collider;
      hit.gameObject = &cs.collider->gameObject();
      hit.rigidbody = W().bodies[cs.body].rigidbody;
      hit.point = {p.x, p.y, z};
      hit.distance = t;
      return true;
    }
  return false;
}
}  // namespace

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, PhysicsRaycastHit& hit,
                      bool hitTriggers) {
  PhysicsAccess::Sync();
  bool found = false;
  std::uint64_t bestSerial = 0;
  for (const ColliderSlot& cs : W().colliders) {
    if (!cs.collider || !LayerIn(layerMask, cs.collider->gameObject().layer())) continue;
    if (!hitTriggers && cs.collider->isTrigger()) continue;
    PhysicsRaycastHit h;
    if (!HitCollider(ray, maxDistance, cs, h)) continue;
    // Equal distances: the older collider, so the answer does not depend on slot reuse.
    if (!found || h.distance < hit.distance ||
        (h.distance == hit.distance && cs.serial < bestSerial)) {
      hit = h;
      bestSerial = cs.serial;
      found = true;
    }
  }
  return found;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      PhysicsRaycastHit& hit) {
  if (direction.SqrMagnitude() == 0) return false;
  return Raycast(Ray{origin, direction.Normalized()}, maxDistance, layerMask, hit);
}

int Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                        std::vector<PhysicsRaycastHit>& out, bool hitTriggers) {
  PhysicsAccess::Sync();
  const std::size_t first = out.size();
  for (const ColliderSlot& cs : W().colliders) {
    if (!cs.collider || !LayerIn(layerMask, cs.collider->gameObject().layer())) continue;
    if (!hitTriggers && cs.collider->isTrigger()) continue;
    PhysicsRaycastHit h;
    if (HitCollider(ray, maxDistance, cs, h)) out.push_back(h);
  }
  std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                   [](const PhysicsRaycastHit& a, const PhysicsRaycastHit& b) {
                     return a.distance < b.distance;
                   });
  return static_cast<int>(out.size() - first);
}

Collider* Physics::OverlapPoint(Vector2 p, int layerMask, bool hitTriggers) {
  PhysicsAccess::Sync();
  Collider* best = nullptr;
  std::uint64_t bestSerial = 0;
  for (const ColliderSlot& cs : W().colliders) {
    if (!cs.collider || !LayerIn(layerMask, cs.collider->gameObject().layer())) continue;
    if (!hitTriggers && cs.collider->isTrigger()) continue;
    if (best && cs.serial > bestSerial) continue;
    for (const b2Fixture* f : cs.fixtures)
      if (f->TestPoint(ToB2(p))) {
        best = cs.collider;
        bestSerial = cs.serial;
        break;
      }
  }
  return best;
}

bool Physics::IsValid(BodyHandle h) {
  return BodyOf(h) != nullptr;
}
bool Physics::IsValid(ColliderHandle h) {
  return SlotOf(h) != nullptr;
}
int Physics::BodyCount() {
  return W().liveBodies;
}
int Physics::ColliderCount() {
  return W().liveColliders;
}
int Physics::TouchingPairCount() {
  return static_cast<int>(W().touching.size());
}
std::uint64_t Physics::StepCount() {
  return W().steps;
}

void Physics::Reset() {
  PhysicsAccess::Reset();
}

void InstallPhysicsStep() {
  Application::GetSlots().physicsStep = [](float dt) { Physics::Step(dt); };
}

namespace {
template <typename T>
void RegisterOnce(std::string_view name) {
  if (!ComponentRegistry::IsRegistered(name)) ComponentRegistry::Register<T>(name);
}
}  // namespace

void RegisterPhysicsComponents() {
  RegisterOnce<Rigidbody>("Rigidbody");
  RegisterOnce<CircleCollider>("CircleCollider");
  RegisterOnce<CircleCollider>("SphereCollider");
  RegisterOnce<CapsuleCollider>("CapsuleCollider");
  RegisterOnce<BoxCollider>("BoxCollider");
  RegisterOnce<PolygonCollider>("PolygonCollider");
  RegisterOnce<EdgeCollider>("EdgeCollider");
  RegisterOnce<PhysicsRaycaster>("PhysicsRaycaster");
  RegisterOnce<SplinePath>("SplinePath");
  RegisterOnce<SplineFollower>("SplineFollower");
}

Transform& Collision::transform() const {
  return gameObject->transform();
}

// ============================================================================================
// Components
// ============================================================================================

Rigidbody::Rigidbody(const Rigidbody& o)
    : Behaviour(o),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      gravityScale_(o.gravityScale_),
      useGravity_(o.useGravity_),
      kinematic_(o.kinematic_),
      freezeRotation_(o.freezeRotation_),
      bullet_(o.bullet_) {}

Rigidbody::~Rigidbody() {
  if (!body_.IsNull()) PhysicsAccess::RemoveBody(*this);
}

void Rigidbody::OnEnable() {
  PhysicsAccess::EnsureBody(*this);
}

void Rigidbody::OnDisable() {
  PhysicsAccess::RemoveBody(*this);
  PhysicsAccess::FlushIfDestroyed(*this);
}

void Rigidbody::Apply() {
  PhysicsAccess::ApplySettings(*this);
}

void Rigidbody::SetMass(float m) {
  if (!(m > 0) || !std::isfinite(m)) {
    Debug::LogWarning(Format("Rigidbody: mass {0} of \"{1}\" ignored (must be above 0)",
                             FormatGeneral(m), IsAttached() ? gameObject().name() : ""));
    return;
  }
  mass_ = m;
  Apply();
}
void Rigidbody::SetDrag(float d) {
  drag_ = std::max(0.0f, d);
  Apply();
}
void Rigidbody::SetAngularDrag(float d) {
  angularDrag_ = std::max(0.0f, d);
  Apply();
}
void Rigidbody::SetUseGravity(bool on) {
  useGravity_ = on;
  Apply();
}
void Rigidbody::SetGravityScale(float s) {
  gravityScale_ = s;
  Apply();
}
void Rigidbody::SetIsKinematic(bool on) {
  kinematic_ = on;
  Apply();
}
void Rigidbody::SetFreezeRotation(bool on) {
  freezeRotation_ = on;
  Apply();
}
void Rigidbody::SetBullet(bool on) {
  bullet_ = on;
  Apply();
}

Vector3 Rigidbody::velocity() const {
  if (BodySlot* s = BodyOf(body_)) return Vector3(FromB2(s->body->GetLinearVelocity()));
  return Vector3(velocity_);
}
void Rigidbody::SetVelocity(Vector3 v) {
  if (BodySlot* s = BodyOf(body_)) {
    if (s->body->GetType() == b2_dynamicBody) s->body->SetLinearVelocity({v.x, v.y});
  } else {
    velocity_ = {v.x, v.y};
  }
}
float Rigidbody::angularVelocity() const {
  if (BodySlot* s = BodyOf(body_)) return s->body->GetAngularVelocity() * kRadToDeg;
  return angularVelocity_;
}
void Rigidbody::SetAngularVelocity(float deg) {
  if (BodySlot* s = BodyOf(body_)) {
    if (s->body->GetType() == b2_dynamicBody) s->body->SetAngularVelocity(deg * kDegToRad);
  } else {
    angularVelocity_ = deg;
  }
}

void Rigidbody::AddForce(Vector3 f3, ForceMode mode) {
  const Vector2 f{f3.x, f3.y};
  if (!std::isfinite(f.x) || !std::isfinite(f.y)) {
    Debug::LogWarning("Rigidbody: a force that is not finite was ignored");
    return;
  }
  BodySlot* s = BodyOf(body_);
  if (s && s->body->GetType() != b2_dynamicBody) return;  // kinematic: forces do nothing
  if (kinematic_) return;
  switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration: {
      // The solver adds force * dt / m to the velocity over its next step.
      const Vector2 force = mode == ForceMode::Force ? f : f * mass_;
      if (s)
        s->body->ApplyForceToCenter(ToB2(force), true);
      else
        pendingForce_ += force;
      break;
    }
    case ForceMode::Impulse:
    case ForceMode::VelocityChange: {
      const Vector2 dv = mode == ForceMode::Impulse ? f / mass_ : f;
      if (s) {
        s->body->SetAwake(true);
        s->body->SetLinearVelocity(s->body->GetLinearVelocity() + ToB2(dv));
      } else {
        velocity_ += dv;
        sleepRequested_ = false;
      }
      break;
    }
  }
}

void Rigidbody::Sleep() {
  // Asleep means at rest: the solver clears velocity and forces as it puts a body to sleep.
  if (BodySlot* s = BodyOf(body_)) {
    s->body->SetAwake(false);
  } else {
    sleepRequested_ = true;
    velocity_ = {};
    angularVelocity_ = 0;
    pendingForce_ = {};
  }
}
void Rigidbody::WakeUp() {
  if (BodySlot* s = BodyOf(body_))
    s->body->SetAwake(true);
  else
    sleepRequested_ = false;
}
bool Rigidbody::IsSleeping() const {
  if (BodySlot* s = BodyOf(body_)) return !s->body->IsAwake();
  return sleepRequested_;
}

void Rigidbody::LoadFields(const nlohmann::json& f) {
  if (!f.is_object()) return;
  if (float m = mass_; ReadFloat(f, "mass", m)) {
    if (m > 0)
      mass_ = m;
    else
      Debug::LogWarning(
          Format("Rigidbody: \"mass\" {0} ignored (must be above 0)", FormatGeneral(m)));
  }
  ReadFloat(f, "drag", drag_);
  ReadFloat(f, "angularDrag", angularDrag_);
  ReadBool(f, "useGravity", useGravity_);
  ReadFloat(f, "gravityScale", gravityScale_);
  ReadBool(f, "isKinematic", kinematic_);
  ReadBool(f, "freezeRotation", freezeRotation_);
  ReadBool(f, "bullet", bullet_);
  Apply();
}

Collider::Collider(const Collider& o)
    : Behaviour(o),
      trigger_(o.trigger_),
      friction_(o.friction_),
      bounciness_(o.bounciness_),
      center_(o.center_),
      group_(o.group_) {}

Collider::~Collider() {
  if (!handle_.IsNull()) PhysicsAccess::Detach(*this);
}

void Collider::OnEnable() {
  PhysicsAccess::Pend(*this);
}

void Collider::OnDisable() {
  PhysicsAccess::Detach(*this);
  PhysicsAccess::FlushIfDestroyed(*this);
}

void Collider::SetIsTrigger(bool on) {
  trigger_ = on;
  PhysicsAccess::UpdateMaterial(*this);
}
void Collider::SetFriction(float f) {
  friction_ = std::max(0.0f, f);
  PhysicsAccess::UpdateMaterial(*this);
}
void Collider::SetBounciness(float b) {
  bounciness_ = std::clamp(b, 0.0f, 1.0f);
  PhysicsAccess::UpdateMaterial(*this);
}
void Collider::SetCollisionGroup(int group) {
  if (group < 0 || group > 32767) {
    Debug::LogWarning(Format("Collider: collision group {0} of \"{1}\" ignored (0..32767)", group,
                             IsAttached() ? gameObject().name() : ""));
    return;
  }
  group_ = group;
  PhysicsAccess::UpdateMaterial(*this);
}
void Collider::SetCenter(Vector2 c) {
  center_ = c;
  Refresh();
}
void Collider::Refresh() {
  PhysicsAccess::Rebuild(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (ColliderSlot* cs = SlotOf(handle_)) return W().bodies[cs->body].rigidbody;
  return nullptr;
}

bool Collider::OverlapPoint(Vector2 p) const {
  if (ColliderSlot* cs = SlotOf(handle_))
    for (const b2Fixture* f : cs->fixtures)
      if (f->TestPoint(ToB2(p))) return true;
  return false;
}

void Collider::LoadFields(const nlohmann::json& f) {
  if (!f.is_object()) return;
  ReadBool(f, "isTrigger", trigger_);
  ReadFloat(f, "friction", friction_);
  ReadFloat(f, "bounciness", bounciness_);
  if (auto it = f.find("center"); it != f.end()) {
    Vector3 c{center_.x, center_.y, 0};
    if (ReadVector3(*it, c))
      center_ = {c.x, c.y};
    else
      Debug::LogWarning("Collider: \"center\" must be [x, y]");
  }
  if (int g = group_; ReadInt(f, "collisionGroup", g)) {
    if (g >= 0 && g <= 32767)
      group_ = g;
    else
      Debug::LogWarning(Format("Collider: \"collisionGroup\" {0} ignored (0..32767)", g));
  }
  friction_ = std::max(0.0f, friction_);
  bounciness_ = std::clamp(bounciness_, 0.0f, 1.0f);
  PhysicsAccess::UpdateMaterial(*this);
}

namespace {
bool ReadPoints(const nlohmann::json& f, const char* who, std::vector<Vector2>& out) {
  auto it = f.find("points");
  if (it == f.end()) return false;
  std::vector<Vector2> pts;
  if (it->is_array())
    for (const auto& p : *it) {
      Vector3 v;
      if (!ReadVector3(p, v)) {
        pts.clear();
        break;
      }
      pts.push_back({v.x, v.y});
    }
  if (pts.empty()) {
    Debug::LogWarning(Format("{0}: \"points\" must be a list of [x, y]", who));
    return false;
  }
  out = std::move(pts);
  return true;
}
}  // namespace

void CircleCollider::SetRadius(float r) {
  radius_ = std::max(0.0f, r);
  Refresh();
}
void CircleCollider::LoadFields(const nlohmann::json& f) {
  Collider::LoadFields(f);
  if (f.is_object()) ReadFloat(f, "radius", radius_);
}
void CircleCollider::BuildShapes(ShapeSink& out) const {
  out.Circle(center(), radius_);
}

void CapsuleCollider::SetRadius(float r) {
  radius_ = std::max(0.0f, r);
  Refresh();
}
void CapsuleCollider::SetHeight(float h) {
  height_ = std::max(0.0f, h);
  Refresh();
}
void CapsuleCollider::SetDirection(int axis) {
  direction_ = std::clamp(axis, 0, 2);
  Refresh();
}
void CapsuleCollider::LoadFields(const nlohmann::json& f) {
  Collider::LoadFields(f);
  if (!f.is_object()) return;
  ReadFloat(f, "radius", radius_);
  ReadFloat(f, "height", height_);
  ReadInt(f, "direction", direction_);
  direction_ = std::clamp(direction_, 0, 2);
}
void CapsuleCollider::BuildShapes(ShapeSink& out) const {
  const Vector2 c = center();
  const float half = std::max(0.0f, height_ * 0.5f - radius_);  // centre to each end circle
  if (direction_ == 2 || half <= 0) {
    out.Circle(c, radius_);
    return;
  }
  const Vector2 axis = direction_ == 0 ? Vector2{1, 0} : Vector2{0, 1};
  const Vector2 side{axis.y * radius_, axis.x * radius_};
  out.Circle(c + axis * half, radius_);
  out.Circle(c - axis * half, radius_);
  const std::array<Vector2, 4> box{c + axis * half + side, c - axis * half + side,
                                   c - axis * half - side, c + axis * half - side};
  out.Polygon(box);
}

void BoxCollider::SetSize(Vector2 s) {
  size_ = {std::max(0.0f, s.x), std::max(0.0f, s.y)};
  Refresh();
}
void BoxCollider::LoadFields(const nlohmann::json& f) {
  Collider::LoadFields(f);
  if (!f.is_object()) return;
  if (auto it = f.find("size"); it != f.end()) {
    Vector3 s{size_.x, size_.y, 0};
    if (ReadVector3(*it, s))
      size_ = {std::max(0.0f, s.x), std::max(0.0f, s.y)};
    else
      Debug::LogWarning("BoxCollider: \"size\" must be [width, height]");
  }
}
void BoxCollider::BuildShapes(ShapeSink& out) const {
  const Vector2 c = center();
  const float hx = size_.x * 0.5f, hy = size_.y * 0.5f;
  const std::array<Vector2, 4> box{c + Vector2{-hx, -hy}, c + Vector2{hx, -hy}, c + Vector2{hx, hy},
                                   c + Vector2{-hx, hy}};
  out.Polygon(box);
}

void PolygonCollider::SetPoints(std::vector<Vector2> p) {
  points_ = std::move(p);
  Refresh();
}
void PolygonCollider::LoadFields(const nlohmann::json& f) {
  Collider::LoadFields(f);
  if (f.is_object()) ReadPoints(f, "PolygonCollider", points_);
}
void PolygonCollider::BuildShapes(ShapeSink& out) const {
  if (center() == Vector2{}) {
    out.Polygon(points_);
    return;
  }
  std::array<Vector2, 8> moved{};
  const std::size_t n = std::min(points_.size(), moved.size());
  for (std::size_t i = 0; i < n; ++i) moved[i] = points_[i] + center();
  out.Polygon(points_.size() > moved.size() ? std::span<const Vector2>(points_)
                                            : std::span<const Vector2>(moved.data(), n));
}

void EdgeCollider::SetPoints(std::vector<Vector2> p) {
  points_ = std::move(p);
  Refresh();
}
void EdgeCollider::SetLoop(bool on) {
  loop_ = on;
  Refresh();
}
void EdgeCollider::LoadFields(const nlohmann::json& f) {
  Collider::LoadFields(f);
  if (!f.is_object()) return;
  ReadPoints(f, "EdgeCollider", points_);
  ReadBool(f, "loop", loop_);
}
void EdgeCollider::BuildShapes(ShapeSink& out) const {
  if (center() == Vector2{}) {
    out.Chain(points_, loop_);
    return;
  }
  std::vector<Vector2> moved(points_);
  for (Vector2& p : moved) p += center();
  out.Chain(moved, loop_);
}

}  // namespace engine
