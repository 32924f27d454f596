/*
 * Drives the panel of one event square from its model. The constructor finds the child objects and
 * starts listening; SetData or Refresh then chooses between the locked and the open look. While
 * the square is locked, bus messages repaint the price and a click asks the model to unlock. The
 * first refresh that finds it open drops all listeners, and from then on the panel changes only
 * when its owner calls in.
 */
#include "screens/event_square_ui.h"

#include "battle/player_mgr.h"
#include "engine/core/debug.h"
#include "framework/send.h"
#include "framework/util.h"
#include "pinball/view/camera_mgr.h"
#include "screens/detail/board_panel.h"

namespace pegstorm {

namespace {
constexpr const char* kOwner = "EventSquareUI";

// A missing manager or missing player info counts as alive, so the square then shows its normal
// icon.
bool HeroIsDead() {
  return PlayerMgr::Exists() && PlayerMgr::Instance().playerInfo &&
         PlayerMgr::Instance().playerInfo->PlayerIsDie();
}
}  // namespace

EventSquareUI::EventSquareUI(engine::GameObject* item) : itemGo(item) {
  using board_panel::Child;
  using board_panel::Control;
  if (!item) engine::Debug::LogError("EventSquareUI: the panel object is missing");
  graphicRaycaster = Control<VelaGraphicRaycaster>(item, "", kOwner, "VelaGraphicRaycaster");
  objattackMul = Child(item, "txtMul", kOwner);
  imgIcon = Control<engine::Image>(item, "txtMul/Icon", kOwner, "Image");
  if (objattackMul) {
    // The component is fetched from the object already found; going through Control would look up
    // the child again and log a missing "txtMul" twice.
    txtAttackMul = objattackMul->GetComponent<engine::Text>();
    if (!txtAttackMul) board_panel::ReportMissingComponent(item, "txtMul", kOwner, "Text");
  }
  objNoUnlock = Child(item, "Unlock_No", kOwner);
  objUnlock = Child(item, "Unlock_Ui", kOwner);
  btnUnlock =
      Control<engine::EventTrigger>(item, "Unlock_Ui/unlock/No/Click", kOwner, "EventTrigger");
  objYes = Child(item, "Unlock_Ui/unlock/Yes", kOwner);
  objNo = Child(item, "Unlock_Ui/unlock/No", kOwner);
  txtUnlockMoney = Control<engine::Text>(item, "Unlock_Ui/unlock/Expand_coin", kOwner, "Text");
  // The panel is drawn in the board's space, so pointer hits have to be worked out through the
  // camera that shows the board.
  if (graphicRaycaster) graphicRaycaster->TargetCamera = CameraMgr::Instance().PinballCamera;
  // Must be set before InitMsg, which adds the click listener through this weak reference.
  triggerRef_ = btnUnlock;
  InitMsg();
}

EventSquareUI::~EventSquareUI() {
  // ClearMsg has already removed everything once the square was shown open, so nothing is left to
  // undo.
  if (!registered_) return;
  Util::RemoveListener(triggerRef_.Get(), engine::EventTriggerType::PointerClick,
                       engine::EventTrigger::Listener::Bind<&EventSquareUI::OnClickUnlock>(this));
  // At shutdown the bus may be gone before the panel, so it is asked for first.
  if (Send::Exists()) UnhookBus();
}

void EventSquareUI::SetData(EventSquareInfo* info) {
  eventSquareInfo = info;
  Refresh();
}

void EventSquareUI::Refresh() {
  // Without a model the panel stays as it is, so messages that arrive before SetData do no harm.
  if (!eventSquareInfo) return;
  if (!eventSquareInfo->IsUnlock()) {
    // Exactly one of the two locked faces is visible: the price tag or the one without a price.
    const bool show = eventSquareInfo->IsShowUnlock();
    board_panel::Show(objUnlock, show);
    board_panel::Show(objNoUnlock, !show);
    board_panel::Show(objattackMul, false);
    SetUnlockType();
    board_panel::Paint(txtUnlockMoney,
                       eventSquareInfo->IsEnoughMoneyUnlock() ? Yes_Font_Color : No_Font_Color);
    board_panel::SetPrice(txtUnlockMoney, eventSquareInfo->GetUnlockMoney());
    return;
  }
  // An open square has nothing left to buy, so its click area and price messages are no longer
  // needed.
  ClearMsg();
  board_panel::Show(objUnlock, false);
  board_panel::Show(objNoUnlock, false);
  board_panel::Show(objattackMul, true);
  SetIcon();
  Util::SetTextFormat(txtAttackMul, "×{0}", eventSquareInfo->GetCurrentEventSquareMul());
}

void EventSquareUI::SetUnlockType() {
  board_panel::Show(objYes, false);
  board_panel::Show(objNo, true);
}

void EventSquareUI::SetIcon() {
  if (!eventSquareInfo) return;
  const char* sprite = nullptr;
  // Death takes precedence over the attack kind, so the icon has to be set again when the hero
  // dies or revives.
  if (HeroIsDead()) {
    sprite = "cross";
  } else {
    switch (eventSquareInfo->eventType) {
      case PlayetAttactEventType::Sword:
        sprite = "sword";
        break;
      case PlayetAttactEventType::Heart:
        sprite = "heart";
        break;
      case PlayetAttactEventType::Bomb:
        sprite = "bomb";
        break;
      default:
        break;  // another kind keeps the icon it has
    }
  }
  if (sprite) Util::SetSprite(imgIcon, sprite, "UI", false);
}

void EventSquareUI::InitMsg() {
  // Each delegate is built afresh here and again on removal, so both places must bind the same
  // method to the same object for the removal to match.
  Util::AddListener(triggerRef_.Get(), engine::EventTriggerType::PointerClick,
                    engine::EventTrigger::Listener::Bind<&EventSquareUI::OnClickUnlock>(this));
  Send::RegisterMsg(SendType::MoneyChange,
                    BroadcastCallBack::Bind<&EventSquareUI::OnMoneyChange>(this));
  Send::RegisterMsg(SendType::NumberNotationChange,
                    BroadcastCallBack::Bind<&EventSquareUI::OnNumberNotationChange>(this));
  Send::RegisterMsg(SendType::TutorialChange,
                    BroadcastCallBack::Bind<&EventSquareUI::OnTutorialChange>(this));
  registered_ = true;
}

void EventSquareUI::ClearMsg() {
  Util::RemoveListener(triggerRef_.Get(), engine::EventTriggerType::PointerClick,
                       engine::EventTrigger::Listener::Bind<&EventSquareUI::OnClickUnlock>(this));
  UnhookBus();
  registered_ = false;
}

// Kept apart from ClearMsg so that the destructor can skip it when the bus is gone. A message
// added in InitMsg must be removed here too, or the bus would keep calling a destroyed panel.
void EventSquareUI::UnhookBus() {
  Send::UnregisterMsg(SendType::MoneyChange,
                      BroadcastCallBack::Bind<&EventSquareUI::OnMoneyChange>(this));
  Send::UnregisterMsg(SendType::NumberNotationChange,
                      BroadcastCallBack::Bind<&EventSquareUI::OnNumberNotationChange>(this));
  Send::UnregisterMsg(SendType::TutorialChange,
                      BroadcastCallBack::Bind<&EventSquareUI::OnTutorialChange>(this));
}

// Money affects only whether the price can be paid, so the colour is redone and the price text
// stays. The choice between price tag and plain face waits for the next Refresh.
void EventSquareUI::OnMoneyChange(SendPayload /*objs*/) {
  if (!eventSquareInfo || eventSquareInfo->IsUnlock()) return;
  SetUnlockType();
  board_panel::Paint(txtUnlockMoney,
                     eventSquareInfo->IsEnoughMoneyUnlock() ? Yes_Font_Color : No_Font_Color);
}

// A full refresh, because unlike a money change this also decides again whether the price tag is
// shown.
void EventSquareUI::OnTutorialChange(SendPayload /*objs*/) {
  Refresh();
}

void EventSquareUI::OnClickUnlock(engine::PointerEventData& /*data*/) {
  // The panel does not redraw itself here; the square's view refreshes it after an unlock.
  if (eventSquareInfo) eventSquareInfo->UnlockEventSquare();
}

// The player chose another notation: the price is written again.
void EventSquareUI::OnNumberNotationChange(SendPayload /*objs*/) {
  Refresh();
}

}  // namespace pegstorm
