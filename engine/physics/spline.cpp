/*
 * Loads a curve from JSON or points, measures it, and moves objects along it by distance
 * travelled. SetPoints stores the points and has Measure rebuild a table of running lengths, which
 * PointAtDistance searches to turn a distance into a segment and a curve parameter. The follower
 * advances its distance each Update, asks the path for the world point there and fires
 * onReachedEnd once per arrival.
 */
#include "engine/physics/spline.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/render/json_fields.h"
#include "engine/scene/game_object.h"

namespace engine {

bool SplinePath::Load(std::string_view resourcePath) {
  const std::optional<std::string> text = Resources::LoadText(resourcePath);
  if (!text) {
    Debug::LogWarning(Format("SplinePath: path \"{0}\" not found", resourcePath));
    return false;
  }
  return Parse(*text, resourcePath);
}

bool SplinePath::Parse(std::string_view text, std::string_view source) {
  // With exceptions switched off, malformed text comes back as a discarded value, tested next.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Debug::LogWarning(Format("SplinePath: \"{0}\" is not a JSON object", source));
    return false;
  }
  auto it = j.find("points");
  std::vector<Vector3> pts;
  if (it != j.end() && it->is_array())
    for (const auto& p : *it) {
      Vector3 v;
      if (!ReadVector3(p, v)) {
        // One unreadable point rejects the whole list; the size check below then fails and the
        // path keeps its former points.
        pts.clear();
        break;
      }
      pts.push_back(v);
    }
  if (pts.size() < 2) {
    Debug::LogWarning(
        Format("SplinePath: \"{0}\" needs \"points\", at least two [x, y, z]", source));
    return false;
  }
  SplineInterpolation mode = SplineInterpolation::CatmullRom;
  std::string name;
  if (ReadString(j, "interpolation", name)) {
    if (EqualsIgnoreCase(name, "Linear"))
      mode = SplineInterpolation::Linear;
    else if (!EqualsIgnoreCase(name, "CatmullRom"))
      Debug::LogWarning(Format(
          "SplinePath: \"{0}\": unknown interpolation \"{1}\", CatmullRom used", source, name));
  }
  SetPoints(std::move(pts), mode);
  return true;
}

void SplinePath::SetPoints(std::vector<Vector3> points, SplineInterpolation mode) {
  points_ = std::move(points);
  mode_ = mode;
  // Must follow both assignments, since the lengths depend on the points and on the mode.
  Measure();
}

// Uniform Catmull-Rom through points[seg] and points[seg + 1]; the ends repeat the end points,
// so the curve starts and stops exactly on the first and last point.
Vector3 SplinePath::SegmentPoint(std::size_t seg, float u) const {
  const std::size_t n = points_.size();
  const Vector3 p1 = points_[seg];
  const Vector3 p2 = points_[std::min(seg + 1, n - 1)];
  if (mode_ == SplineInterpolation::Linear) return Vector3::Lerp(p1, p2, u);
  const Vector3 p0 = seg > 0 ? points_[seg - 1] : p1;
  const Vector3 p3 = seg + 2 < n ? points_[seg + 2] : p2;
  const float u2 = u * u, u3 = u2 * u;
  return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
         0.5f;
}

// Entry s * kSamplesPerSegment + k holds the length, summed over straight pieces, from the start
// to sample k of segment s. PointAtDistance relies on this layout.
void SplinePath::Measure() {
  cumulative_.clear();
  length_ = 0;
  if (points_.size() < 2) return;
  const std::size_t segments = points_.size() - 1;
  cumulative_.reserve(segments * kSamplesPerSegment + 1);
  cumulative_.push_back(0);
  Vector3 prev = points_.front();
  for (std::size_t s = 0; s < segments; ++s)
    for (int k = 1; k <= kSamplesPerSegment; ++k) {
      const Vector3 p = SegmentPoint(s, static_cast<float>(k) / kSamplesPerSegment);
      length_ += Vector3::Distance(prev, p);
      cumulative_.push_back(length_);
      prev = p;
    }
}

// Gives each segment an equal share of t whatever its length: with 4 points, t 0.5 gives x 1.5,
// the middle of segment 1. At t 1 the clamp on seg picks the last segment with u 1.
Vector3 SplinePath::Evaluate(float t) const {
  if (points_.empty()) return {};
  if (points_.size() == 1) return points_.front();
  const std::size_t segments = points_.size() - 1;
  const float x = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(segments);
  const std::size_t seg = std::min(static_cast<std::size_t>(x), segments - 1);
  return SegmentPoint(seg, x - static_cast<float>(seg));
}

Vector3 SplinePath::PointAtDistance(float d) const {
  if (points_.empty()) return {};
  // Coinciding points give zero length, so the first point stands for the whole path.
  if (cumulative_.size() < 2 || length_ <= 0) return points_.front();
  d = std::clamp(d, 0.0f, length_);
  // First sample at or beyond d, then the straight piece before it.
  const auto it = std::lower_bound(cumulative_.begin(), cumulative_.end(), d);
  // A distance of 0 finds entry 0, which has no piece before it, so the index starts at 1.
  const std::size_t i =
      std::max<std::size_t>(1, static_cast<std::size_t>(it - cumulative_.begin()));
  const std::size_t k = std::min(i, cumulative_.size() - 1);
  const float a = cumulative_[k - 1], b = cumulative_[k];
  // A piece of zero length would divide by zero; its start is used instead.
  const float f = b > a ? (d - a) / (b - a) : 0;
  // Undoes the table layout: with 10 samples per segment, k 13 is the piece from sample 12, so
  // segment 1 starting at u 0.2.
  const std::size_t seg = (k - 1) / kSamplesPerSegment;
  const float u0 = static_cast<float>((k - 1) % kSamplesPerSegment) / kSamplesPerSegment;
  return SegmentPoint(seg, u0 + f / kSamplesPerSegment);
}

// The distance is measured in the path's local space; the Transform is applied only to the
// resulting point.
Vector3 SplinePath::WorldPointAtDistance(float d) const {
  const Vector3 p = PointAtDistance(d);
  return IsAttached() ? transform().TransformPoint(p) : p;
}

void SplinePath::LoadFields(const nlohmann::json& f) {
  if (!f.is_object()) return;
  std::string res;
  // A "path" takes precedence: inline "points" are not read even when loading it fails.
  if (ReadString(f, "path", res)) {
    Load(res);
    return;
  }
  if (f.contains("points")) Parse(f.dump(), "SplinePath fields");
}

SplineFollower::SplineFollower(const SplineFollower& o)
    : Behaviour(o),
      path_(o.path_),
      speed_(o.speed_),
      distance_(o.distance_),
      applyPosition_(o.applyPosition_) {}

void SplineFollower::SetPath(SplinePath* p) {
  path_ = p;
  // The distance is kept, and the object moves only at the next Advance.
  reachedEnd_ = false;
}

Vector3 SplineFollower::EvaluatedPosition() const {
  if (SplinePath* p = path_.Get()) return p->WorldPointAtDistance(distance_);
  return IsAttached() ? transform().position() : Vector3{};
}

void SplineFollower::SetDistance(float d) {
  // Clearing the flag first lets a jump to the end fire onReachedEnd again.
  reachedEnd_ = false;
  Advance(d);
}

void SplineFollower::Advance(float d) {
  SplinePath* p = path_.Get();
  if (!p) {
    // Without a path there is no length to clamp to, so only negative distances are cut.
    distance_ = std::max(0.0f, d);
    return;
  }
  const float len = p->Length();
  distance_ = std::clamp(d, 0.0f, len);
  if (applyPosition_ && IsAttached()) transform().SetPosition(p->WorldPointAtDistance(distance_));
  if (distance_ >= len && !reachedEnd_) {
    // Set before the call so that a listener which rewinds with SetDistance keeps its cleared
    // flag.
    reachedEnd_ = true;
    onReachedEnd.Invoke(*this);
  }
}

void SplineFollower::Update() {
  if (!path_ || speed_ == 0) return;
  // A follower at the end rests there, but a negative speed may still take it back.
  if (reachedEnd_ && speed_ > 0) return;
  const bool wasEnd = reachedEnd_;
  Advance(distance_ + speed_ * Time::DeltaTime());
  // Moving back off the end rearms the event for the next arrival.
  if (wasEnd && distance_ < path_->Length()) reachedEnd_ = false;
}

void SplineFollower::LoadFields(const nlohmann::json& f) {
  if (!f.is_object()) return;
  ReadFloat(f, "speed", speed_);
  // Stored as read; Advance clamps it to the path's length later.
  ReadFloat(f, "distance", distance_);
  ReadBool(f, "applyPosition", applyPosition_);
}

}  // namespace engine
