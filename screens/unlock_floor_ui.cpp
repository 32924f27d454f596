#include "screens/unlock_floor_ui.h"

#include <functional>

#include "ads/ad_manager.h"
#include "engine/core/debug.h"
#include "framework/send.h"
#include "screens/detail/board_panel.h"
#include "tutorial/tutorial_mgr.h"
#include "ui/vela_msg_tip_window.h"

namespace pegstorm {

namespace {
constexpr const char* kOwner = "UnlockFloorUi";
using ClickListener = engine::Delegate<void()>;
}  // namespace

UnlockFloorUi::UnlockFloorUi(engine::GameObject* item) : ItemGo(item) {
  using board_panel::Child;
  using board_panel::Control;
  if (!item) engine::Debug::LogError("UnlockFloorUi: the panel object is missing");
  objMoneyUnlockPlan = Child(item, "MoneyUnlock", kOwner);
  txtUnlockMoney = Control<engine::Text>(item, "MoneyUnlock/Expand_coin", kOwner, "Text");
  objEnoughBreack = Child(item, "MoneyUnlock/Yes", kOwner);
  objUnenoughBreack = Child(item, "MoneyUnlock/No", kOwner);
  if (objEnoughBreack) {
    btnMoneyUnlock = objEnoughBreack->GetComponent<engine::Button>();
    if (!btnMoneyUnlock)
      board_panel::ReportMissingComponent(item, "MoneyUnlock/Yes", kOwner, "Button");
  }
  objAdUnlockPlan = Child(item, "AdUnlock", kOwner);
  btnAdUnlock = Control<engine::Button>(item, "AdUnlock/Bg", kOwner, "Button");
  moneyButtonRef_ = btnMoneyUnlock;
  adButtonRef_ = btnAdUnlock;
  InitMsg();
}

UnlockFloorUi::~UnlockFloorUi() {
  if (!registered_) return;
  UnhookButtons();
  if (Send::Exists()) UnhookBus();
}

void UnlockFloorUi::SetData(FloorInfo* info) {
  floorInfo = info;
  if (floorInfo && floorInfo->IsUnlock()) ClearMsg();
  Refresh();
}

void UnlockFloorUi::Refresh() {
  if (!floorInfo) return;
  const bool enough = floorInfo->IsEnoughMoneyUnlock();
  board_panel::Show(ItemGo, !floorInfo->IsUnlock() && TutorialMgr::Instance().IsExceedTutorial(
                                                          TutorialType::BuyNewFloor));
  RefreshOffers();
  RefreshFaces(enough);
  board_panel::SetPrice(txtUnlockMoney, floorInfo->unlockMoney);
  RefreshColor(enough);
}

void UnlockFloorUi::RefreshOffers() {
  const bool ad = floorInfo->IsShowAdUnlock();
  board_panel::Show(objAdUnlockPlan, ad);
  board_panel::Show(objMoneyUnlockPlan, !ad);
}

void UnlockFloorUi::RefreshFaces(bool enough) {
  board_panel::Show(objEnoughBreack, enough);
  board_panel::Show(objUnenoughBreack, !enough);
}

void UnlockFloorUi::RefreshColor(bool enough) {
  board_panel::Paint(txtUnlockMoney, enough ? Yes_Font_Color : No_Font_Color);
}

void UnlockFloorUi::InitMsg() {
  if (engine::Button* b = moneyButtonRef_.Get())
    b->onClick += ClickListener::Bind<&UnlockFloorUi::OnClickMoneyUnlock>(this);
  if (engine::Button* b = adButtonRef_.Get())
    b->onClick += ClickListener::Bind<&UnlockFloorUi::OnClickAdUnlock>(this);
  Send::RegisterMsg(SendType::MoneyChange,
                    BroadcastCallBack::Bind<&UnlockFloorUi::OnMoneyChange>(this));
  Send::RegisterMsg(SendType::NumberNotationChange,
                    BroadcastCallBack::Bind<&UnlockFloorUi::OnNumberNotationChange>(this));
  Send::RegisterMsg(SendType::AdUnlockFloorChange,
                    BroadcastCallBack::Bind<&UnlockFloorUi::OnAdUnlockFloorChange>(this));
  Send::RegisterMsg(SendType::UnlockFloor,
                    BroadcastCallBack::Bind<&UnlockFloorUi::OnUnlockFloor>(this));
  Send::RegisterMsg(SendType::TutorialChange,
                    BroadcastCallBack::Bind<&UnlockFloorUi::OnTutorialChange>(this));
  registered_ = true;
}

void UnlockFloorUi::ClearMsg() {
  UnhookButtons();
  UnhookBus();
  registered_ = false;
}

void UnlockFloorUi::UnhookButtons() {
  if (engine::Button* b = moneyButtonRef_.Get())
    b->onClick -= ClickListener::Bind<&UnlockFloorUi::OnClickMoneyUnlock>(this);
  if (engine::Button* b = adButtonRef_.Get())
    b->onClick -= ClickListener::Bind<&UnlockFloorUi::OnClickAdUnlock>(this);
}

void UnlockFloorUi::UnhookBus() {
  Send::UnregisterMsg(SendType::MoneyChange,
                      BroadcastCallBack::Bind<&UnlockFloorUi::OnMoneyChange>(this));
  Send::UnregisterMsg(SendType::NumberNotationChange,
                      BroadcastCallBack::Bind<&UnlockFloorUi::OnNumberNotationChange>(this));
  Send::UnregisterMsg(SendType::AdUnlockFloorChange,
                      BroadcastCallBack::Bind<&UnlockFloorUi::OnAdUnlockFloorChange>(this));
  Send::UnregisterMsg(SendType::UnlockFloor,
                      BroadcastCallBack::Bind<&UnlockFloorUi::OnUnlockFloor>(this));
  Send::UnregisterMsg(SendType::TutorialChange,
                      BroadcastCallBack::Bind<&UnlockFloorUi::OnTutorialChange>(this));
}

void UnlockFloorUi::OnMoneyChange(SendPayload /*objs*/) {
  if (!floorInfo) return;
  const bool enough = floorInfo->IsEnoughMoneyUnlock();
  RefreshOffers();
  RefreshFaces(enough);
  RefreshColor(enough);
}

void UnlockFloorUi::OnAdUnlockFloorChange(SendPayload /*objs*/) {
  if (!floorInfo) return;
  const bool enough = floorInfo->IsEnoughMoneyUnlock();
  RefreshOffers();
  RefreshColor(enough);
}

void UnlockFloorUi::OnUnlockFloor(SendPayload objs) {
  if (!floorInfo || Send::Arg<int>(objs, 0) != floorInfo->index) return;
  board_panel::Show(ItemGo, false);
  ClearMsg();
}

void UnlockFloorUi::OnTutorialChange(SendPayload /*objs*/) {
  Refresh();
}

void UnlockFloorUi::OnClickMoneyUnlock() {
  if (floorInfo) floorInfo->UnlockFloor(false);
}

void UnlockFloorUi::OnClickAdUnlock() {
  if (!floorInfo) return;
  AdManager* ads = AdManager::Instance();
  if (ads && ads->IsRewardADReady()) {
    ads->ShowRewardAD(
        "AdUnlockFloor",
        [this, alive = std::weak_ptr<char>(alive_)] {
          if (!alive.expired()) SuccessAD();
        },
        nullptr);
    return;
  }
  if (VelaMsgTipWindow* tip = VelaMsgTipWindow::Instance()) tip->ShowNoAdTip();
}

void UnlockFloorUi::SuccessAD() {
  // The success comes a moment after the reward, and the game runs on while the advertisement
  // is up: money earned meanwhile may have bought the floor already. Unlocking it again would
  // announce the same floor twice (and restart the offer's cool-down for nothing).
  if (floorInfo && !floorInfo->IsUnlock()) floorInfo->UnlockFloor(true);
}

// The player chose another notation: the price is written again.
void UnlockFloorUi::OnNumberNotationChange(SendPayload /*objs*/) {
  Refresh();
}

}  // namespace pegstorm
