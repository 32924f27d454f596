/*
 * Switches a figure's pose children on and off to follow its animator. Apply asks PoseFor for a
 * child, layer by layer from the top, and touches the children only when the result differs from
 * shown_. PoseFor reads root_ unchecked, so it relies on the null test in Apply.
 */
#include "battle/animator_pose.h"

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/scene/game_object.h"

namespace pegstorm {

void AnimatorPose::LoadFields(const nlohmann::json& fields) {
  if (auto it = fields.find("poses"); it != fields.end() && it->is_object())
    for (const auto& [state, child] : it->items())
      if (child.is_string()) alias_.emplace_back(state, child.get<std::string>());
}

engine::Transform* AnimatorPose::PoseFor(std::string_view state) const {
  for (int pass = 0; pass < 2; ++pass) {
    for (engine::Transform* c : root_->children())
      if (c->gameObject().name() == state) return c;
    // second pass: the alias of the state
    bool found = false;
    for (const auto& [from, to] : alias_) {
      if (from == state) {
        // Aliases do not chain: a name replaced on the second pass is never compared, since the
        // loop then ends.
        state = to;
        found = true;
        break;
      }
    }
    if (!found) return nullptr;
  }
  return nullptr;
}

void AnimatorPose::Apply() {
  if (!looked_) {
    // Set before the lookup, so a missing Animator or "Pose" is not searched for again.
    looked_ = true;
    animator_ = gameObject().GetComponent<engine::Animator>();
    root_ = gameObject().transform().Find("Pose");
  }
  if (!animator_ || !root_) return;
  engine::Transform* pose = nullptr;
  for (int layer = animator_->layerCount() - 1; layer >= 0 && !pose; --layer) {
    // The base layer counts whatever its weight.
    if (layer > 0 && !(animator_->GetLayerWeight(layer) > 0)) continue;
    pose = PoseFor(animator_->currentStateName(layer));
  }
  if (!pose || pose == shown_) return;
  for (engine::Transform* c : root_->children()) c->gameObject().SetActive(c == pose);
  shown_ = pose;
}

}  // namespace pegstorm
