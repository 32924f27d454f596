#pragma once
// TrailRenderer: the streak behind a moving object (balls, thrown weapons). It records its
// object's world position once per frame (late update) while emitting and forgets points older
// than `time` seconds of game time; the renderer draws the points as a strip whose width and
// colour run from the start values (newest point) to the end values (oldest).
//
// A point is added when there is none yet or the object moved at least `minVertexDistance`
// since the last point. Clear() forgets every point (a pooled object taken again must not
// draw a streak from its old place). Once warm, recording allocates nothing.

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class TrailRenderer : public Behaviour {
 public:
  float time = 5;                      // seconds a point lives
  float startWidth = 1, endWidth = 0;  // world units
  Color startColor = Color::white();
  Color endColor = Color(1, 1, 1, 0);
  float minVertexDistance = 0.1f;  // world units
  bool emitting = true;

  void Clear();
  int positionCount() const { return static_cast<int>(points_.size() - head_); }
  // Point i, oldest first (0 <= i < positionCount()).
  Vector3 GetPosition(int i) const { return points_[head_ + i].position; }
  // Game time (Time::TimeSinceStart) at which point i was recorded.
  float GetTimeStamp(int i) const { return points_[head_ + i].stamp; }

  // Template fields: "time", "startWidth", "endWidth", "startColor", "endColor",
  // "minVertexDistance", "emitting".
  void LoadFields(const nlohmann::json& fields) override;

  // One recording step at game time `now` (what LateUpdate does with the frame's time).
  void Record(float now);

 protected:
  void LateUpdate() override;

 private:
  struct Point {
    Vector3 position;
    float stamp;
  };
  std::vector<Point> points_;  // live points are [head_, size); the front is dropped lazily
  std::size_t head_ = 0;
};

}  // namespace engine
