#include "engine/anim/trail_renderer.h"

#include <nlohmann/json.hpp>

#include "engine/core/time.h"
#include "engine/render/json_fields.h"
#include "engine/scene/game_object.h"

namespace engine {

void TrailRenderer::Clear() {
  points_.clear();
  head_ = 0;
}

void TrailRenderer::Record(float now) {
  // a clock that went back (a new run in the same process) leaves no point that could expire
  if (head_ < points_.size() && now < points_.back().stamp) Clear();
  // oldest first, so the expired ones are a prefix
  while (head_ < points_.size() && now - points_[head_].stamp > time) ++head_;
  if (head_ == points_.size()) Clear();
  if (!emitting || !IsAttached()) return;
  Vector3 p = transform().position();
  if (head_ < points_.size() && Vector3::Distance(points_.back().position, p) < minVertexDistance)
    return;
  // Drop the dead prefix only when the buffer is full: erasing in place keeps the capacity, so a
  // trail that has grown to its steady length never allocates again.
  if (head_ > 0 && points_.size() == points_.capacity()) {
    points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
  points_.push_back({p, now});
}

void TrailRenderer::LateUpdate() {
  Record(Time::TimeSinceStart());
}

void TrailRenderer::LoadFields(const nlohmann::json& fields) {
  if (!fields.is_object()) return;
  ReadFloat(fields, "time", time);
  ReadFloat(fields, "startWidth", startWidth);
  ReadFloat(fields, "endWidth", endWidth);
  if (auto it = fields.find("startColor"); it != fields.end()) ReadColor(*it, startColor);
  if (auto it = fields.find("endColor"); it != fields.end()) ReadColor(*it, endColor);
  ReadFloat(fields, "minVertexDistance", minVertexDistance);
  ReadBool(fields, "emitting", emitting);
  if (!(time >= 0)) time = 0;
}

}  // namespace engine
