#pragma once
// FloorView: one floor of the board (pool "Pinball/Pill"/"Floor"). Places the floor one unit below
// the previous one, builds its pillar slots, carries its unlock panel (UnlockFloorUi on "Expand")
// and is shown only when it is unlocked or the next one to unlock. An unlocked floor shows its
// shelf ("Shelf": frame, back and plank); the next one to unlock, under the square row, its bar
// ("Strip").
//
// Message: UnlockFloor. Main thread only.

#include <memory>

#include "engine/scene/game_object.h"
#include "framework/base_send.h"
#include "pinball/model/floor_info.h"
#include "pinball/view/fwd.h"
#include "refdata/ordered_map.h"
#include "ui/vela_graphic_raycaster.h"

namespace pegstorm {

class FloorView {
 public:
  engine::GameObject* ItemGo = nullptr;
  pegstorm::FloorInfo* FloorInfo = nullptr;
  OrderedMap<int, std::unique_ptr<PillView>> PillViewDic;
  engine::Transform* traPillPar = nullptr;
  std::unique_ptr<UnlockFloorUi> unlockFloorUi;
  VelaGraphicRaycaster* graphicRaycaster = nullptr;
  engine::GameObject* shelf = nullptr;  // "Shelf"
  engine::GameObject* strip = nullptr;  // "Strip"

  explicit FloorView(engine::GameObject* item);
  ~FloorView();
  FloorView(const FloorView&) = delete;
  FloorView& operator=(const FloorView&) = delete;

  void InitMsg();
  void ClearMsg();
  void SetData(pegstorm::FloorInfo* info);
  void InitPillView();
  void Refresh();
  // Shows the shelf of an unlocked floor, the bar of a locked one (each frame: cheap when
  // nothing changed).
  void RefreshShelf();
  void OnUnlocFloor(SendPayload objs);
  void Updata();
};

}  // namespace pegstorm
