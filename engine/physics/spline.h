#pragma once
// SplinePath: a curve through points in its object's local space, measured by length.
// SplineFollower: a component that travels along a path at a speed and can place its object.
//
// A path asset is JSON under assets/Path/ ("Path/Climb" finds assets/Path/Climb.json):
//   { "points": [[0, -4, 0], [1, -1, 0], [0, 3, 0]], "interpolation": "CatmullRom" }
// "interpolation" is "CatmullRom" (through every point; the default) or "Linear" (a polyline).
// Lengths are arc lengths in the path object's local units (world units when it is unscaled),
// measured on kSamplesPerSegment straight pieces per segment; distances are clamped to
// [0, Length()].
//
//   path->Load("Path/Climb");
//   Vector3 p = path->WorldPointAtDistance(2.5f);
//   follower->SetPath(path); follower->SetSpeed(5); // moves 5 units/s in Update

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/physics/fwd.h"
#include "engine/scene/component.h"

namespace engine {

enum class SplineInterpolation { CatmullRom = 0, Linear = 1 };

class SplinePath : public Behaviour {
 public:
  static constexpr int kSamplesPerSegment = 16;

  SplinePath() = default;
  SplinePath(const SplinePath&) = default;

  // Reads a path asset; false (logged, path unchanged) when missing or malformed.
  bool Load(std::string_view resourcePath);
  // From JSON text of the asset's shape; `source` names it in messages.
  bool Parse(std::string_view text, std::string_view source);
  void SetPoints(std::vector<Vector3> points,
                 SplineInterpolation mode = SplineInterpolation::CatmullRom);
  const std::vector<Vector3>& points() const { return points_; }
  SplineInterpolation interpolation() const { return mode_; }

  float Length() const { return length_; }
  // Local point at a travelled distance from the start (clamped).
  Vector3 PointAtDistance(float d) const;
  // The same point through the object's Transform.
  Vector3 WorldPointAtDistance(float d) const;
  // Local point at the curve parameter t in [0, 1] over all segments (not by length).
  Vector3 Evaluate(float t) const;

  // Template fields: "path" (resource path of an asset), or "points" and "interpolation".
  void LoadFields(const nlohmann::json& fields) override;

 private:
  Vector3 SegmentPoint(std::size_t seg, float u) const;
  void Measure();
  std::vector<Vector3> points_;
  SplineInterpolation mode_ = SplineInterpolation::CatmullRom;
  std::vector<float> cumulative_;  // length at each sample, kSamplesPerSegment per segment
  float length_ = 0;
};

class SplineFollower : public Behaviour {
 public:
  SplineFollower() = default;
  SplineFollower(const SplineFollower& o);

  SplinePath* path() const { return path_.Get(); }
  void SetPath(SplinePath* p);
  float speed() const { return speed_; }  // units per second of scaled time
  void SetSpeed(float s) { speed_ = s; }
  float distance() const { return distance_; }  // travelled, 0..Length()
  // Sets the travelled distance (clamped) and places the object when applyPosition is on.
  void SetDistance(float d);
  // Places the object at the evaluated point each time the distance changes (default on).
  bool applyPosition() const { return applyPosition_; }
  void SetApplyPosition(bool on) { applyPosition_ = on; }
  // World point of the path at the travelled distance (the object's own position without a path).
  Vector3 EvaluatedPosition() const;
  bool reachedEnd() const { return reachedEnd_; }

  // Invoked once when the travelled distance reaches the path's end (again after the distance
  // was set back below the end).
  Event<SplineFollower&> onReachedEnd;

  // Template fields: "speed", "distance", "applyPosition".
  void LoadFields(const nlohmann::json& fields) override;

 protected:
  // distance += speed * Time::DeltaTime(), then places the object.
  void Update() override;

 private:
  void Advance(float d);
  WeakPtr<SplinePath> path_;
  float speed_ = 0;
  float distance_ = 0;
  bool applyPosition_ = true;
  bool reachedEnd_ = false;
};

}  // namespace engine
