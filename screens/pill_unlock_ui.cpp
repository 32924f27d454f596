#include "screens/pill_unlock_ui.h"

#include "engine/core/debug.h"
#include "framework/send.h"
#include "framework/util.h"
#include "pinball/view/camera_mgr.h"
#include "screens/detail/board_panel.h"
#include "tutorial/tutorial_mgr.h"

namespace pegstorm {

namespace {
constexpr const char* kOwner = "PillUnlockUi";
}  // namespace

PillUnlockUi::PillUnlockUi(engine::GameObject* item) : ItemGo(item) {
  using board_panel::Child;
  using board_panel::Control;
  if (!item) engine::Debug::LogError("PillUnlockUi: the panel object is missing");
  graphicRaycaster = Control<VelaGraphicRaycaster>(item, "", kOwner, "VelaGraphicRaycaster");
  objEnoughBreack = Child(item, "Yes", kOwner);
  objUneoughBreack = Child(item, "No", kOwner);
  eventTrigger = Control<engine::EventTrigger>(item, "Click", kOwner, "EventTrigger");
  txtUnlockMoney = Control<engine::Text>(item, "Expand_coin", kOwner, "Text");
  triggerRef_ = eventTrigger;
  if (graphicRaycaster) graphicRaycaster->TargetCamera = CameraMgr::Instance().PinballCamera;
}

PillUnlockUi::~PillUnlockUi() {
  if (!registered_) return;
  Util::RemoveListener(triggerRef_.Get(), engine::EventTriggerType::PointerClick,
                       engine::EventTrigger::Listener::Bind<&PillUnlockUi::OnClickUnlock>(this));
  if (Send::Exists()) UnhookBus();
}

void PillUnlockUi::SetData(PillInfo* info) {
  pillInfo = info;
  Refresh();
}

void PillUnlockUi::Refresh() {
  if (!pillInfo) return;
  if (pillInfo->IsUnlock()) {
    board_panel::Show(ItemGo, false);
    return;
  }
  board_panel::Show(ItemGo, pillInfo->IsUnlockBuy() &&
                                TutorialMgr::Instance().IsExceedTutorial(TutorialType::BuyNewPill));
  SetFaces();
  board_panel::SetPrice(txtUnlockMoney, pillInfo->GetUnlockMoney());
  RefreshColor();
}

void PillUnlockUi::SetFaces() {
  board_panel::Show(objEnoughBreack, false);
  board_panel::Show(objUneoughBreack, true);
}

void PillUnlockUi::RefreshColor() {
  board_panel::Paint(txtUnlockMoney,
                     pillInfo->IsEnoughMoneyUnlock() ? Yes_Font_Color : No_Font_Color);
}

void PillUnlockUi::InitMsg() {
  Util::AddListener(triggerRef_.Get(), engine::EventTriggerType::PointerClick,
                    engine::EventTrigger::Listener::Bind<&PillUnlockUi::OnClickUnlock>(this));
  Send::RegisterMsg(SendType::MoneyChange,
                    BroadcastCallBack::Bind<&PillUnlockUi::OnMoneyChange>(this));
  Send::RegisterMsg(SendType::NumberNotationChange,
                    BroadcastCallBack::Bind<&PillUnlockUi::OnNumberNotationChange>(this));
  registered_ = true;
}

void PillUnlockUi::ClearMsg() {
  Util::RemoveListener(triggerRef_.Get(), engine::EventTriggerType::PointerClick,
                       engine::EventTrigger::Listener::Bind<&PillUnlockUi::OnClickUnlock>(this));
  UnhookBus();
  registered_ = false;
}

void PillUnlockUi::UnhookBus() {
  Send::UnregisterMsg(SendType::MoneyChange,
                      BroadcastCallBack::Bind<&PillUnlockUi::OnMoneyChange>(this));
  Send::UnregisterMsg(SendType::NumberNotationChange,
                      BroadcastCallBack::Bind<&PillUnlockUi::OnNumberNotationChange>(this));
}

void PillUnlockUi::OnMoneyChange(SendPayload /*objs*/) {
  if (!pillInfo) return;
  SetFaces();
  RefreshColor();
}

void PillUnlockUi::OnClickUnlock(engine::PointerEventData& /*data*/) {
  if (pillInfo) pillInfo->PillUnlock(false);
}

// The player chose another notation: the price is written again.
void PillUnlockUi::OnNumberNotationChange(SendPayload /*objs*/) {
  Refresh();
}

}  // namespace pegstorm
