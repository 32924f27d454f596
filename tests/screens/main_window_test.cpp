// The main window on the shipped templates in the running game, pressed through the pointer path:
//
//   top bar        labels at open, "Level:{0}", "99+", the money count-up towards the latest value
//   purchase bar   "Free", prices and colours, purchases by press, "Max" at the ball limit, the
//                  advertisement pillar's conditions and its reward, the full-slots tip
//   drawer         hidden tab before step 11, open / settle / close, a press above exitPoint, a
//                  tap on the tab that spans frames at step 13, rows at their maximum
//   flying reward  the offer's icon, its flight and exit, the click, the boost indicator
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/local_save.h"
#include "framework/send.h"
#include "framework/tool_mgr.h"
#include "pinball/model/ad_mgr.h"
#include "pinball/model/currency_mgr.h"
#include "pinball/model/pinball_info.h"
#include "pinball/model/pinball_mgr.h"
#include "pinball/view/camera_mgr.h"
#include "screens/fly_reward_window.h"
#include "tests/screens/game_fixture.h"
#include "tutorial/tutorial_mgr.h"
#include "ui/pressed_look.h"
#include "ui/window_mgr.h"

namespace pegstorm::testing {
namespace {

constexpr const char* kWhite = "#FFFFFFFF";
constexpr const char* kRed = "#FF1C26FF";

class MainWindowTest : public GameFixture {
 protected:
  static PinballInfo& Board() { return *PinballMgr::Instance().pinballInfo; }
  static CurrencyMgr& Money() { return CurrencyMgr::Instance(); }
  static std::string Label(const std::string& path) {
    engine::GameObject* go = UnderMain(path);
    auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
    return t ? t->text() : "<missing " + path + ">";
  }
  static engine::Color Colour(const std::string& path) {
    return UnderMain(path)->GetComponent<engine::Text>()->color();
  }
  static engine::Color Hex(const char* hex) { return ToolMgr::Instance().HexToColor(hex); }
  static void SetStep(TutorialType step) {
    TutorialMgr::Instance().SetTutorialProgress(static_cast<int>(step));
    Send::SendMsg(SendType::TutorialChange);
  }
  static float DrawerX() {
    return Main()
        .mainWindowExtendProxy->itemGo->GetComponent<engine::RectTransform>()
        ->anchoredPosition()
        .x;
  }
};

// ---- Top bar

TEST_F(MainWindowTest, TopBarShowsTheStoredValuesAndFollowsItsMessages) {
  LocalSave::SetInt("SaveArriveWorldEnemyCount", 120);
  Money().SetMoney(1234);
  StartGame();
  EXPECT_EQ(Label("MainTop/imgGold/Text"), "1.23K");
  EXPECT_EQ(Label("MainTop/imgLevel/Text"), "Level:1");
  EXPECT_EQ(Label("MainTop/imgMonster/Text"), "99+");
  struct {
    int count;
    const char* shown;
  } counts[] = {{99, "99"}, {100, "99+"}, {0, "0"}, {250, "99+"}};
  for (const auto& c : counts) {
    Send::SendMsg(SendType::EnemyCountChange, c.count);
    EXPECT_EQ(Label("MainTop/imgMonster/Text"), c.shown) << c.count;
  }
  Send::SendMsg(SendType::ExpChange, 7, 0.25f);
  EXPECT_EQ(Label("MainTop/imgLevel/Text"), "Level:7");
  EXPECT_FLOAT_EQ(
      UnderMain("MainTop/imgLevel/Image/Fill")->GetComponent<engine::Image>()->fillAmount(), 0.25f);
}

TEST_F(MainWindowTest, MoneyCountsUpTowardsTheLatestValueWithoutStoppingTheRunningCount) {
  StartGame();
  Money().SetMoney(1000);
  Frames(3, 0.1f);  // 0.3 s into the first count
  const float mid = Main().mainWindowTopProxy->lastMoney;
  EXPECT_GT(mid, 0);
  EXPECT_LT(mid, 1000);
  Money().SetMoney(5000);  // 0.1 s apart from the next frame on
  Frames(1, 0.1f);
  EXPECT_NE(Label("MainTop/imgGold/Text"), "5K");
  Frames(5, 0.1f);
  EXPECT_FLOAT_EQ(Main().mainWindowTopProxy->lastMoney, 5000);
  EXPECT_EQ(Label("MainTop/imgGold/Text"), "5K");
}

// ---- Purchase bar

TEST_F(MainWindowTest, PurchaseBarPricesColoursAndPurchasesByPress) {
  StartGame();
  EXPECT_EQ(Label("MainBottom/btn Pillars/imgBG/txtCoin"), "Free");
  EXPECT_EQ(Colour("MainBottom/btn Pillars/imgBG/txtCoin"), Hex(kWhite));  // 0 <= 0
  EXPECT_FALSE(Shown(UnderMain("MainBottom/btn Pillars/imgAd")));
  EXPECT_FALSE(Shown(UnderMain("MainBottom/btn Pinball/imgAd")));  // never offered

  ASSERT_TRUE(
      Hits(Press("MainBottom/btn Pillars/imgBG"), UnderMain("MainBottom/btn Pillars/imgBG")));
  EXPECT_EQ(Board().BuyPollCount(), 1);
  const float pillPrice = Board().GetBuyPillMoney();
  ASSERT_GT(pillPrice, 0);
  EXPECT_EQ(Label("MainBottom/btn Pillars/imgBG/txtCoin"),
            ToolMgr::Instance().ACNum(pillPrice, false, 3));
  EXPECT_EQ(Colour("MainBottom/btn Pillars/imgBG/txtCoin"), Hex(kRed));
  Press("MainBottom/btn Pillars/imgBG");  // a red price buys nothing
  EXPECT_EQ(Board().BuyPollCount(), 1);

  // the ball: red until the money is exactly the price, then white; a press buys it
  const float ballPrice = Board().GetBuyCreactBallCountMoney();
  EXPECT_EQ(Label("MainBottom/btn Pinball/imgBG/txtCoin"),
            ToolMgr::Instance().ACNum(ballPrice, false, 3));
  EXPECT_EQ(Colour("MainBottom/btn Pinball/imgBG/txtCoin"), Hex(kRed));
  Money().SetMoney(ballPrice);
  EXPECT_EQ(Colour("MainBottom/btn Pinball/imgBG/txtCoin"), Hex(kWhite));
  Press("MainBottom/btn Pinball/imgBG");
  EXPECT_EQ(Board().BuyExtraBallCount(), 1);
  EXPECT_EQ(LocalSave::GetInt(PinballInfo::SaveBuyExtraBallName, 0), 1);
  EXPECT_FLOAT_EQ(Money().Money(), 0);
}

TEST_F(MainWindowTest, AHeldButtonIsDrawnPressedDarkerAndSmallerUntilItsRelease) {
  StartGame();
  engine::GameObject* buy = UnderMain("MainBottom/btn Pillars/imgBG");
  auto* image = buy->GetComponent<engine::Image>();
  const engine::Color face = image->color();
  engine::Vector2 at;
  ASSERT_TRUE(engine::UiPointer::ScreenPointOf(*buy, at));
  const auto released = image->sprite();
  ASSERT_TRUE(released);
  engine::UiPointer::Sample(at, true, [] { Frame(); });
  EXPECT_NEAR(image->color().r, face.r * PressedLook::kShade, 1e-5);
  EXPECT_FLOAT_EQ(image->color().a, face.a);
  EXPECT_FLOAT_EQ(buy->transform().localScale().x, PressedLook::kPressScale);
  ASSERT_TRUE(image->sprite());
  EXPECT_EQ(image->sprite()->name, released->name + "_pressed");  // the art's held face
  engine::UiPointer::Sample(at, false, [] { Frame(); });
  EXPECT_EQ(image->color(), face);
  EXPECT_EQ(image->sprite(), released);
  EXPECT_EQ(Board().BuyPollCount(), 1);  // and the press was a click
  // it springs back past its size and settles on it
  float largest = 0;
  for (int f = 0; f < 20; ++f) {
    Frame();
    largest = std::max(largest, buy->transform().localScale().x);
  }
  EXPECT_GT(largest, 1.0f);
  EXPECT_FLOAT_EQ(buy->transform().localScale().x, 1.0f);
}

// A held button is drawn smaller, but its hit area is not: a press that begins and ends near its
// edge is a click, also when pressed again while it springs back; one just outside is not.
TEST_F(MainWindowTest, APressNearAButtonsEdgeIsAClickThoughTheButtonSinks) {
  StartGame();
  engine::GameObject* buy = UnderMain("MainBottom/btn Pillars/imgBG");
  struct Counter {
    int clicks = 0;
    void Click() { ++clicks; }
  } counter;
  auto* button = buy->GetComponent<engine::Button>();
  const auto listener = engine::Delegate<void()>::Bind<&Counter::Click>(&counter);
  button->onClick += listener;

  engine::Canvas* root = buy->GetComponent<engine::Image>()->canvas()->rootCanvas();
  const engine::Camera* cam = root->EffectiveMode() == engine::RenderMode::ScreenSpaceOverlay
                                  ? nullptr
                                  : root->worldCamera();
  engine::Vector2 centre;
  ASSERT_TRUE(engine::UiPointer::ScreenPointOf(*buy, centre));
  engine::Vector3 c[4];
  buy->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
  using engine::RectTransformUtility;
  const engine::Vector2 right = RectTransformUtility::WorldToScreenPoint(cam, (c[2] + c[3]) * 0.5f);
  const engine::Vector2 top = RectTransformUtility::WorldToScreenPoint(cam, (c[1] + c[2]) * 0.5f);
  ASSERT_GT(right.x - centre.x, 20);
  struct Case {
    engine::Vector2 at;
    int clicks;  // of the two presses there
  } cases[] = {
      {centre + (right - centre) * 0.98f, 2},  // inside the rest size, outside the held one
      {centre + (top - centre) * 0.97f, 2},
      {centre - (right - centre) * 0.97f, 2},  // the left edge
      {centre + (right - centre) * 1.03f, 0},  // just outside: the area does not grow either
  };
  const auto step = [] { Frame(); };
  for (const Case& k : cases) {
    counter.clicks = 0;
    engine::UiPointer::Sample(k.at, false, step);
    engine::UiPointer::Sample(k.at, true, step);
    engine::UiPointer::Sample(k.at, true, step);  // held a frame: drawn at the pressed size
    engine::UiPointer::Sample(k.at, false, step);
    engine::UiPointer::Sample(k.at, true, step);  // again at once, while it springs back
    engine::UiPointer::Sample(k.at, false, step);
    EXPECT_EQ(counter.clicks, k.clicks) << k.at.x << ", " << k.at.y;
    Frames(20);
    EXPECT_FLOAT_EQ(buy->transform().localScale().x, 1.0f);  // and it settles at its own size
  }
  button->onClick -= listener;
}

TEST_F(MainWindowTest, BallLimitShowsMaxWithTheGreyedFace) {
  StartGame();
  Board().SetBuyExtraBallCount(Board().GetUnlockMouthCount() * PinballInfo::CreactBallMax);
  Send::SendMsg(SendType::BuyCreactBallCount);
  EXPECT_EQ(Label("MainBottom/btn Pinball/imgBG/txtCoin"), "Max");
  EXPECT_TRUE(Shown(UnderMain("MainBottom/btn Pinball/imgBG/invalidBG")));
  EXPECT_FALSE(Shown(UnderMain("MainBottom/btn Pinball/imgBG/txtCoin/imgCoin")));
  Press("MainBottom/btn Pinball/imgBG");
  EXPECT_EQ(Board().BuyExtraBallCount(),
            Board().GetUnlockMouthCount() * PinballInfo::CreactBallMax);
}

TEST_F(MainWindowTest, AdvertisementPillarNeedsStepEightAShortPurseASpareSlotAndTheOffer) {
  StartGame();
  Press("MainBottom/btn Pillars/imgBG");  // the free first pillar; the next one costs
  engine::GameObject* ad = UnderMain("MainBottom/btn Pillars/imgAd");
  EXPECT_FALSE(Shown(ad));  // step 2: too early, even though the pillar is not affordable
  SetStep(TutorialType::IdleMoneyBuyPill);
  EXPECT_TRUE(Shown(ad));
  Money().SetMoney(Board().GetBuyPillMoney());  // affordable: hidden
  EXPECT_FALSE(Shown(ad));
  Money().SetMoney(0);
  EXPECT_TRUE(Shown(ad));

  // the advertisement grants a pillar and starts the offer's cool-down, which hides the button
  const int before = Board().BuyPollCount();
  Press(ad);
  Frames(90, 1.0f / 60);  // the 1 s show and the 0.1 s delay
  EXPECT_EQ(Board().BuyPollCount(), before + 1);
  EXPECT_FALSE(AdMgr::Instance().isShowAdCreactPill);
  EXPECT_FALSE(Shown(ad));
  Frames(31, 1.0f);  // the 30 s cool-down brings it back
  EXPECT_TRUE(AdMgr::Instance().isShowAdCreactPill);
  Money().SetMoney(0);  // the board's first kills may have paid for a pillar meanwhile
  EXPECT_TRUE(Shown(ad));
}

TEST_F(MainWindowTest, TheFreePillarBadgeCoversNoButtonOfTheMainWindow) {
  StartGame();
  Press("MainBottom/btn Pillars/imgBG");  // the free first pillar: the next one costs
  SetStep(TutorialType::BuyUpdataOne);    // the drawer's tab shows from here
  Money().SetMoney(0);                    // and the badge with an empty purse
  engine::GameObject* badge = UnderMain("MainBottom/btn Pillars/imgAd");
  engine::GameObject* tab = UnderMain("Reinforced panel/imgBG");
  ASSERT_TRUE(Shown(badge));
  ASSERT_TRUE(Shown(tab));
  struct Box {
    float x0, y0, x1, y1;
  };
  const auto box = [](const engine::GameObject& go) {
    engine::Vector3 c[4];
    go.GetComponent<engine::RectTransform>()->GetWorldCorners(c);
    Box b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const engine::Vector3& p : c) {
      b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    }
    return b;
  };
  const auto overlap = [](const Box& a, const Box& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
  };
  const Box b = box(*badge);
  EXPECT_FALSE(overlap(b, box(*tab))) << "the drawer's tab";
  std::vector<engine::Button*> buttons;
  Main().gameObject().GetComponentsInChildren<engine::Button>(buttons);
  int others = 0;
  for (engine::Button* button : buttons) {
    engine::GameObject& go = button->gameObject();
    if (&go == badge || !Shown(&go)) continue;
    ++others;
    EXPECT_FALSE(overlap(b, box(go)))
        << go.name() << " under " << go.transform().parent()->gameObject().name();
  }
  EXPECT_GE(others, 3);  // at least the two purchases and the tab were looked at
}

TEST_F(MainWindowTest, FullSlotsShowTheTipForASecondAndBuyNothing) {
  StartGame();
  Money().SetMoney(1e9f);
  for (int i = 0; i < 40 && Board().GetSparePill(); ++i) Board().BuyPill(true);
  ASSERT_EQ(Board().GetSparePill(), nullptr);
  const float money = Money().Money();
  engine::GameObject* tip = UnderMain("MainBottom/MaxTip");
  EXPECT_FALSE(Shown(tip));
  Press("MainBottom/btn Pillars/imgBG");
  EXPECT_TRUE(Shown(tip));
  EXPECT_FLOAT_EQ(Money().Money(), money);
  EXPECT_FALSE(Shown(UnderMain("MainBottom/btn Pillars/imgAd")));
  Frames(6, 0.1f);
  EXPECT_TRUE(Shown(tip));
  EXPECT_LT(tip->GetComponent<engine::Text>()->color().a, 0.5f);
  Frames(5, 0.1f);
  EXPECT_FALSE(Shown(tip));
}

// ---- Upgrade drawer

TEST_F(MainWindowTest, DrawerTabAppearsAtStepElevenAndTheTutorialRunsThroughIt) {
  StartGame();
  engine::GameObject* tab = UnderMain("Reinforced panel/imgBG");
  EXPECT_FALSE(Shown(tab));
  EXPECT_FLOAT_EQ(DrawerX(), -660);
  Money().SetMoney(1e6f);
  SetStep(TutorialType::BuyUpdataOne);
  ASSERT_TRUE(Shown(tab));
  EXPECT_TRUE(Shown(UnderMain("Reinforced panel/imgBG/imgUp")));  // an upgrade is affordable

  ASSERT_TRUE(Hits(Press(tab), tab));
  auto& tutorial = TutorialMgr::Instance();
  EXPECT_EQ(tutorial.TutorialProgress(), static_cast<int>(TutorialType::IdleUpdataOpen));
  EXPECT_TRUE(Main().mainWindowExtendProxy->isExtended);
  EXPECT_FALSE(Shown(UnderMain("Reinforced panel/imgBG/imgUp")));
  Frames(30);  // the 0.5 s slide
  EXPECT_EQ(tutorial.TutorialProgress(), static_cast<int>(TutorialType::BuyUpdataTwo));
  Frames(15);  // the settle
  EXPECT_FLOAT_EQ(DrawerX(), -36);

  // a press on a row (below exitPoint) buys and leaves the drawer open
  Press("Reinforced panel/MaskBG/Ball Speed");
  EXPECT_EQ(Board().BuyUpCreactBallSpeedCount(), 1);
  EXPECT_EQ(Label("Reinforced panel/MaskBG/Ball Speed/Level/Text"), "1");
  EXPECT_TRUE(Main().mainWindowExtendProxy->isExtended);

  // a tap on the tab held over several frames closes it and moves the tutorial on
  engine::Vector2 at;
  ASSERT_TRUE(engine::UiPointer::ScreenPointOf(*tab, at));
  engine::UiPointer::Sample(at, false, [] { Frame(); });
  for (int i = 0; i < 4; ++i) engine::UiPointer::Sample(at, true, [] { Frame(); });
  EXPECT_TRUE(Main().mainWindowExtendProxy->isExtended);  // the press alone does not close
  engine::UiPointer::Sample(at, false, [] { Frame(); });
  EXPECT_FALSE(Main().mainWindowExtendProxy->isExtended);
  EXPECT_EQ(tutorial.TutorialProgress(), static_cast<int>(TutorialType::IdleMoneyBuyFloor));
  Frames(40);
  EXPECT_FLOAT_EQ(DrawerX(), -660);
  EXPECT_TRUE(Shown(UnderMain("Reinforced panel/imgBG/imgUp")));  // back after the close
}

TEST_F(MainWindowTest, PressAboveExitPointClosesTheDrawerWithoutATutorialStep) {
  StartGame();
  SetStep(TutorialType::IdleMoneyBuyFloor);
  Press("Reinforced panel/imgBG");
  Frames(45);
  ASSERT_TRUE(Main().mainWindowExtendProxy->isExtended);
  engine::Vector2 exit;
  ASSERT_TRUE(engine::UiPointer::ScreenPointOf(*UnderMain("Reinforced panel/exitPoint"), exit));
  engine::UiPointer::Sample({exit.x, exit.y - 4}, true, [] { Frame(); });  // below: stays
  engine::UiPointer::Sample({exit.x, exit.y - 4}, false, [] { Frame(); });
  EXPECT_TRUE(Main().mainWindowExtendProxy->isExtended);
  engine::UiPointer::Sample({exit.x, exit.y + 4}, true, [] { Frame(); });  // above: closes
  EXPECT_FALSE(Main().mainWindowExtendProxy->isExtended);
  engine::UiPointer::Sample({exit.x, exit.y + 4}, false, [] { Frame(); });
  EXPECT_EQ(TutorialMgr::Instance().TutorialProgress(),
            static_cast<int>(TutorialType::IdleMoneyBuyFloor));
}

TEST_F(MainWindowTest, DrawerRowsShowLevelsPricesEffectsAndMax) {
  Money().SetMoney(0);
  StartGame();
  Board().SetBuyUpCreactBallSpeedCount(PinballInfo::MaxUpCreactBallSpeed);
  Send::SendMsg(SendType::UpdataMainWindowExtend);
  const std::string speed = "Reinforced panel/MaskBG/Ball Speed/";
  EXPECT_EQ(Label(speed + "txtGold"), "Max");
  EXPECT_EQ(Colour(speed + "txtGold"), Hex(kWhite));
  EXPECT_EQ(Label(speed + "Value/Left"), "2");
  EXPECT_EQ(Label(speed + "Value/Right"), "2");
  const std::string power = "Reinforced panel/MaskBG/Ball Power/";
  const float price = Board().GetUpBallPowerMoney();
  EXPECT_EQ(Label(power + "txtGold"), ToolMgr::Instance().ACNum(price, false, 3));
  EXPECT_EQ(Label(power + "Level/Text"), "0");
  EXPECT_EQ(Colour(power + "txtGold"), Hex(kRed));
  Money().SetMoney(price);
  EXPECT_EQ(Colour(power + "txtGold"), Hex(kWhite));
}

// ---- Scrolling the board from the desktop

TEST_F(MainWindowTest, WheelStepsScrollTheBoardWithinItsRangeAsADragDoes) {
  StartGame();
  for (int f = 3; f <= 5; ++f) (*Board().FloorInfoDic.Find(f))->UnlockFloor(true);
  CameraMgr& cam = CameraMgr::Instance();
  ASSERT_LT(cam.highest, cam.defaultPos.y - 2);
  const float top = cam.targetPos.y;
  engine::EventSystem::InjectScroll(-2);  // two notches down: the view moves down the board
  Frame();
  EXPECT_FLOAT_EQ(cam.targetPos.y, top - 2);
  engine::EventSystem::InjectScroll(-1000);
  Frame();
  EXPECT_FLOAT_EQ(cam.targetPos.y, cam.highest);
  engine::EventSystem::InjectScroll(1000);
  Frame();
  EXPECT_FLOAT_EQ(cam.targetPos.y, cam.defaultPos.y);
}

// ---- Flying reward and the boost indicator

TEST_F(MainWindowTest, FlyingOfferShowsItsIconCrossesAndRestartsTheCoolDownUnclicked) {
  StartGame();
  engine::GameObject* fly = Main().objFlyAd;
  EXPECT_FALSE(Shown(fly));
  Send::SendMsg(SendType::ShowFlyAD, FlyAdType::DoubleSpeed);
  ASSERT_TRUE(Shown(fly));
  EXPECT_TRUE(Shown(Main().objAdSpeed));
  EXPECT_FALSE(Shown(Main().objAdCoin));
  EXPECT_FLOAT_EQ(fly->transform().localPosition().x, 540 / 2 * 1.4f);
  AdMgr::Instance().adFlyTime = AdMgr::AdFlyCd;  // the offer is pending
  Frames(8 * 4, 1.0f);                           // four legs
  EXPECT_TRUE(Shown(fly));
  Frames(8, 1.0f);  // the exit leg
  EXPECT_FALSE(Shown(fly));
  EXPECT_FLOAT_EQ(fly->transform().localPosition().x, -525);
  EXPECT_LT(AdMgr::Instance().adFlyTime, 2);  // counting again from 0

  Send::SendMsg(SendType::ShowFlyAD, FlyAdType::Coin);
  EXPECT_FALSE(Shown(Main().objAdSpeed));
  EXPECT_TRUE(Shown(Main().objAdCoin));
}

TEST_F(MainWindowTest, ClickingTheFlyingOfferOpensItsWindowAndStopsTheFlight) {
  StartGame();
  Send::SendMsg(SendType::ShowFlyAD, FlyAdType::Coin);
  Frames(9, 1.0f);  // into the second leg
  Press(UnderMain("FlyReward/Button"));
  EXPECT_FALSE(Shown(Main().objFlyAd));
  EXPECT_TRUE(WindowMgr::Instance().IsOpen("FlyRewardWindow"));
  EXPECT_EQ(FlyRewardWindow::Instance()->flyAdType, FlyAdType::Coin);
  Frames(30, 1.0f);  // past the end of the exit leg, before the next offer is due
  EXPECT_FALSE(Shown(Main().objFlyAd));  // no further legs
}

TEST_F(MainWindowTest, BoostIndicatorShowsTheTimeLeft) {
  StartGame();
  EXPECT_FALSE(Shown(Main().objDoubleSpeedTip));
  AdMgr::Instance().StartDoubleCreactBallSpeed();
  Frames(5, 1.0f);
  EXPECT_TRUE(Shown(Main().objDoubleSpeedTip));
  EXPECT_EQ(Main().txtDoubleSpeedTime->text(), "02:55");
  Frames(176, 1.0f);
  EXPECT_FALSE(Shown(Main().objDoubleSpeedTip));
}

}  // namespace
}  // namespace pegstorm::testing
