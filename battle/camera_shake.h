#pragma once
// CameraShake: a short shake of a camera, for a blast the player should feel (a bomb landing). It
// moves the camera's object around where it stood, fading out over the shake, and puts it back
// exactly at the end. The path is a fixed pair of waves, so the same run always shakes the same
// way; nothing reads the shaken position but the drawing.
//
//   CameraShake::Play(engine::Camera::main(), 0.12f);   // strength in world units
//
// A shake while one runs starts again from the strongest of the two, around the same resting
// place. Added to the camera's object the first time it shakes.

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {
class Camera;
}

namespace pegstorm {

class CameraShake : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "CameraShake";
  static constexpr float kSeconds = 0.35f;

  static void Play(engine::Camera* camera, float strength);

  bool shaking() const { return left_ > 0; }
  engine::Vector3 rest() const { return rest_; }

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  // not Start: the name would hide Behaviour::Start (clang warns, and the fuzz build is clang)
  void Begin(float strength);
  void Stop();
  float strength_ = 0;
  float left_ = 0;  // seconds of the shake to come
  engine::Vector3 rest_{};
};

}  // namespace pegstorm
