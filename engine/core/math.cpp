#include "engine/core/math.h"

namespace engine {

Vector3 Vector3::MoveTowards(Vector3 from, Vector3 to, float maxDelta) {
  Vector3 d = to - from;
  float dist = d.Magnitude();
  if (dist <= maxDelta || dist == 0.0f) return to;
  return from + d / dist * maxDelta;
}

namespace {
// One smoothing step's constants: the spring rate of the smoothing time (held above zero, so a
// zero time snaps instead of dividing by zero), the decay over `dt` (a close fit of
// exp(-omega dt) that stays positive) and the largest pull allowed in the step.
struct SpringStep {
  float omega, decay, maxChange;
  SpringStep(float smoothTime, float maxSpeed, float dt) {
    smoothTime = smoothTime < 1e-4f ? 1e-4f : smoothTime;
    omega = 2.0f / smoothTime;
    const float x = omega * dt;
    decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    maxChange = maxSpeed * smoothTime;
  }
};
}  // namespace

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
  const SpringStep k(smoothTime, maxSpeed, deltaTime);
  const Vector3 goal = target;
  Vector3 change = current - target;
  if (const float sqr = change.SqrMagnitude(); sqr > k.maxChange * k.maxChange && sqr > 0.0f)
    change = change / std::sqrt(sqr) * k.maxChange;
  target = current - change;
  const Vector3 temp = (velocity + change * k.omega) * deltaTime;
  velocity = (velocity - temp * k.omega) * k.decay;
  Vector3 out = target + (change + temp) * k.decay;
  // never pass the goal: stop on it, at rest
  if (Dot(goal - current, out - goal) > 0.0f) {
    out = goal;
    velocity = Vector3::zero();
  }
  return out;
}

float math::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                       float maxSpeed, float deltaTime) {
  const SpringStep k(smoothTime, maxSpeed, deltaTime);
  const float goal = target;
  const float change = Clamp(current - target, -k.maxChange, k.maxChange);
  target = current - change;
  const float temp = (velocity + k.omega * change) * deltaTime;
  velocity = (velocity - k.omega * temp) * k.decay;
  float out = target + (change + temp) * k.decay;
  if ((goal - current) * (out - goal) > 0.0f) {
    out = goal;
    velocity = 0.0f;
  }
  return out;
}

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
  Vector3 n = axis.Normalized();
  float h = deg * math::kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  // z first, then x, then y: q = qy * qx * qz
  Quaternion qx = AngleAxis(xDeg, Vector3::right());
  Quaternion qy = AngleAxis(yDeg, Vector3::up());
  Quaternion qz = AngleAxis(zDeg, Vector3::forward());
  return qy * qx * qz;
}

static float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

Vector3 Quaternion::EulerAngles() const {
  // From the rotation matrix of R = Ry * Rx * Rz: m12 = -sin(x).
  float m12 = 2 * (y * z - w * x);
  float xr, yr, zr;
  if (m12 <= -0.99999f || m12 >= 0.99999f) {
    xr = m12 < 0 ? 1.5707963f : -1.5707963f;
    float m20 = 2 * (x * z - w * y);
    float m00 = 1 - 2 * (y * y + z * z);
    yr = std::atan2(-m20, m00);
    zr = 0;
  } else {
    xr = std::asin(-m12);
    yr = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
    zr = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
  }
  return {Wrap360(xr * math::kRad2Deg), Wrap360(yr * math::kRad2Deg), Wrap360(zr * math::kRad2Deg)};
}

}  // namespace engine
