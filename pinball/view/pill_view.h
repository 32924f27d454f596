#pragma once
// PillView: one pillar slot on a floor (pool "Pinball/Pill"/"Pill"). A fixed place that, once open,
// holds one pillar (PillerViewInfo, created once and kept). Shows its base when open, a marker when
// it cannot be bought yet, and carries its price tag (PillUnlockUi on "Unlock_Buy").
//
//   auto* slot = new PillView(slotObject);   // looks up its children, listens to messages
//   slot->SetData(pillInfo);                 // placed, refreshed, pillar built
//
// Messages while the slot is closed: UnlockPill, UnlockFloor, TutorialChange. Main thread only.

#include <memory>

#include "engine/scene/game_object.h"
#include "framework/base_send.h"
#include "pinball/model/floor_count_type.h"
#include "pinball/model/pill_info.h"
#include "pinball/view/fwd.h"

namespace pegstorm {

class PillView {
 public:
  engine::GameObject* ItemGo = nullptr;
  PillInfo* pillInfo = nullptr;
  std::unique_ptr<PillUnlockUi> pillUnlockUi;
  std::unique_ptr<PillerViewInfo> pillerViewInfo;
  engine::Transform* traPillPar = nullptr;
  engine::GameObject* objSpace = nullptr;
  engine::GameObject* objDisable = nullptr;

  explicit PillView(engine::GameObject* item);
  ~PillView();
  PillView(const PillView&) = delete;
  PillView& operator=(const PillView&) = delete;

  void InitMsg();
  void ClearMsg();
  void SetData(PillInfo* info);
  // Local x on its floor by the floor's slot kind and the slot's index.
  void SetPillPosition();
  void Refresh();
  void Updata();
  void OnTutorialChange(SendPayload objs);
  void OnUnlockFloor(SendPayload objs);
  void OnViewUnlockPill(SendPayload objs);

  // The slot's local x for a floor kind and slot index.
  static float SlotX(FloorCountType type, int index);

 private:
  bool listening_ = false;  // InitMsg ran and ClearMsg has not
};

}  // namespace pegstorm
