#include "ui/mask_item_view.h"

namespace pegstorm {

void MaskItemView::SetData(engine::Transform& winTR) {
  engine::GameObject* go = ItemGO();
  if (!go) return;
  go->SetLayer(winTR.gameObject().layer());
  go->SetName("Mask");
  go->transform().SetParent(winTR.parent(), false);
  // the mask takes the window's place and the window moves up one, so the mask is drawn right
  // below it
  go->transform().SetSiblingIndex(winTR.GetSiblingIndex());
  winTR.SetSiblingIndex(go->transform().GetSiblingIndex() + 1);
  State = UIMaskState::Use;
  go->SetActive(true);
}

void MaskItemView::ClearData() {
  State = UIMaskState::None;
  if (engine::GameObject* go = ItemGO()) go->SetActive(false);
}

}  // namespace pegstorm
