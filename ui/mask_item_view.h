#pragma once
// MaskItemView: one dimming mask object, placed directly under a window of its layer while that
// window is open and free for the next masked window afterwards. Mask objects are never destroyed.

#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "ui/window_type.h"

namespace pegstorm {

class MaskItemView {
 public:
  explicit MaskItemView(engine::GameObject* go) : itemGO_(go) {}

  // nullptr once the mask object was destroyed (a scene change); such a mask is never reused.
  engine::GameObject* ItemGO() const { return itemGO_.Get(); }
  UIMaskState State = UIMaskState::None;

  // Puts the mask directly under the window `winTR` in the window's parent, with the window's
  // layer and the name "Mask"; active and in use.
  void SetData(engine::Transform& winTR);
  // Free again: inactive.
  void ClearData();

 private:
  engine::WeakPtr<engine::GameObject> itemGO_;
};

}  // namespace pegstorm
