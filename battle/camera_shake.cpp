#include "battle/camera_shake.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"

namespace pegstorm {
namespace {
// Two waves of unrelated frequencies (per second) read as a jolt rather than a wobble; the upward
// one is weaker, as a blast pushes sideways more than it lifts.
constexpr float kWaveX = 27.0f, kWaveY = 19.0f, kLift = 0.6f;
}  // namespace

void CameraShake::Play(engine::Camera* camera, float strength) {
  if (!camera || !(strength > 0)) return;
  engine::GameObject& go = camera->gameObject();
  CameraShake* shake = go.GetComponent<CameraShake>();
  if (!shake) shake = go.AddComponent<CameraShake>();
  shake->Begin(strength);
}

void CameraShake::Begin(float strength) {
  if (left_ <= 0) {
    rest_ = transform().localPosition();
    strength_ = strength;
  } else {
    strength_ = std::max(strength_ * left_ / kSeconds, strength);
  }
  left_ = kSeconds;
}

void CameraShake::LateUpdate() {
  if (left_ <= 0) return;
  left_ -= engine::Time::DeltaTime();
  if (left_ <= 0) {
    Stop();
    return;
  }
  const float t = kSeconds - left_;
  const float fade = left_ / kSeconds;
  const float a = strength_ * fade * fade;
  constexpr float kTau = 6.2831853f;
  transform().SetLocalPosition(rest_ + engine::Vector3{a * std::sin(kTau * kWaveX * t),
                                                       a * kLift * std::cos(kTau * kWaveY * t), 0});
}

void CameraShake::OnDisable() {
  if (left_ > 0) Stop();
}

void CameraShake::Stop() {
  left_ = 0;
  transform().SetLocalPosition(rest_);
}

}  // namespace pegstorm
