#pragma once
// ParticleSystem: a stand-in for a particle effect. It keeps the play state and clock the game
// relies on (play, stop, clear, "is it playing", ends by itself after `duration` unless looping)
// and the look the renderer needs for a simple burst; it simulates no particles.
//
// Play and Stop act on the effect and, with `withChildren`, on every effect of the active
// descendants, as a compound effect ("Fx" with its sparks) is started as one.
//
// Clock: while playing, the clock advances by the frame time (scaled, or unscaled with
// `useUnscaledTime`) × `simulationSpeed`. A non-looping effect stops when the clock reaches
// `duration`; a looping one wraps. After a stop, the last particles live `startLifetime` more
// seconds (IsAlive) unless cleared.

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class ParticleSystem : public Behaviour {
 public:
  float duration = 1;  // seconds of one cycle
  bool loop = false;
  bool playOnAwake = true;     // starts each time the effect becomes enabled and active
  float startLifetime = 0.5f;  // seconds a particle lives
  float simulationSpeed = 1;
  bool useUnscaledTime = false;
  Color startColor = Color::white();  // for the drawing stand-in
  float startSize = 0.1f;             // world units

  // Starts from the beginning (also when already playing).
  void Play(bool withChildren = true);
  // Stops emitting; with `clear`, the live particles go too.
  void Stop(bool withChildren = true, bool clear = false);
  // Removes the live particles; a playing effect goes on playing.
  void Clear(bool withChildren = true);

  bool isPlaying() const { return playing_; }
  bool isStopped() const { return !playing_ && !IsAlive(); }
  // Playing, or stopped with particles still living.
  bool IsAlive() const { return playing_ || lingering_ > 0; }
  float time() const { return time_; }          // seconds into the current cycle
  int playCount() const { return playCount_; }  // Play calls so far (tests and the drawing)

  // Template fields: "duration", "loop", "playOnAwake", "startLifetime", "simulationSpeed",
  // "useUnscaledTime", "startColor", "startSize".
  void LoadFields(const nlohmann::json& fields) override;

  // Advances the clock by `dt` seconds (what Update does with the frame time).
  void Step(float dt);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  template <typename F>
  void ForEach(bool withChildren, F&& f);
  bool playing_ = false;
  float time_ = 0;
  float lingering_ = 0;  // seconds the stopped particles still live
  int playCount_ = 0;
};

}  // namespace engine
