#pragma once
// Frame time. The Application advances it once per frame; everything else only reads it.
// Game time is the scaled frame time; window animations use the unscaled one. A frame's delta is a
// float; the clocks since start sum those deltas in double, since a float sum of 1/60 s frames
// drifts by seconds within the first game-hour.

#include <cstdint>

namespace engine {

namespace detail {
struct TimeState {
  float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1;
  double time = 0, unscaledTime = 0;
  std::int64_t frameCount = 0;
};
}  // namespace detail

class Time {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;  // seconds per physics step

  static float DeltaTime() { return s_.deltaTime; }  // scaled seconds of this frame
  static float UnscaledDeltaTime() { return s_.unscaledDeltaTime; }
  static double TimeSinceStart() { return s_.time; }  // scaled seconds since start
  static double UnscaledTime() { return s_.unscaledTime; }
  static std::int64_t FrameCount() { return s_.frameCount; }  // frames begun so far
  static float TimeScale() { return s_.timeScale; }
  static void SetTimeScale(float scale) { s_.timeScale = scale < 0 ? 0 : scale; }
  static float FixedDeltaTime() { return kFixedDeltaTime; }

  // Starts a frame of `unscaledDt` seconds (called by the Application and by test steppers).
  static void BeginFrame(float unscaledDt);
  // Back to the state at start-up (tests running several worlds in one process).
  static void Reset() { s_ = detail::TimeState{}; }

 private:
  static inline detail::TimeState s_{};
};

inline void Time::BeginFrame(float unscaledDt) {
  if (unscaledDt < 0) unscaledDt = 0;
  s_.unscaledDeltaTime = unscaledDt;
  s_.deltaTime = unscaledDt * s_.timeScale;
  s_.unscaledTime += unscaledDt;
  s_.time += s_.deltaTime;
  s_.frameCount++;
}

}  // namespace engine
