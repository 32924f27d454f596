/*
 * Finds an enemy's hit effect by the path read from its template, on first request, and remembers
 * the result, found or not.
 */
#include "battle/enemy_control.h"

#include <nlohmann/json.hpp>

#include "engine/core/debug.h"
#include "engine/scene/game_object.h"

namespace pegstorm {

engine::ParticleSystem* EnemyControl::parHit() {
  if (looked_) return parHit_;
  // Set before the search, so a failed one is not repeated or logged again.
  looked_ = true;
  engine::Transform* t = gameObject().transform().Find(parHitPath);
  parHit_ = t ? t->gameObject().GetComponent<engine::ParticleSystem>() : nullptr;
  if (!parHit_)
    engine::Debug::LogError(gameObject().name() + ": EnemyControl finds no effect at " +
                            parHitPath);
  return parHit_;
}

void EnemyControl::LoadFields(const nlohmann::json& fields) {
  if (auto it = fields.find("parHit"); it != fields.end() && it->is_string())
    parHitPath = it->get<std::string>();
}

}  // namespace pegstorm
