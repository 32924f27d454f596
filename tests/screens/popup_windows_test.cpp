// The main window's pop-ups on the shipped templates in the running game, pressed through the
// pointer path:
//
//   fly reward   "GOLD" with the money of the moment / "BOOST"; the advertisement grants and
//                closes; no advertisement ready: the tip, nothing granted, still open; decline,
//                a tap outside and a state switch all restart the offer's cool-down
//   rating       yes starts the rating flow and closes; no only closes; opened by name
//   setting      opens by name, a tap outside closes it
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/text.h"
#include "framework/game_state_mgr.h"
#include "framework/tool_mgr.h"
#include "pinball/model/ad_mgr.h"
#include "pinball/model/currency_mgr.h"
#include "pinball/model/pinball_info.h"
#include "pinball/model/pinball_mgr.h"
#include "screens/fly_reward_window.h"
#include "screens/rating_window.h"
#include "screens/setting_window.h"
#include "tests/screens/game_fixture.h"
#include "ui/window_mgr.h"

namespace pegstorm::testing {
namespace {

class PopupWindowsTest : public GameFixture {
 protected:
  static FlyRewardWindow& Fly() { return *FlyRewardWindow::Instance(); }
  static engine::GameObject* Under(BaseWindow& w, const std::string& path) {
    engine::Transform* t = w.transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }
  static bool IsOpen(const char* name) { return WindowMgr::Instance().IsOpen(name); }
  static AdMgr& Ads() { return AdMgr::Instance(); }
  // A tap near the top of the screen, beside any pop-up's panel.
  static void TapOutside() {
    engine::UiPointer::Sample({270, 900}, false, [] { Frame(); });
    engine::UiPointer::Sample({270, 900}, true, [] { Frame(); });
    engine::UiPointer::Sample({270, 900}, false, [] { Frame(); });
  }
  // Opens the offer with the flying timer standing at a pending offer, as it does then.
  void Offer(FlyAdType type) {
    Ads().adFlyTime = AdMgr::AdFlyCd;
    Fly().ShowWindow(type);
    Frames(30);  // the open animation
  }
};

TEST_F(PopupWindowsTest, MoneyOfferShowsTheAmountAndPaysItAfterTheAdvertisement) {
  StartGame();
  PinballMgr::Instance().pinballInfo->BuyPill(true);
  Offer(FlyAdType::Coin);
  ASSERT_TRUE(IsOpen("FlyRewardWindow"));
  EXPECT_EQ(Fly().txtTitle->text(), "GOLD");
  EXPECT_EQ(Fly().txtCoinEffect->text(), "120");  // 60 x (1 + one pillar of level 1)
  EXPECT_TRUE(Shown(&Fly().btnAdCoin->gameObject()));
  EXPECT_FALSE(Shown(&Fly().btnAdSpeed->gameObject()));
  EXPECT_FALSE(Shown(&Fly().imgSpeedIcon->gameObject()));
  PinballMgr::Instance().pinballInfo->BuyPill(true);  // the amount is computed again when paid
  Press(&Fly().btnAdCoin->gameObject());
  Frames(90);  // the 1 s advertisement and the 0.1 s delay
  EXPECT_FLOAT_EQ(CurrencyMgr::Instance().Money(), 180);
  Frames(30);
  EXPECT_FALSE(IsOpen("FlyRewardWindow"));
  EXPECT_LT(Ads().adFlyTime, 5);
}

TEST_F(PopupWindowsTest, BoostOfferStartsTheDoubleSpeed) {
  StartGame();
  Offer(FlyAdType::DoubleSpeed);
  EXPECT_EQ(Fly().txtTitle->text(), "BOOST");
  EXPECT_FALSE(Shown(&Fly().btnAdCoin->gameObject()));
  EXPECT_FALSE(Shown(&Fly().txtCoinEffect->gameObject()));
  EXPECT_TRUE(Shown(&Fly().imgSpeedIcon->gameObject()));
  Press(&Fly().btnAdSpeed->gameObject());
  Frames(90);
  EXPECT_TRUE(Ads().isDoubleCreactBallSpeed);
  EXPECT_FALSE(IsOpen("FlyRewardWindow"));
}

TEST_F(PopupWindowsTest, WithNoAdvertisementReadyBothOffersShowTheTipAndGrantNothing) {
  ads.rewarded.ready = false;
  StartGame();
  for (FlyAdType type : {FlyAdType::Coin, FlyAdType::DoubleSpeed}) {
    Offer(type);
    engine::Button* b = type == FlyAdType::Coin ? Fly().btnAdCoin : Fly().btnAdSpeed;
    Press(&b->gameObject());
    EXPECT_TRUE(IsOpen("VelaMsgTipWindow")) << EnumName(type);
    Frames(180);
    EXPECT_TRUE(IsOpen("FlyRewardWindow"));
    WindowMgr::Instance().CloseWindow("FlyRewardWindow");
    Frames(30);
  }
  EXPECT_FLOAT_EQ(CurrencyMgr::Instance().Money(), 0);
  EXPECT_FALSE(Ads().isDoubleCreactBallSpeed);
}

TEST_F(PopupWindowsTest, EveryWayOfClosingRestartsTheOfferCoolDown) {
  StartGame();
  struct Way {
    const char* name;
    void (*close)();
  } ways[] = {
      {"decline", [] { Press(Under(*FlyRewardWindow::Instance(), "imgBG/Clear")); }},
      {"tap outside", [] { TapOutside(); }},
      {"state switch", [] { GameStateMgr::Instance().SwitchState(GameState::Battle); }},
  };
  for (const Way& way : ways) {
    GameStateMgr::Instance().SwitchState(GameState::Main);
    Offer(FlyAdType::Coin);
    ASSERT_TRUE(IsOpen("FlyRewardWindow")) << way.name;
    way.close();
    Frames(30);
    EXPECT_FALSE(IsOpen("FlyRewardWindow")) << way.name;
    EXPECT_LT(Ads().adFlyTime, 1) << way.name;
  }
}

TEST_F(PopupWindowsTest, RatingYesStartsTheRatingFlowAndNoOnlyCloses) {
  StartGame();
  WindowMgr::Instance().OpenWindow("RatingWindow");
  Frames(30);
  RatingWindow& rating = *RatingWindow::Instance();
  ASSERT_TRUE(IsOpen("RatingWindow"));
  Press(&rating.btnNoLike->gameObject());
  Frames(30);
  EXPECT_FALSE(IsOpen("RatingWindow"));
  EXPECT_EQ(ToolMgr::Instance().ShowRateCount(), 0);
  WindowMgr::Instance().OpenWindow("RatingWindow");
  Frames(30);
  Press(&rating.btnYesLike->gameObject());
  Frames(30);
  EXPECT_FALSE(IsOpen("RatingWindow"));
  EXPECT_EQ(ToolMgr::Instance().ShowRateCount(), 1);
  EXPECT_FALSE(rating.gameObject().activeSelf());
}

TEST_F(PopupWindowsTest, SettingWindowOpensByNameAndATapOutsideClosesIt) {
  StartGame();
  WindowMgr::Instance().OpenWindow("SettingWindow");
  Frames(30);
  ASSERT_TRUE(IsOpen("SettingWindow"));
  BaseWindow& setting = *SettingWindow::Instance();
  EXPECT_TRUE(setting.mask);
  Press(Under(setting, "imgBG"));  // the panel itself keeps it open
  EXPECT_TRUE(IsOpen("SettingWindow"));
  TapOutside();
  Frames(30);
  EXPECT_FALSE(IsOpen("SettingWindow"));
  EXPECT_TRUE(IsOpen("MainWindow"));
}

}  // namespace
}  // namespace pegstorm::testing
