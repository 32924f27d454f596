#pragma once
// EnemyControl: on the root of every enemy template. Names the enemy's hit effect, which is also
// its attack point: its projectiles start there, the hero's daggers fly to it, and it plays when
// the enemy is hit.
//
// Template fields: "parHit" (the path of a child carrying a ParticleSystem).

#include <string>

#include "engine/anim/particle_system.h"
#include "engine/scene/component.h"

namespace pegstorm {

class EnemyControl : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "EnemyControl";

  std::string parHitPath;

  EnemyControl() = default;
  EnemyControl(const EnemyControl& o) : engine::Behaviour(o), parHitPath(o.parHitPath) {}
  bool HasFrameSteps() const override { return false; }  // data only

  // The hit effect; nullptr when the path finds none (logged once).
  engine::ParticleSystem* parHit();

  void LoadFields(const nlohmann::json& fields) override;

 private:
  engine::ParticleSystem* parHit_ = nullptr;
  bool looked_ = false;
};

}  // namespace pegstorm
