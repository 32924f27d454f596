#pragma once
// Horizontal and vertical layout groups: place the active children with a RectTransform in a row
// or a column inside the group's rectangle, in sibling order, with padding and spacing, aligned by
// childAlignment. Children keep their own sizes; their anchors are set to the group's top-left
// corner. The layout runs when the group is enabled and every frame after the updates (LateUpdate),
// and on SetLayout().

#include "engine/scene/component.h"
#include "engine/ui/detail/ui_node.h"
#include "engine/ui/fwd.h"

namespace engine {

class LayoutGroup : public Behaviour {
 public:
  struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
  };
  ~LayoutGroup() override;

  Padding padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Places the children now.
  void SetLayout();

  // Template fields: "padding" [left, right, top, bottom], "spacing", "childAlignment" (name).
  void LoadFields(const nlohmann::json& fields) override;

 protected:
  LayoutGroup() = default;
  LayoutGroup(const LayoutGroup&) = default;
  virtual bool IsVertical() const = 0;
  void Awake() override;
  void OnEnable() override { SetLayout(); }
  void LateUpdate() override { SetLayout(); }

 private:
  detail::Fresh<bool> registered_;
};

class HorizontalLayoutGroup : public LayoutGroup {
 protected:
  bool IsVertical() const override { return false; }
};

class VerticalLayoutGroup : public LayoutGroup {
 protected:
  bool IsVertical() const override { return true; }
};

}  // namespace engine
