#include "pinball/view/floor_view.h"

#include "framework/object_pool.h"
#include "framework/send.h"
#include "pinball/model/pinball_info.h"
#include "pinball/view/camera_mgr.h"
#include "pinball/view/detail/view_lookup.h"
#include "pinball/view/pill_view.h"
#include "screens/unlock_floor_ui.h"

namespace pegstorm {

namespace {
constexpr const char* kOwner = "FloorView";
}  // namespace

FloorView::FloorView(engine::GameObject* item) : ItemGo(item) {
  if (!item) engine::Debug::LogError("FloorView: the floor object is missing");
  if (engine::GameObject* pill = view_lookup::Child(item, "Pill", kOwner))
    traPillPar = &pill->transform();
  shelf = view_lookup::Child(item, "Shelf", kOwner);
  strip = view_lookup::Child(item, "Strip", kOwner);
  engine::GameObject* expand = view_lookup::Child(item, "Expand", kOwner);
  unlockFloorUi = std::make_unique<UnlockFloorUi>(expand);
  graphicRaycaster =
      view_lookup::Control<VelaGraphicRaycaster>(item, "Expand", kOwner, "VelaGraphicRaycaster");
  if (graphicRaycaster) graphicRaycaster->TargetCamera = CameraMgr::Instance().PinballCamera;
  InitMsg();
}

FloorView::~FloorView() {
  ClearMsg();
}

void FloorView::InitMsg() {
  Send::RegisterMsg(SendType::UnlockFloor, BroadcastCallBack::Bind<&FloorView::OnUnlocFloor>(this));
}

void FloorView::ClearMsg() {
  if (Send::Exists())
    Send::UnregisterMsg(SendType::UnlockFloor,
                        BroadcastCallBack::Bind<&FloorView::OnUnlocFloor>(this));
}

void FloorView::SetData(pegstorm::FloorInfo* info) {
  FloorInfo = info;
  if (ItemGo && info)
    ItemGo->transform().SetLocalPosition({0, -static_cast<float>(info->index - 1), 0});
  InitPillView();
  unlockFloorUi->SetData(info);
  Refresh();
}

void FloorView::InitPillView() {
  if (!FloorInfo) return;
  for (auto& [index, slot] : FloorInfo->PillInfoDic) {
    if (PillViewDic.Find(index)) continue;  // built once
    engine::GameObject* go = ObjectPool::Instance().Get("Pinball/Pill", "Pill", traPillPar, true);
    if (!go) continue;  // logged by the pool
    auto view = std::make_unique<PillView>(go);
    PillView* raw = view.get();
    PillViewDic.InsertOrAssign(index, std::move(view));
    raw->SetData(slot.get());
  }
}

void FloorView::Refresh() {
  if (!FloorInfo) return;
  const PinballInfo* board = FloorInfo->pinballInfo;
  const int unlocked = board ? board->unlockFloorCount : 0;
  // Every unlocked floor and the next one to buy.
  if (ItemGo) ItemGo->SetActive(unlocked + 1 >= FloorInfo->index);
  RefreshShelf();
  unlockFloorUi->Refresh();
}

void FloorView::RefreshShelf() {
  if (!FloorInfo) return;
  const bool open = FloorInfo->IsUnlock();
  if (shelf && shelf->activeSelf() != open) shelf->SetActive(open);
  if (strip && strip->activeSelf() == open) strip->SetActive(!open);
}

void FloorView::OnUnlocFloor(SendPayload) {
  // Every floor checks again, not only the one after the unlocked floor: floors opened out of
  // order (a free advertisement unlock, an edited save) move the reachable band by more than one.
  Refresh();
}

void FloorView::Updata() {
  // The floor just bought misses its own UnlockFloor message (its unlock panel, called before
  // it, stops listening and so moves this view's entry into the place being walked): the frame
  // after the purchase puts its shelf up.
  RefreshShelf();
  for (auto& [index, slot] : PillViewDic) slot->Updata();
}

}  // namespace pegstorm
