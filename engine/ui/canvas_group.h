#pragma once
// CanvasGroup: alpha and input switches for an element and everything under it. Groups combine
// down the hierarchy (alphas multiply, switches must all be on) up to a group that ignores its
// parents' groups.

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/ui/detail/ui_node.h"
#include "engine/ui/fwd.h"

namespace engine {

class CanvasGroup final : public Behaviour {
 public:
  CanvasGroup() = default;
  CanvasGroup(const CanvasGroup&) = default;
  ~CanvasGroup() override;

  float alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = math::Clamp01(a); }
  bool interactable = true;    // buttons under it take clicks
  bool blocksRaycasts = true;  // graphics under it are hit by the pointer
  bool ignoreParentGroups = false;

  // The combined values at `go` from the enabled groups on it and its ancestors.
  static float InheritedAlpha(const GameObject& go);
  static bool AllowsInteraction(const GameObject& go);
  static bool AllowsRaycasts(const GameObject& go);

  // Template fields: "alpha", "interactable", "blocksRaycasts", "ignoreParentGroups".
  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;

 private:
  float alpha_ = 1;
  detail::Fresh<bool> registered_;
};

}  // namespace engine
