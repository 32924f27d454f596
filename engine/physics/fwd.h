#pragma once
// Forward declarations, handle types and enums of the physics module.

#include <cstdint>

#include "engine/core/handle.h"

namespace engine {

class Physics;
class Rigidbody;
class Collider;
class CircleCollider;
class CapsuleCollider;
class BoxCollider;
class PolygonCollider;
class EdgeCollider;
class PhysicsListener;
class PhysicsRaycaster;
class SplinePath;
class SplineFollower;
struct Collision;
struct PhysicsRaycastHit;

struct BodyTag;
struct ColliderTag;
// A body in the physics world (one per Rigidbody, one per collider without a Rigidbody).
using BodyHandle = Handle<BodyTag>;
// A shape in the physics world; stale once its collider left the world.
using ColliderHandle = Handle<ColliderTag>;

// How AddForce changes a body's velocity (m: mass, dt: the fixed step of 0.02 s):
//   Force           dv = F * dt / m, applied over the next fixed step (default)
//   Acceleration    dv = F * dt, over the next fixed step (mass ignored)
//   Impulse         dv = F / m, at once
//   VelocityChange  dv = F, at once (mass ignored)
enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

}  // namespace engine
