/*
 * Presents one of two rewarded offers and pays it when the advertisement completes. ShowWindow
 * stores the offer before opening, because OnOpen draws from that field through Refresh. Both
 * reward buttons go through ShowRewarded, which carries the matching success method into the
 * advertisement's callback. Each success method grants its reward and then closes, and the decline
 * button closes without granting anything.
 */
#include "screens/fly_reward_window.h"

#include "ads/ad_manager.h"
#include "engine/ui/ui_pointer.h"
#include "framework/tool_mgr.h"
#include "framework/util.h"
#include "pinball/model/ad_mgr.h"
#include "screens/detail/board_panel.h"
#include "ui/coin_flight.h"
#include "ui/vela_msg_tip_window.h"
#include "ui/window_mgr.h"

namespace pegstorm {

namespace {
constexpr const char* kOwner = "FlyRewardWindow";
using ClickListener = engine::Delegate<void()>;

// A null control is skipped, so Refresh can still set up the others.
void ShowGo(engine::Component* c, bool on) {
  if (c) c->gameObject().SetActive(on);
}
}  // namespace

void FlyRewardWindow::ShowWindow(FlyAdType type) {
  // Has to be stored before the window opens: OnOpen reads it, and setting it later would leave
  // the previous offer on screen.
  flyAdType = type;
  WindowMgr::Instance().OpenWindow<FlyRewardWindow>();
}

void FlyRewardWindow::InitCtrl() {
  using board_panel::Control;
  engine::GameObject* self = &gameObject();
  btnAdCoin = Control<engine::Button>(self, "imgBG/btnCoin", kOwner, "Button");
  btnAdSpeed = Control<engine::Button>(self, "imgBG/btnSpeed", kOwner, "Button");
  btnClear = Control<engine::Button>(self, "imgBG/Clear", kOwner, "Button");
  imgCoinIcon = Control<engine::Image>(self, "imgBG/imgRotate/imgCoin", kOwner, "Image");
  imgSpeedIcon = Control<engine::Image>(self, "imgBG/imgRotate/imgSpeed", kOwner, "Image");
  txtCoinEffect = Control<engine::Text>(self, "imgBG/txtCoin", kOwner, "Text");
  txtSpeedEffect = Control<engine::Text>(self, "imgBG/txtSpeed", kOwner, "Text");
  txtTitle = Control<engine::Text>(self, "imgBG/txtTitle", kOwner, "Text");
  BaseWindow::InitCtrl();
}

void FlyRewardWindow::OnOpen() {
  Refresh();
  BaseWindow::OnOpen();
}

// ClearMsg rebuilds each delegate from the same method and object to remove it, so a listener
// added here needs its twin there.
void FlyRewardWindow::InitMsg() {
  if (btnAdCoin) btnAdCoin->onClick += ClickListener::Bind<&FlyRewardWindow::OnClickAdCoin>(this);
  if (btnAdSpeed)
    btnAdSpeed->onClick += ClickListener::Bind<&FlyRewardWindow::OnClickAdSpeed>(this);
  if (btnClear) btnClear->onClick += ClickListener::Bind<&FlyRewardWindow::OnClickClear>(this);
  BaseWindow::InitMsg();
}

void FlyRewardWindow::ClearMsg() {
  if (btnAdCoin) btnAdCoin->onClick -= ClickListener::Bind<&FlyRewardWindow::OnClickAdCoin>(this);
  if (btnAdSpeed)
    btnAdSpeed->onClick -= ClickListener::Bind<&FlyRewardWindow::OnClickAdSpeed>(this);
  if (btnClear) btnClear->onClick -= ClickListener::Bind<&FlyRewardWindow::OnClickClear>(this);
  BaseWindow::ClearMsg();
}

void FlyRewardWindow::OnPreClose() {
  // The offer clock stands still from the moment an offer appears until something restarts it;
  // were only decline and reward to restart it, a tap outside or a state switch would end the
  // flying offers for the rest of the run.
  AdMgr::Instance().RefReshAdTime();
  BaseWindow::OnPreClose();
}

// Both cases set all six objects, shown and hidden alike, because the window may last have
// displayed the other offer.
void FlyRewardWindow::Refresh() {
  switch (flyAdType) {
    case FlyAdType::DoubleSpeed:
      if (txtTitle) txtTitle->SetText("BOOST");
      ShowGo(btnAdCoin, false);
      ShowGo(imgCoinIcon, false);
      ShowGo(txtCoinEffect, false);
      ShowGo(btnAdSpeed, true);
      ShowGo(imgSpeedIcon, true);
      ShowGo(txtSpeedEffect, true);
      return;
    case FlyAdType::Coin:
      ShowGo(btnAdCoin, true);
      ShowGo(imgCoinIcon, true);
      ShowGo(txtCoinEffect, true);
      ShowGo(btnAdSpeed, false);
      ShowGo(imgSpeedIcon, false);
      ShowGo(txtSpeedEffect, false);
      if (txtTitle) txtTitle->SetText("GOLD");
      if (txtCoinEffect)
        txtCoinEffect->SetText(
            ToolMgr::Instance().ACNum(AdMgr::Instance().GetCurrenLevelADMoney(), false, 3));
      return;
  }
}

void FlyRewardWindow::ShowRewarded(const char* name, void (FlyRewardWindow::*done)()) {
  AdManager* ads = AdManager::Instance();
  // Without a ready advertisement the window stays open, so the player can try again or decline.
  if (!ads || !ads->IsRewardADReady()) {
    if (VelaMsgTipWindow* tip = VelaMsgTipWindow::Instance()) tip->ShowNoAdTip();
    return;
  }
  // The callback can run long after the click, so it tests a weak reference before using this. The
  // reference expires when the window object is destroyed, not when it is merely closed.
  ads->ShowRewardAD(
      name,
      [this, done, alive = std::weak_ptr<char>(alive_)] {
        if (!alive.expired()) (this->*done)();
      },
      nullptr);
}

void FlyRewardWindow::OnClickAdCoin() {
  ShowRewarded("FlyCoinAd", &FlyRewardWindow::SuccessAdCoin);
}

void FlyRewardWindow::OnClickAdSpeed() {
  ShowRewarded("FlySpeedAd", &FlyRewardWindow::SuccessAdSpeed);
}

void FlyRewardWindow::OnClickClear() {
  // CloseWindow leads to OnPreClose, which makes the same call again.
  AdMgr::Instance().RefReshAdTime();
  CloseWindow();
}

void FlyRewardWindow::SuccessAdCoin() {
  AdMgr::Instance().GetAdMoney();
  // the coins fly from the offer's big coin, a fuller spray than an enemy's
  engine::Vector2 at;
  // The icon's position is read before CloseWindow, while the icon is still on display. If there
  // is no icon or no screen point, the money is already paid and just the flight is left out.
  if (imgCoinIcon && engine::UiPointer::ScreenPointOf(imgCoinIcon->gameObject(), at))
    CoinFlight::FromScreen(at, 2 * CoinFlight::kCoinsPerFlight);
  CloseWindow();
}

void FlyRewardWindow::SuccessAdSpeed() {
  // The boost starts before the window closes, so the offer cool-down that OnPreClose restarts
  // begins after it.
  AdMgr::Instance().StartDoubleCreactBallSpeed();
  CloseWindow();
}

}  // namespace pegstorm
