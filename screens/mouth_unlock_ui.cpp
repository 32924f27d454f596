/*
 * Shows the price of one locked launcher and passes a click on it to the model. The constructor
 * finds the controls and starts listening at once, but the handlers do nothing until SetData binds
 * a launcher. From then on broadcasts drive the display: money changes repaint it, tutorial and
 * notation changes rebuild it, and an unlock of this launcher updates its visibility. registered_
 * tells the destructor whether CleraMsg has already unhooked everything.
 */
#include "screens/mouth_unlock_ui.h"

#include "engine/core/debug.h"
#include "framework/send.h"
#include "pinball/view/camera_mgr.h"
#include "screens/detail/board_panel.h"
#include "tutorial/tutorial_mgr.h"

namespace pegstorm {

namespace {
constexpr const char* kOwner = "MouthUnlockUi";
using ClickListener = engine::Delegate<void()>;
}  // namespace

MouthUnlockUi::MouthUnlockUi(engine::GameObject* item) : itemGO(item) {
  using board_panel::Child;
  using board_panel::Control;
  if (!item) engine::Debug::LogError("MouthUnlockUi: the panel object is missing");
  objYesUnlock = Child(item, "Yes", kOwner);
  objNoUnlock = Child(item, "No", kOwner);
  txtUnlockMoney = Control<engine::Text>(item, "Expand_coin", kOwner, "Text");
  if (objNoUnlock) {
    // The button is taken from the object already found, so a missing "No" is not reported a
    // second time as a missing component.
    btnUnlock = objNoUnlock->GetComponent<engine::Button>();
    if (!btnUnlock) board_panel::ReportMissingComponent(item, "No", kOwner, "Button");
  }
  graphicRaycaster = Control<VelaGraphicRaycaster>(item, "", kOwner, "VelaGraphicRaycaster");
  // This must be set before InitMsg, which reaches the button through buttonRef_ and would
  // otherwise hook no click.
  buttonRef_ = btnUnlock;
  InitMsg();
}

// After CleraMsg there is nothing left to undo. Otherwise the button and the bus may each be gone
// before this object, so both are checked first.
MouthUnlockUi::~MouthUnlockUi() {
  if (!registered_) return;
  if (engine::Button* b = buttonRef_.Get())
    b->onClick -= ClickListener::Bind<&MouthUnlockUi::OnClickUnlock>(this);
  if (Send::Exists()) UnhookBus();
}

// Passing null unbinds the launcher but leaves the tag looking as it did, because RefRest returns
// early.
void MouthUnlockUi::SetData(PinballMouthInfo* info) {
  pinballMouthInfo = info;
  if (graphicRaycaster) graphicRaycaster->TargetCamera = CameraMgr::Instance().PinballCamera;
  RefRest();
}

void MouthUnlockUi::RefRest() {
  if (!pinballMouthInfo) return;
  board_panel::Show(itemGO, !pinballMouthInfo->IsUnlock() &&
                                TutorialMgr::Instance().IsExceedTutorial(TutorialType::End));
  board_panel::SetPrice(txtUnlockMoney, pinballMouthInfo->unlockMoney);
  SetFaces();
  RefreshColor();
}

void MouthUnlockUi::SetFaces() {
  board_panel::Show(objYesUnlock, false);
  board_panel::Show(objNoUnlock, true);
}

// Reads pinballMouthInfo without a check, so callers test it first, as RefRest and OnMoneyChange
// do.
void MouthUnlockUi::RefreshColor() {
  board_panel::Paint(txtUnlockMoney,
                     pinballMouthInfo->IsEnoughMoneyUnlock() ? Yes_Font_Color : No_Font_Color);
}

// The constructor has already called this; call it again only after CleraMsg.
void MouthUnlockUi::InitMsg() {
  if (engine::Button* b = buttonRef_.Get())
    b->onClick += ClickListener::Bind<&MouthUnlockUi::OnClickUnlock>(this);
  Send::RegisterMsg(SendType::MoneyChange,
                    BroadcastCallBack::Bind<&MouthUnlockUi::OnMoneyChange>(this));
  Send::RegisterMsg(SendType::NumberNotationChange,
                    BroadcastCallBack::Bind<&MouthUnlockUi::OnNumberNotationChange>(this));
  Send::RegisterMsg(SendType::UnlockMouth,
                    BroadcastCallBack::Bind<&MouthUnlockUi::OnUnlockMouth>(this));
  Send::RegisterMsg(SendType::TutorialChange,
                    BroadcastCallBack::Bind<&MouthUnlockUi::OnTutorialChange>(this));
  registered_ = true;
}

void MouthUnlockUi::CleraMsg() {
  if (engine::Button* b = buttonRef_.Get())
    b->onClick -= ClickListener::Bind<&MouthUnlockUi::OnClickUnlock>(this);
  UnhookBus();
  registered_ = false;
}

void MouthUnlockUi::UnhookBus() {
  Send::UnregisterMsg(SendType::MoneyChange,
                      BroadcastCallBack::Bind<&MouthUnlockUi::OnMoneyChange>(this));
  Send::UnregisterMsg(SendType::NumberNotationChange,
                      BroadcastCallBack::Bind<&MouthUnlockUi::OnNumberNotationChange>(this));
  Send::UnregisterMsg(SendType::UnlockMouth,
                      BroadcastCallBack::Bind<&MouthUnlockUi::OnUnlockMouth>(this));
  Send::UnregisterMsg(SendType::TutorialChange,
                      BroadcastCallBack::Bind<&MouthUnlockUi::OnTutorialChange>(this));
}

void MouthUnlockUi::OnMoneyChange(SendPayload /*objs*/) {
  if (!pinballMouthInfo) return;
  SetFaces();
  RefreshColor();
}

void MouthUnlockUi::OnUnlockMouth(SendPayload objs) {
  // Every tag gets this broadcast. With index 2 bound, a payload of 1 is ignored and 2 goes on.
  if (!pinballMouthInfo || Send::Arg<int>(objs, 0) != pinballMouthInfo->index) return;
  // Visibility comes from the model, not from the message, so the model must already count as
  // unlocked when this arrives.
  board_panel::Show(itemGO, !pinballMouthInfo->IsUnlock());
}

void MouthUnlockUi::OnTutorialChange(SendPayload /*objs*/) {
  RefRest();
}

void MouthUnlockUi::OnClickUnlock() {
  if (pinballMouthInfo) pinballMouthInfo->UnlockMouth();
}

// The player chose another notation: the price is written again.
void MouthUnlockUi::OnNumberNotationChange(SendPayload /*objs*/) {
  RefRest();
}

}  // namespace pegstorm
