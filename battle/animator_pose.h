#pragma once
// AnimatorPose: shows, among the children of "Pose", the one named after the state its object's
// Animator plays, and hides the others. The animator keeps states only and moves nothing; the
// battle's figures carry one child per pose (the hero's "Idle", "Run", "Attack", "Dead"; an
// enemy's "Idle", "Attack", "Hit", "Dead"), so what the animator plays is what is seen.
//
// The highest layer with weight above 0 whose state has a pose wins (the hero's attack layer
// over its base layer). A state without a child of its name uses "poses": {"State": "Child"}
// from the template, else leaves the pose as it is.
//
// Template fields: "poses" (object of state name to child name).

#include <string>
#include <utility>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/fwd.h"

namespace engine {
class Animator;
}

namespace pegstorm {

class AnimatorPose : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "AnimatorPose";

  AnimatorPose() = default;
  AnimatorPose(const AnimatorPose& o) : engine::Behaviour(o), alias_(o.alias_) {}

  void LoadFields(const nlohmann::json& fields) override;
  // The child shown now (nullptr before the first frame).
  engine::Transform* Shown() const { return shown_; }
  // Shows the pose of the animator's current states now (also each LateUpdate).
  void Apply();

 protected:
  void LateUpdate() override { Apply(); }

 private:
  engine::Transform* PoseFor(std::string_view state) const;
  std::vector<std::pair<std::string, std::string>> alias_;
  engine::Animator* animator_ = nullptr;
  engine::Transform* root_ = nullptr;
  engine::Transform* shown_ = nullptr;
  bool looked_ = false;
};

}  // namespace pegstorm
