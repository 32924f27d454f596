/*
 * Drives one pillar slot: places it on its floor, shows its base, marker and price tag from
 * PillInfo, and builds the pillar standing in it. The constructor subscribes to messages before
 * there is any data, so the slot's own drawing code checks for a null pillInfo. SetData binds the
 * record, draws the slot, drops the subscriptions once slot and floor are both open, and passes
 * the record to the pillar.
 */
#include "pinball/view/pill_view.h"

#include "framework/object_pool.h"
#include "framework/send.h"
#include "pinball/model/floor_info.h"
#include "pinball/view/detail/view_lookup.h"
#include "pinball/view/piller_view_info.h"
#include "screens/pill_unlock_ui.h"
#include "tutorial/tutorial_mgr.h"

namespace pegstorm {

namespace {
constexpr const char* kOwner = "PillView";
}  // namespace

PillView::PillView(engine::GameObject* item) : ItemGo(item) {
  if (!item) engine::Debug::LogError("PillView: the slot object is missing");
  pillUnlockUi = std::make_unique<PillUnlockUi>(view_lookup::Child(item, "Unlock_Buy", kOwner));
  if (engine::GameObject* par = view_lookup::Child(item, "PillPar", kOwner))
    traPillPar = &par->transform();
  objSpace = view_lookup::Child(item, "Space", kOwner);
  objDisable = view_lookup::Child(item, "Unlock_Disable", kOwner);
  // Comes last because InitMsg also calls pillUnlockUi, which must exist by then.
  InitMsg();
}

PillView::~PillView() {
  ClearMsg();
}

void PillView::InitMsg() {
  // The flag keeps registering and unregistering paired: a repeated InitMsg adds no second set of
  // handlers, and the destructor's ClearMsg does nothing if SetData has already detached.
  if (listening_) return;
  listening_ = true;
  Send::RegisterMsg(SendType::UnlockPill,
                    BroadcastCallBack::Bind<&PillView::OnViewUnlockPill>(this));
  Send::RegisterMsg(SendType::UnlockFloor, BroadcastCallBack::Bind<&PillView::OnUnlockFloor>(this));
  Send::RegisterMsg(SendType::TutorialChange,
                    BroadcastCallBack::Bind<&PillView::OnTutorialChange>(this));
  pillUnlockUi->InitMsg();
}

void PillView::ClearMsg() {
  if (!listening_) return;
  listening_ = false;
  if (Send::Exists()) {
    Send::UnregisterMsg(SendType::UnlockPill,
                        BroadcastCallBack::Bind<&PillView::OnViewUnlockPill>(this));
    Send::UnregisterMsg(SendType::UnlockFloor,
                        BroadcastCallBack::Bind<&PillView::OnUnlockFloor>(this));
    Send::UnregisterMsg(SendType::TutorialChange,
                        BroadcastCallBack::Bind<&PillView::OnTutorialChange>(this));
  }
  pillUnlockUi->ClearMsg();
}

void PillView::SetData(PillInfo* info) {
  pillInfo = info;
  SetPillPosition();
  Refresh();
  pillUnlockUi->pillInfo = info;
  pillUnlockUi->Refresh();
  // An open slot on an open floor no longer follows unlock and tutorial messages, nor does its
  // price tag. A default-open slot of a floor still to be bought keeps listening: it appears when
  // UnlockFloor names its floor.
  if (info && info->IsUnlock() && info->floorInfo && info->floorInfo->IsUnlock()) ClearMsg();
  // Fetched once and reused by later SetData calls; if the pool returned nothing, the next SetData
  // tries again.
  if (!pillerViewInfo && traPillPar) {
    engine::GameObject* go =
        ObjectPool::Instance().Get("Pinball/Pill", "Pillar", traPillPar, false);
    if (go) pillerViewInfo = std::make_unique<PillerViewInfo>(go, this);
  }
  if (pillerViewInfo) pillerViewInfo->SetData(info);
}

// Slots are numbered outwards from the middle, one unit apart. With an odd count, index 1 sits at
// 0 and indexes 2 and 3 at -1 and 1; otherwise the slots straddle the centre, so index 3 sits at
// -1.5. An index not listed takes the default place, 2 or 1.5.
float PillView::SlotX(FloorCountType type, int index) {
  if (type == FloorCountType::Oddnumber) {
    switch (index) {
      case 1:
        return 0;
      case 2:
        return -1;
      case 3:
        return 1;
      case 4:
        return -2;
      default:
        return 2;
    }
  }
  switch (index) {
    case 1:
      return -0.5f;
    case 2:
      return 0.5f;
    case 3:
      return -1.5f;
    default:
      return 1.5f;
  }
}

void PillView::SetPillPosition() {
  if (!ItemGo || !pillInfo) return;
  // A slot without a floor is laid out as on an odd one: index 2 goes to x = -1.
  const FloorCountType type =
      pillInfo->floorInfo ? pillInfo->floorInfo->countType : FloorCountType::Oddnumber;
  ItemGo->transform().SetLocalPosition({SlotX(type, pillInfo->index), 0, 0});
}

void PillView::Refresh() {
  if (!pillInfo) return;
  if (ItemGo) ItemGo->SetActive(pillInfo->floorInfo && pillInfo->floorInfo->IsUnlock());
  view_lookup::Show(objSpace, pillInfo->IsUnlock());
  // The marker stays on for a slot that cannot be bought. A buyable one shows it only while it is
  // closed and the tutorial has not passed BuyNewPill.
  bool marker = true;
  if (pillInfo->IsUnlockBuy()) {
    marker = !TutorialMgr::Instance().IsExceedTutorial(TutorialType::BuyNewPill) &&
             !pillInfo->IsUnlock();
  }
  view_lookup::Show(objDisable, marker);
}

void PillView::Updata() {
  if (pillerViewInfo) pillerViewInfo->Updata();
}

void PillView::OnTutorialChange(SendPayload) {
  Refresh();
  pillUnlockUi->Refresh();
}

void PillView::OnUnlockFloor(SendPayload objs) {
  const int floor = Send::Arg<int>(objs, 0);
  // This only ever shows the slot, and ignores messages that name another floor.
  if (ItemGo && pillInfo && pillInfo->floorInfo && pillInfo->floorInfo->index == floor)
    ItemGo->SetActive(true);
}

void PillView::OnViewUnlockPill(SendPayload objs) {
  if (!pillInfo) return;
  const int floor = Send::Arg<int>(objs, 0);
  const int slot = Send::Arg<int>(objs, 1);
  const int ownFloor = pillInfo->floorInfo ? pillInfo->floorInfo->index : 0;
  // Slot indexes repeat from floor to floor, so both numbers must match: floor 2, slot 3 does not
  // open slot 3 of floor 1.
  if (floor == ownFloor && slot == pillInfo->index) {
    view_lookup::Show(objSpace, true);
    view_lookup::Show(pillUnlockUi->ItemGo, false);
    return;
  }
  // Opening one slot can make its neighbours buyable.
  view_lookup::Show(objSpace, pillInfo->IsUnlock());
  view_lookup::Show(objDisable, !pillInfo->IsUnlockBuy());
  pillUnlockUi->Refresh();
}

}  // namespace pegstorm
