/*
 * Shows the last offline grant and lets the player double it by watching a rewarded advertisement.
 * The window keeps no amount of its own: Refresh reads the grant and its doubled state from
 * OfflineEarningsMgr, so it can run again whenever either changes. InitCtrl must have looked up
 * the controls before Refresh fills them or InitMsg hooks the clicks. The double button leads
 * through AdManager to SuccessDouble, which changes the manager first and then the texts.
 */
#include "screens/welcome_back_window.h"

#include "ads/ad_manager.h"
#include "engine/core/format.h"
#include "framework/send.h"
#include "framework/tool_mgr.h"
#include "meta/offline_earnings_mgr.h"
#include "screens/detail/board_panel.h"
#include "ui/vela_msg_tip_window.h"

namespace pegstorm {

namespace {
constexpr const char* kOwner = "WelcomeBackWindow";
using ClickListener = engine::Delegate<void()>;
}  // namespace

void WelcomeBackWindow::InitCtrl() {
  using board_panel::Control;
  engine::GameObject* self = &gameObject();
  txtAway = Control<engine::Text>(self, "imgBG/txtAway", kOwner, "Text");
  txtCap = Control<engine::Text>(self, "imgBG/txtCap", kOwner, "Text");
  txtMoney = Control<engine::Text>(self, "imgBG/txtMoney", kOwner, "Text");
  btnDouble = Control<engine::Button>(self, "imgBG/btnDouble", kOwner, "Button");
  btnCollect = Control<engine::Button>(self, "imgBG/btnCollect", kOwner, "Button");
  BaseWindow::InitCtrl();
}

void WelcomeBackWindow::OnPreOpen() {
  Refresh();
  BaseWindow::OnPreOpen();
}

void WelcomeBackWindow::InitMsg() {
  board_panel::Listen(btnDouble, ClickListener::Bind<&WelcomeBackWindow::OnClickDouble>(this),
                      true);
  board_panel::Listen(btnCollect, ClickListener::Bind<&WelcomeBackWindow::OnClickCollect>(this),
                      true);
  Send::RegisterMsg(SendType::NumberNotationChange,
                    BroadcastCallBack::Bind<&WelcomeBackWindow::OnNumberNotationChange>(this));
  BaseWindow::InitMsg();
}

// Mirrors InitMsg entry for entry: each delegate is built again from the same method and object,
// so a listener added there needs its counterpart here.
void WelcomeBackWindow::ClearMsg() {
  board_panel::Listen(btnDouble, ClickListener::Bind<&WelcomeBackWindow::OnClickDouble>(this),
                      false);
  board_panel::Listen(btnCollect, ClickListener::Bind<&WelcomeBackWindow::OnClickCollect>(this),
                      false);
  Send::UnregisterMsg(SendType::NumberNotationChange,
                      BroadcastCallBack::Bind<&WelcomeBackWindow::OnNumberNotationChange>(this));
  BaseWindow::ClearMsg();
}

void WelcomeBackWindow::Refresh() {
  const OfflineEarningsMgr& off = OfflineEarningsMgr::Instance();
  const OfflineEarningsMgr::Grant& g = off.LastGrant();
  if (txtAway)
    txtAway->SetText(
        engine::Format("You were away for {0}",
                       OfflineEarningsMgr::DurationText(static_cast<double>(g.awaySeconds))));
  // The cap text is written every time, but its object is visible only for a grant that the cap
  // cut short.
  if (txtCap) {
    txtCap->SetText(engine::Format("Earnings stop after {0} away",
                                   OfflineEarningsMgr::DurationText(g.paidSeconds)));
    txtCap->gameObject().SetActive(g.capped());
  }
  // Shows the total paid so far: a grant of 1500 reads as 1500, and as 3000 once doubled. The cast
  // comes before the multiplication, so the doubling is done in double.
  if (txtMoney)
    txtMoney->SetText(ToolMgr::Instance().ACNum(
        static_cast<double>(g.money) * (off.Doubled() ? 2 : 1), false, 3));
  if (btnDouble) btnDouble->gameObject().SetActive(!off.Doubled());
}

void WelcomeBackWindow::OnNumberNotationChange(SendPayload) {
  Refresh();
}

void WelcomeBackWindow::OnClickDouble() {
  AdManager* ads = AdManager::Instance();
  if (!ads || !ads->IsRewardADReady()) {
    if (VelaMsgTipWindow* tip = VelaMsgTipWindow::Instance()) tip->ShowNoAdTip();
    return;
  }
  // The callback can run after this window is destroyed, so it holds a weak reference to alive_
  // and touches the window only while that has not expired.
  ads->ShowRewardAD(
      OfflineEarningsMgr::DoubleAdName,
      [this, alive = std::weak_ptr<char>(alive_)] {
        if (!alive.expired()) SuccessDouble();
      },
      nullptr);
}

void WelcomeBackWindow::OnClickCollect() {
  CloseWindow();
}

// The grant comes first because Refresh reads Doubled() to choose the amount and hide the button.
void WelcomeBackWindow::SuccessDouble() {
  OfflineEarningsMgr::Instance().GrantAgain();
  Refresh();
  CloseWindow();
}

}  // namespace pegstorm
