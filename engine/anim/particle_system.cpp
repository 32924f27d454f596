/*
 * Keeps an effect's state in two clocks: time_ counts up through a cycle while playing_ is set,
 * and once it is unset lingering_ counts down the life left to the last particles. Play, Stop and
 * Clear set these values through ForEach, on one effect or on its tree. Update only hands the
 * frame time to Step, which moves the clocks on and ends a finished cycle.
 */
#include "engine/anim/particle_system.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/time.h"
#include "engine/render/json_fields.h"
#include "engine/scene/game_object.h"

namespace engine {

template <typename F>
void ParticleSystem::ForEach(bool withChildren, F&& f) {
  f(*this);
  if (!withChildren || !IsAttached()) return;
  // depth-first over the active descendants, without collecting them into a list
  struct Walk {
    static void Run(Transform& t, F& f) {
      for (Transform* c : t.children()) {
        GameObject& go = c->gameObject();
        // An inactive child is skipped with its whole subtree; the effect the call was made on is
        // not tested this way.
        if (!go.activeInHierarchy()) continue;
        for (const auto& comp : go.components())
          if (auto* ps = dynamic_cast<ParticleSystem*>(comp.get()); ps && !ps->IsDestroying())
            f(*ps);
        Run(*c, f);
      }
    }
  };
  Walk::Run(transform(), f);
}

void ParticleSystem::Play(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& p) {
    p.playing_ = true;
    p.time_ = 0;
    p.lingering_ = 0;
    ++p.playCount_;
  });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  ForEach(withChildren, [clear](ParticleSystem& p) {
    // Only a playing effect gets a fresh startLifetime; stopping one that has already stopped does
    // not prolong its countdown.
    if (p.playing_) p.lingering_ = clear ? 0 : p.startLifetime;
    if (clear) p.lingering_ = 0;
    p.playing_ = false;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& p) { p.lingering_ = 0; });
}

void ParticleSystem::Step(float dt) {
  if (!(dt > 0)) return;
  float speed = simulationSpeed > 0 ? simulationSpeed : 0;
  dt *= speed;
  if (playing_) {
    time_ += dt;
    if (time_ < duration) return;
    // With duration 1, a clock at 0.9 and a step of 0.25, the loop goes on at 0.15. fmod by a zero
    // duration would give NaN, so such a loop ends like a single shot.
    if (loop && duration > 0) {
      time_ = std::fmod(time_, duration);
      return;
    }
    time_ = duration > 0 ? duration : 0;
    playing_ = false;
    lingering_ = startLifetime;
    return;
  }
  if (lingering_ > 0) lingering_ = lingering_ > dt ? lingering_ - dt : 0;
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  // an effect on an object put away is gone, as its particles are not drawn any more
  playing_ = false;
  lingering_ = 0;
}

void ParticleSystem::Update() {
  Step(useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

void ParticleSystem::LoadFields(const nlohmann::json& fields) {
  if (!fields.is_object()) return;
  ReadFloat(fields, "duration", duration);
  ReadBool(fields, "loop", loop);
  ReadBool(fields, "playOnAwake", playOnAwake);
  ReadFloat(fields, "startLifetime", startLifetime);
  ReadFloat(fields, "simulationSpeed", simulationSpeed);
  ReadBool(fields, "useUnscaledTime", useUnscaledTime);
  if (auto it = fields.find("startColor"); it != fields.end()) ReadColor(*it, startColor);
  ReadFloat(fields, "startSize", startSize);
  // The negated test turns NaN into 0 as well as negative values.
  if (!(duration >= 0)) duration = 0;
  if (!(startLifetime >= 0)) startLifetime = 0;
}

}  // namespace engine
